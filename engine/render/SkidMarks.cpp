#include "engine/render/SkidMarks.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Fading is coarse on purpose: the whole ring is recoloured a few times a second, not every frame.
constexpr float kRecolourEvery = 0.25f;  // s
constexpr float kUploadEvery = 0.1f;     // s

}  // namespace

void SkidMarks::onCreate() {
    m_material = Material::create();
    m_material->name = "skid-marks";
    m_material->vertexColor = true;
    m_material->transparent = true;
    m_material->doubleSided = true;
    // Near-black rubber: sun and shade change it by a level or two, at twice the cost of a draw.
    m_material->lit = false;
    ensurePool();
}

void SkidMarks::ensurePool() {
    const int n = std::max(1, maxSegments);
    const int size = std::max(1, pieceSegments);
    if (static_cast<int>(m_segments.size()) == n && size == m_pieceSize && (!m_pieces.empty() || !m_material)) return;
    m_segments.assign(static_cast<size_t>(n), Segment{});
    m_next = m_count = 0;
    m_pieceSize = size;
    if (!m_material) return;  // not created yet: the pieces come with onCreate
    const int pieces = (n + size - 1) / size;
    m_pieces.clear();
    m_pieceDirty.assign(static_cast<size_t>(pieces), false);
    for (int p = 0; p < pieces; ++p) {
        const int quads = std::min(size, n - p * size);
        auto mesh = Mesh::create();
        mesh->dynamic = true;
        const auto verts = static_cast<size_t>(quads) * 4;
        mesh->positions.assign(verts, glm::vec3(0.0f));
        mesh->normals.assign(verts, glm::vec3(0.0f, 1.0f, 0.0f));
        mesh->uvs.assign(verts, glm::vec2(0.0f));
        mesh->colors.assign(verts, glm::vec4(0.0f));
        mesh->indices.resize(static_cast<size_t>(quads) * 6);
        for (int i = 0; i < quads; ++i) {
            auto b = static_cast<std::uint32_t>(i * 4);
            const std::uint32_t quad[6] = {b, b + 2, b + 1, b + 1, b + 2, b + 3};
            std::copy(quad, quad + 6, mesh->indices.begin() + static_cast<std::ptrdiff_t>(i) * 6);
        }
        mesh->markChanged();
        m_pieces.push_back(std::move(mesh));
    }
    // A renderer a piece; one left over from a larger ring draws nothing.
    while (m_renderers.size() < m_pieces.size()) m_renderers.push_back(&object().addComponent<MeshRenderer>());
    for (size_t p = 0; p < m_renderers.size(); ++p) {
        m_renderers[p]->mesh = p < m_pieces.size() ? m_pieces[p] : nullptr;
        m_renderers[p]->material = m_material;
        m_renderers[p]->setEnabled(false);  // nothing laid yet
    }
}

void SkidMarks::clear() {
    m_segments.clear();
    ensurePool();
}

void SkidMarks::extend(Trail& trail, const glm::vec3& point, const glm::vec3& normal, float intensity) {
    if (!std::isfinite(point.x + point.y + point.z)) return;
    glm::vec3 up = glm::length(normal) > 1e-4f ? glm::normalize(normal) : glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 at = point + up * lift;
    intensity = mathf::clamp01(intensity);
    if (!trail.live || glm::length(at - trail.point) > maxGap) {
        trail = Trail{true, at, at, at, intensity};
        return;
    }
    glm::vec3 d = at - trail.point;
    float len = glm::length(d);
    if (len < segmentLength) return;
    glm::vec3 side = glm::cross(up, d / len);
    float sideLen = glm::length(side);
    if (sideLen < 1e-4f) return;
    side *= 0.5f * width / sideLen;
    glm::vec3 left = at - side, right = at + side;
    // A fresh ribbon's first edge is square to its first step.
    if (trail.left == trail.right) {
        trail.left = trail.point - side;
        trail.right = trail.point + side;
    }
    ensurePool();
    const bool drawn = !m_pieces.empty();
    if (drawn) {
        Mesh& mesh = pieceOf(m_next);
        const size_t b = cornerOf(m_next);
        // The first quad laid in a piece: its unlaid quads wait where it is, not at the origin, so
        // the piece's bounds hold only its marks.
        if (b == 0 && m_count < static_cast<int>(m_segments.size())) std::fill(mesh.positions.begin(), mesh.positions.end(), trail.left);
        mesh.positions[b] = trail.left;
        mesh.positions[b + 1] = trail.right;
        mesh.positions[b + 2] = left;
        mesh.positions[b + 3] = right;
        for (int k = 0; k < 4; ++k) mesh.normals[b + static_cast<size_t>(k)] = up;
    }
    Segment& s = m_segments[static_cast<size_t>(m_next)];
    s.birth = m_clock;
    s.alpha = 0.5f * (trail.intensity + intensity);
    if (drawn) {
        glm::vec4 c = color;
        c.w *= 0.35f + 0.65f * s.alpha;
        Mesh& mesh = pieceOf(m_next);
        const size_t b = cornerOf(m_next);
        for (int k = 0; k < 4; ++k) mesh.colors[b + static_cast<size_t>(k)] = c;
        const auto piece = static_cast<size_t>(m_next / m_pieceSize);
        m_pieceDirty[piece] = true;
        m_renderers[piece]->setEnabled(true);
    }
    m_next = (m_next + 1) % static_cast<int>(m_segments.size());
    m_count = std::min(m_count + 1, static_cast<int>(m_segments.size()));
    ++m_laid;
    m_dirty = true;
    trail.point = at;
    trail.left = left;
    trail.right = right;
    trail.intensity = intensity;
}

int SkidMarks::visibleSegments() const {
    int n = 0;
    for (int i = 0; i < m_count; ++i) {
        int k = (m_next - m_count + i + static_cast<int>(m_segments.size())) % static_cast<int>(m_segments.size());
        if (m_clock - m_segments[static_cast<size_t>(k)].birth < lifetime) ++n;
    }
    return n;
}

std::vector<SkidMarks::SegmentInfo> SkidMarks::segments() const {
    std::vector<SegmentInfo> out;
    for (int i = 0; i < m_count; ++i) {
        int k = (m_next - m_count + i + static_cast<int>(m_segments.size())) % static_cast<int>(m_segments.size());
        glm::vec3 c(0.0f);
        if (!m_pieces.empty()) {
            const Mesh& mesh = pieceOf(k);
            const size_t b = cornerOf(k);
            for (int j = 0; j < 4; ++j) c += mesh.positions[b + static_cast<size_t>(j)] * 0.25f;
        }
        out.push_back({c, m_clock - m_segments[static_cast<size_t>(k)].birth});
    }
    return out;
}

void SkidMarks::recolour() {
    if (m_pieces.empty()) return;
    const float fadeStart = lifetime - std::max(0.01f, fadeTime);
    std::vector<float> strongest(m_pieces.size(), 0.0f);
    for (size_t i = 0; i < m_segments.size(); ++i) {
        const Segment& s = m_segments[i];
        float age = m_clock - s.birth;
        float fade = s.alpha <= 0.0f ? 0.0f : 1.0f - mathf::clamp01((age - fadeStart) / std::max(0.01f, fadeTime));
        glm::vec4 c = color;
        c.w *= (0.35f + 0.65f * s.alpha) * fade;
        const int segment = static_cast<int>(i);
        Mesh& mesh = pieceOf(segment);
        const size_t b = cornerOf(segment);
        const auto piece = static_cast<size_t>(segment / m_pieceSize);
        strongest[piece] = std::max(strongest[piece], c.w);
        if (mesh.colors[b] == c) continue;
        for (int k = 0; k < 4; ++k) mesh.colors[b + static_cast<size_t>(k)] = c;
        m_pieceDirty[piece] = true;
    }
    // A piece whose marks have all faded is not drawn until the ring comes round to it again.
    for (size_t p = 0; p < m_pieces.size(); ++p) m_renderers[p]->setEnabled(strongest[p] > 0.0f);
    m_dirty = true;
}

void SkidMarks::onUpdate() {
    const float dt = engine().time().deltaTime();
    m_clock += dt;
    m_sinceRecolour += dt;
    m_sinceUpload += dt;
    if (m_sinceRecolour >= kRecolourEvery && m_count > 0) {
        m_sinceRecolour = 0.0f;
        recolour();
    }
    // The whole ring goes to the GPU at once, so not every frame: marks appear behind the car,
    // where a tenth of a second late is never seen.
    if (m_dirty && m_sinceUpload >= kUploadEvery) {
        for (size_t p = 0; p < m_pieces.size(); ++p) {
            if (!m_pieceDirty[p]) continue;
            m_pieces[p]->markChanged();
            m_pieceDirty[p] = false;
        }
        m_dirty = false;
        m_sinceUpload = 0.0f;
    }
}

}  // namespace engine::render
