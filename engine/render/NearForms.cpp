/*
 * Picks the pieces near the screen cameras each frame and copies them out of one large source mesh
 * into a small dynamic one. addPiece() records where each piece lies in the source, a grid over
 * the ground plane narrows the search, and the sorted set found is compared with the one shown, so
 * an unchanged set costs no copying. The same update writes the fade distances into both
 * materials, which keeps the near and far forms crossing over at one place.
 */
#include "engine/render/NearForms.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// A grid of this size finds the few pieces near a camera among thousands.
constexpr float kCell = 64.0f;

// Rounds down, not towards zero: -1 belongs to cell -1, while a plain cast would put it in cell 0
// with +1.
std::int32_t cellOf(float v) { return static_cast<std::int32_t>(std::floor(v / kCell)); }

std::uint64_t keyOf(std::int32_t x, std::int32_t z) {
    // z goes through 32 unsigned bits first; a negative one would otherwise spread its sign over
    // x's half of the key.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
}

}  // namespace

void NearForms::addPiece(const glm::vec3& centre, const Mesh& form) {
    if (!source) source = Mesh::create();
    Piece p;
    p.centre = centre;
    // The starts are read before append() makes the source longer. append() also fills in missing
    // normals and colours, which the range copies in onLateUpdate() rely on.
    p.firstVertex = static_cast<std::uint32_t>(source->positions.size());
    p.vertexCount = static_cast<std::uint32_t>(form.positions.size());
    p.firstIndex = static_cast<std::uint32_t>(source->indices.size());
    p.indexCount = static_cast<std::uint32_t>(form.indices.size());
    source->append(form, glm::mat4(1.0f));
    pieces.push_back(p);
}

void NearForms::onStart() {
    m_mesh = Mesh::create();
    m_mesh->dynamic = true;
    m_renderer = &object().addComponent<MeshRenderer>(m_mesh, material);
}

void NearForms::index() {
    m_cells.clear();
    for (std::uint32_t i = 0; i < pieces.size(); ++i) m_cells[keyOf(cellOf(pieces[i].centre.x), cellOf(pieces[i].centre.z))].push_back(i);
    // Remembers the count, so that adding pieces later leads to a new grid.
    m_indexed = pieces.size();
}

void NearForms::onLateUpdate() {
    if (!source || !m_renderer) return;
    if (m_indexed != pieces.size()) index();
    if (material) {
        material->distanceFade = DistanceFade::Out;
        material->fadeStart = fadeStart;
        material->fadeLength = fadeLength;
    }
    if (farMaterial) {
        farMaterial->distanceFade = DistanceFade::In;
        farMaterial->fadeStart = fadeStart;
        farMaterial->fadeLength = fadeLength;
    }
    m_renderer->material = material;
    m_wanted.clear();
    const int layer = object().layer();
    // With the default values 20 + 15 + 10 = 45 m.
    const float reach = std::max(fadeStart + fadeLength, 0.0f) + margin;
    for (const Camera* cam : scene().findObjectsOfType<Camera>()) {
        if (cam->targetTexture || !cam->layerVisible(layer)) continue;
        const glm::vec3 eye = cam->transform().position();
        const float r = std::min(reach, cam->cullDistance(layer));
        // Visits each cell the square around the eye touches: at x = 10 with r = 45 it spans -35
        // to 55, cells -1 and 0. The circle test below drops the corners.
        for (std::int32_t x = cellOf(eye.x - r); x <= cellOf(eye.x + r); ++x) {
            for (std::int32_t z = cellOf(eye.z - r); z <= cellOf(eye.z + r); ++z) {
                auto it = m_cells.find(keyOf(x, z));
                if (it == m_cells.end()) continue;
                for (std::uint32_t i : it->second) {
                    const float dx = pieces[i].centre.x - eye.x, dz = pieces[i].centre.z - eye.z;
                    if (dx * dx + dz * dz <= r * r) m_wanted.push_back(i);
                }
            }
        }
    }
    // Two cameras may want the same piece, and cells come in grid order; sorting and removing
    // repeats makes the comparison with m_shown meaningful.
    std::sort(m_wanted.begin(), m_wanted.end());
    m_wanted.erase(std::unique(m_wanted.begin(), m_wanted.end()), m_wanted.end());
    if (m_wanted == m_shown) return;
    m_shown.swap(m_wanted);

    Mesh& m = *m_mesh;
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    m.indices.clear();
    const Mesh& src = *source;
    for (std::uint32_t i : m_shown) {
        const Piece& p = pieces[i];
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        const auto from = static_cast<std::ptrdiff_t>(p.firstVertex), to = from + static_cast<std::ptrdiff_t>(p.vertexCount);
        m.positions.insert(m.positions.end(), src.positions.begin() + from, src.positions.begin() + to);
        m.normals.insert(m.normals.end(), src.normals.begin() + from, src.normals.begin() + to);
        m.colors.insert(m.colors.end(), src.colors.begin() + from, src.colors.begin() + to);
        // The shader fades the piece as a whole, by its centre.
        m.uvs.insert(m.uvs.end(), p.vertexCount, glm::vec2(p.centre.x, p.centre.z));
        // Moves an index from the source's numbering to the merged mesh's: 105 in a piece starting
        // at vertex 100, placed at base 8, becomes 13.
        for (std::uint32_t k = 0; k < p.indexCount; ++k) m.indices.push_back(base + src.indices[p.firstIndex + k] - p.firstVertex);
    }
    m.markChanged();
}

}  // namespace engine::render
