/*
 * Turns the city's layout and merged geometry into colliders, without touching what is drawn.
 * Solid things become a height field or triangle meshes; water and edge volumes become convex
 * triggers built from oriented boxes. One local list of shared triangle meshes runs through the
 * solid steps and is handed over once they are done, so a new mesh step must come before that
 * hand-over. Object names made here matter later: addWaterAndLimits looks up the water and edge
 * objects by them to attach game components.
 */
#include "content/world/WorldPhysics.h"

#include "content/world/CityCache.h"
#include "content/world/WorldLayers.h"
#include "game/core/Layers.h"

#include "engine/base/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshShapesAhead.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <memory>

namespace content::world {
namespace {

using namespace engine::physics;
using city::MeshData;
using MeshList = std::vector<std::shared_ptr<const TriangleMesh>>;

constexpr float kTile = 425.0f;

// Copies the arrays into a mesh that collider and list can share. Texture coordinates are carried
// only on request; the road asks for them, walls and props do not.
std::shared_ptr<TriangleMesh> toTriangles(const MeshData& m, bool withUv) {
    auto t = std::make_shared<TriangleMesh>();
    t->vertices = m.positions;
    t->indices = m.indices;
    if (withUv) t->uvs = m.uvs;
    return t;
}

// Indices count from the world's low edge, so x = -kHalfWorld gives 0 and a point 425 further on
// gives 1. Flooring instead of truncating puts a point just outside that edge in tile -1, not in
// tile 0.
std::pair<int, int> tileOf(float x, float z) {
    return {static_cast<int>(std::floor((x + city::kHalfWorld) / kTile)), static_cast<int>(std::floor((z + city::kHalfWorld) / kTile))};
}

// What a prop is solid as: trees by their trunk only, everything else by its drawn shape.
void addPropShape(MeshData& m, const city::Placement& p) {
    if (p.kind == city::PropKind::Tree || p.kind == city::PropKind::Pine) {
        m.addBox(p.position, {0.3f * p.scale, 2.0f * p.scale, 0.3f * p.scale}, p.yawDeg, glm::vec4(1.0f));
        return;
    }
    city::CityMeshes::addProp(m, p);
}

// The collider and the list hold the same mesh object, so work done ahead through the list is for
// the very mesh the collider uses. An empty tag becomes "Untagged".
engine::Object& staticMesh(engine::Scene& scene, engine::Object& parent, std::string name, const MeshData& m,
                           const std::string& tag, int layer, float friction, MeshList& meshes) {
    engine::Object& o = scene.createObject(std::move(name), &parent);
    o.setStatic(true);
    o.setTag(tag.empty() ? "Untagged" : tag);
    o.setLayer(layer);
    meshes.push_back(toTriangles(m, false));
    ColliderDef d = ColliderDef::triangleMesh(meshes.back());
    d.material.friction = friction;
    o.addComponent<Collider>(std::move(d));
    return o;
}

// The eight corners in world space. With half extents (2, 1, 5) and a yaw of 90 degrees, the local
// corner (2, 1, 5) lands at centre + (5, 1, -2).
std::vector<glm::vec3> boxCorners(const city::OrientedBox& b) {
    std::vector<glm::vec3> out;
    const float r = b.yawDeg * 0.01745329f, c = std::cos(r), s = std::sin(r);
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) {
                const glm::vec3 l(x * b.halfExtents.x, y * b.halfExtents.y, z * b.halfExtents.z);
                // Yaw about +y: +z turns towards +x.
                out.push_back(b.centre + glm::vec3(l.x * c + l.z * s, l.y, -l.x * s + l.z * c));
            }
    return out;
}

// Compares the axis-aligned bounds of the turned boxes, ignoring height. It can report boxes that
// only come near each other at a slant, but does not miss a real overlap; touching edges count. A
// square of half size 10 turned by 45 degrees is tested as about 14.1.
bool overlapXZ(const city::OrientedBox& a, const city::OrientedBox& b) {
    auto bounds = [](const city::OrientedBox& o, glm::vec2& lo, glm::vec2& hi) {
        lo = glm::vec2(1e9f);
        hi = glm::vec2(-1e9f);
        for (const glm::vec3& p : boxCorners(o)) {
            lo = glm::min(lo, glm::vec2(p.x, p.z));
            hi = glm::max(hi, glm::vec2(p.x, p.z));
        }
    };
    glm::vec2 al, ah, bl, bh;
    bounds(a, al, ah);
    bounds(b, bl, bh);
    return al.x <= bh.x && bl.x <= ah.x && al.y <= bh.y && bl.y <= ah.y;
}

// The hull's points are already world positions, so the objects that carry these triggers are
// given no position of their own; setting one would shift the volume twice.
ColliderDef trigger(const city::OrientedBox& b) {
    ColliderDef d = ColliderDef::convexHull(boxCorners(b));
    d.isTrigger = true;
    return d;
}

void terrain(engine::Scene& scene, const CityData& data) {
    auto field = std::make_shared<HeightField>();
    field->samplesX = field->samplesZ = city::CityTerrain::kSamples;
    field->heights = data.layout.terrain().heights();
    field->size = {city::kWorldSize, 1.0f, city::kWorldSize};
    // Must match the diagonal of the drawn ground, or wheels would float or sink on uneven cells.
    field->splitMainDiagonal = true;
    engine::Object& o = scene.createObject("Terrain");
    o.setStatic(true);
    o.setTag("Terrain");
    o.setLayer(Layers::kGround);
    // kOrigin is two-dimensional: its y is the world's z.
    o.transform().setPosition({city::CityTerrain::kOrigin.x, 0.0f, city::CityTerrain::kOrigin.y});
    ColliderDef d = ColliderDef::terrain(field);
    d.material.friction = 1.0f;
    d.material.surface = kSurfaceAsphalt;
    o.addComponent<Collider>(std::move(d));
}

void road(engine::Scene& scene, const CityData& data, MeshList& meshes) {
    engine::Object& o = scene.createObject("RoadSurface");
    o.setStatic(true);
    o.setTag("Road");
    o.setLayer(Layers::kGround);
    meshes.push_back(toTriangles(data.geometry.roadCollider, true));
    ColliderDef d = ColliderDef::triangleMesh(meshes.back());
    d.material.friction = 1.0f;
    d.material.surface = kSurfaceAsphalt;
    o.addComponent<Collider>(std::move(d));
}

void buildingsAndProps(engine::Scene& scene, const CityData& data, MeshList& meshes) {
    engine::Object& root = scene.createObject("CityColliders");
    root.setStatic(true);
    std::map<std::pair<int, int>, MeshData> walls;
    for (const city::Building& b : data.layout.buildings) {
        // A building goes whole into the tile of its centre, even when its walls reach over the
        // border. The tile only groups boxes into one mesh, so nothing is cut or lost.
        walls[tileOf(b.centre.x, b.centre.y)].addBox({b.centre.x, b.baseY, b.centre.y}, {b.halfSize.x, b.height * 0.5f, b.halfSize.y},
                                                     b.yawDeg, glm::vec4(1.0f));
    }
    for (const auto& [t, m] : walls) {
        staticMesh(scene, root, fmt::format("Buildings_{}_{}", t.first, t.second), m, "Building", Layers::kLargeScenery, 0.5f, meshes);
    }
    // Props without a group merge per tile and collision tag; the groups are their own objects.
    std::map<std::tuple<std::string, int, int>, MeshData> props;
    for (const city::Placement& p : data.layout.props) {
        if (!p.group.empty()) continue;
        const auto t = tileOf(p.position.x, p.position.z);
        // The tag is part of the key because a merged mesh is one object and can carry only one
        // tag.
        addPropShape(props[{p.tag, t.first, t.second}], p);
    }
    for (const auto& [k, m] : props) {
        const auto& [tag, tx, tz] = k;
        staticMesh(scene, root, fmt::format("Props{}_{}_{}", tag, tx, tz), m, tag, Layers::kMediumScenery, 0.5f, meshes);
    }
}

void water(engine::Scene& scene, const CityData& data) {
    engine::Object& root = scene.createObject("WaterVolumes");
    int n = 0;
    for (const city::WaterBody& w : data.layout.water) {
        // The counter runs on across water bodies: if the first has two volumes, the second body's
        // names start at 3.
        for (const city::OrientedBox& v : w.volumes) {
            engine::Object& o = scene.createObject(fmt::format("{}{}", w.name, ++n), &root);
            o.setTag("Water");
            o.setLayer(Layers::kWater);
            o.addComponent<Collider>(trigger(v));
            engine::Object& ex = scene.createObject("WaterExcept", &o);
            ex.setLayer(Layers::kWater);
            int zones = 0;
            for (const city::OrientedBox& e : w.exceptions) {
                // Tested for each volume separately, so one exception box that spans two volumes
                // is added to both.
                if (!overlapXZ(v, e)) continue;
                ex.addComponent<Collider>(trigger(e));
                ++zones;
            }
            // Every volume has its zone; one the car never reaches where no bridge crosses it.
            if (zones == 0) ex.addComponent<Collider>(trigger({v.centre - glm::vec3(0.0f, 500.0f, 0.0f), glm::vec3(1.0f), 0.0f}));
        }
    }
}

void boundary(engine::Scene& scene, const CityData& data) {
    engine::Object& root = scene.createObject("Limits");
    int n = 0;
    for (const city::BoundaryVolume& b : data.layout.boundary) {
        // Numbered from 1 in layout order. addWaterAndLimits walks the same list and counts the
        // same way to give each volume its push, so both loops must keep the same order and
        // numbering.
        engine::Object& o = scene.createObject(fmt::format("RepousseLimite{}", ++n), &root);
        o.setTag("Limit");
        o.addComponent<Collider>(trigger(b.box));
    }
}

}  // namespace

void addCityColliders(engine::Scene& scene, const CityData& data) {
    terrain(scene, data);
    MeshList meshes;
    road(scene, data, meshes);
    buildingsAndProps(scene, data, meshes);
    // Their search trees are made while the rest of the scene is built, not in the first step.
    engine::physics::MeshShapesAhead::start(std::move(meshes));
    water(scene, data);
    boundary(scene, data);
}

// Reads the shared layout, not a passed CityData, so a probe needs only a position; height is
// ignored.
int terrainLayerAt(const glm::vec3& position) {
    return static_cast<int>(cityLayout().terrain().layerAt(position.x, position.z));
}

}  // namespace content::world
