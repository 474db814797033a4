#include "content/world/CityTrees.h"

#include "content/city/CityLayout.h"
#include "content/city/CityMeshes.h"
#include "content/world/WorldRendering.h"
#include "game/core/Layers.h"

#include "engine/render/NearForms.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace content::world {
namespace {

using city::MeshData;
using city::Placement;
using city::PropKind;

// The two cones of a tree as CityMeshes makes them: trunk and canopy (base height, radius, height).
struct Cone {
    float base, radius, height;
};
struct TreeShape {
    Cone trunk, canopy;
};

TreeShape shapeOf(const Placement& p) {
    const float s = p.scale;
    if (p.kind == PropKind::Pine) return {{0.0f, 0.35f * s, 2.0f * s}, {1.5f * s, 2.6f * s, 8.0f * s}};
    return {{0.0f, 0.4f * s, 3.0f * s}, {2.2f * s, 3.4f * s, 5.5f * s}};
}

// A cone seen from the side, as one triangle about the card's centre (uv: across, up).
void addConeCard(MeshData& m, const glm::vec3& centre, float middle, const Cone& c, const glm::vec4& colour) {
    // A six-sided cone is 0.87-1 of its radius wide, whichever way it is seen.
    const float half = c.radius * 0.93f, foot = c.base - middle, top = c.base + c.height - middle;
    // Normals in the card's frame: the edges face sideways, the middle the camera, all a little up.
    const std::uint32_t a = m.addVertex(centre, glm::normalize(glm::vec3(-0.85f, 0.35f, 0.4f)), {-half, foot}, colour);
    const std::uint32_t b = m.addVertex(centre, glm::normalize(glm::vec3(0.0f, 0.5f, 0.85f)), {0.0f, top}, colour);
    const std::uint32_t d = m.addVertex(centre, glm::normalize(glm::vec3(0.85f, 0.35f, 0.4f)), {half, foot}, colour);
    m.addTriangle(a, b, d);  // clockwise as the camera sees it: the front
}

}  // namespace

bool isLooseTree(const Placement& p) { return p.group.empty() && (p.kind == PropKind::Tree || p.kind == PropKind::Pine); }

std::map<std::pair<int, int>, MeshData> treeCards(const city::CityLayout& city, float cell) {
    std::map<std::pair<int, int>, MeshData> out;
    for (const Placement& p : city.props) {
        if (!isLooseTree(p)) continue;
        const std::pair<int, int> key{static_cast<int>(std::floor(p.position.x / cell)), static_cast<int>(std::floor(p.position.z / cell))};
        MeshData& m = out[key];
        m.material = "treecard";
        const glm::vec3 cellCentre((static_cast<float>(key.first) + 0.5f) * cell, 0.0f, (static_cast<float>(key.second) + 0.5f) * cell);
        const TreeShape t = shapeOf(p);
        const float middle = 0.5f * (t.canopy.base + t.canopy.height);
        const glm::vec3 centre = p.position - cellCentre + glm::vec3(0.0f, middle, 0.0f);
        addConeCard(m, centre, middle, t.trunk, {0.35f, 0.25f, 0.15f, 1.0f});
        addConeCard(m, centre, middle, t.canopy, p.colour);
    }
    return out;
}

void addTreeNearForms(engine::Scene& scene, const city::CityLayout& city) {
    engine::Object& o = scene.createObject(kTreesNearName);
    o.setLayer(Layers::kTrees);
    auto& near = o.addComponent<engine::render::NearForms>();
    near.material = cityMaterial("treenear");
    near.farMaterial = cityMaterial("treecard");
    engine::render::Mesh form;
    MeshData cones;
    for (const Placement& p : city.props) {
        if (!isLooseTree(p)) continue;
        cones = MeshData{};
        city::CityMeshes::addProp(cones, p);
        form.positions = cones.positions;
        form.normals = cones.normals;
        form.colors = cones.colours;
        form.indices = cones.indices;
        near.addPiece(p.position, form);
    }
}

}  // namespace content::world
