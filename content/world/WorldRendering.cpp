#include "content/world/WorldRendering.h"

#include "content/city/CityTerrain.h"
#include "content/world/CityCache.h"
#include "content/world/CityGroundFar.h"
#include "content/world/CityMarkings.h"
#include "content/world/CityTextures.h"
#include "content/world/CityTrees.h"
#include "content/world/WorldLayers.h"
#include "content/world/FollowViewCamera.h"
#include "content/world/WorldViewCamera.h"
#include "game/core/Layers.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace content::world {
namespace {

using namespace engine::render;
using city::MeshData;

// Trees and props are cut into cells this size so the per-layer cull distance bites (a whole
// 425 m tile would stay drawn up to its far corner).
constexpr float kSceneryCell = 140.0f;
// m from a ground tile's nearest point where its coarse form takes over, until the level says.
constexpr float kBaseMapDistance = 400.0f;

// Crossing plates share the asphalt batch but carry planar uv (position / 8), while road strips
// carry u exactly 0 or 1 across: plates go to a plain asphalt of their own, or lane markings would
// tile across every crossing.
void splitPlates(const MeshData& m, MeshData& roads, MeshData& plates) {
    roads.material = m.material;
    plates.material = "plate";
    auto onRoad = [&](std::uint32_t i) { return m.uvs[i].x == 0.0f || m.uvs[i].x == 1.0f; };
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        MeshData& dst = (onRoad(a) && onRoad(b) && onRoad(c)) ? roads : plates;
        std::uint32_t ids[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = m.indices[t + static_cast<std::size_t>(k)];
            ids[k] = dst.addVertex(m.positions[v], m.normals[v], m.uvs[v], m.colours[v]);
        }
        dst.addTriangle(ids[0], ids[1], ids[2]);
    }
}

// Splits a mesh by the cell of each triangle's centroid.
std::map<std::pair<int, int>, MeshData> splitByCell(const MeshData& m, float cell) {
    std::map<std::pair<int, int>, MeshData> out;
    std::map<std::pair<int, int>, std::map<std::uint32_t, std::uint32_t>> remap;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 c = (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3.0f;
        const std::pair<int, int> key{static_cast<int>(std::floor(c.x / cell)), static_cast<int>(std::floor(c.z / cell))};
        MeshData& dst = out[key];
        dst.material = m.material;
        auto& map = remap[key];
        std::uint32_t ids[3];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t src = m.indices[t + static_cast<std::size_t>(k)];
            auto it = map.find(src);
            if (it == map.end()) {
                it = map.emplace(src, dst.addVertex(m.positions[src], m.normals[src], m.uvs[src], m.colours[src])).first;
            }
            ids[k] = it->second;
        }
        dst.addTriangle(ids[0], ids[1], ids[2]);
    }
    return out;
}

// One renderer of the city, made from the merged geometry without touching the scene, so that a
// thread working ahead can make it.
struct CityPiece {
    std::string name;
    MeshPtr mesh;
    std::string material;
    int layer = 0;
    glm::vec3 position{0.0f};
    float drawFrom = 0.0f, drawTo = 0.0f;  // a ground tile's near and far forms
};

std::vector<CityPiece> cityPieces(const CityData& data) {
    std::vector<CityPiece> out;
    auto add = [&](std::string name, const MeshData& m, int layer, glm::vec3 position = glm::vec3(0.0f)) {
        out.push_back({std::move(name), toMesh(m), m.material, layer, position});
    };
    for (const city::StaticBatch& b : data.geometry.batches) {
        const std::string base = fmt::format("{}_{}_{}", b.material, b.tileX, b.tileZ);
        // The loose trees are drawn as cards far and cones near (CityTrees), not from their batches.
        if (b.material == "tree") continue;
        if (b.material == "props") {
            for (const auto& [cell, piece] : splitByCell(b.mesh, kSceneryCell)) {
                // Placed at its cell's centre, so switching it by distance measures from there.
                const glm::vec3 centre((static_cast<float>(cell.first) + 0.5f) * kSceneryCell, 0.0f,
                                       (static_cast<float>(cell.second) + 0.5f) * kSceneryCell);
                MeshData local = piece;
                for (glm::vec3& p : local.positions) p -= centre;
                add(fmt::format("{}_{}_{}", b.material, cell.first, cell.second), local, layerOf(b.material), centre);
            }
            continue;
        }
        if (b.material == "terrain") {
            // Near, the tile as made; past the base-map distance (from its nearest point) a coarse
            // form in plain vertex colours. The quality level sets the distance.
            add(base, b.mesh, layerOf(b.material));
            out.back().drawTo = kBaseMapDistance;
            glm::vec3 lo, hi;
            b.mesh.bounds(lo, hi);
            const glm::vec2 corner = (glm::vec2(lo.x, lo.z) - city::CityTerrain::kOrigin) / city::CityTerrain::kCell;
            const int cells = static_cast<int>(std::lround((hi.x - lo.x) / city::CityTerrain::kCell));
            add(fmt::format("terrainfar_{}_{}", b.tileX, b.tileZ),
                farGround(data.layout.terrain(), static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)), cells),
                Layers::kGround);
            out.back().drawFrom = kBaseMapDistance;
            continue;
        }
        if (b.material == "asphalt") {
            MeshData roads, plates;
            splitPlates(b.mesh, roads, plates);
            if (!roads.empty()) add(base, roads, layerOf(b.material));
            if (!plates.empty()) add(fmt::format("plate_{}_{}", b.tileX, b.tileZ), plates, Layers::kGround);
            continue;
        }
        add(base, b.mesh, layerOf(b.material));
    }
    for (const auto& [cell, cards] : treeCards(data.layout, kSceneryCell)) {
        const glm::vec3 centre((static_cast<float>(cell.first) + 0.5f) * kSceneryCell, 0.0f, (static_cast<float>(cell.second) + 0.5f) * kSceneryCell);
        add(fmt::format("tree_{}_{}", cell.first, cell.second), cards, Layers::kTrees, centre);
    }
    static const MeshData zebras = roadMarkings(data.layout);
    for (const auto& [cell, piece] : splitByCell(zebras, kSceneryCell)) {
        add(fmt::format("zebra_{}_{}", cell.first, cell.second), piece, Layers::kSmallScenery);
    }
    return out;
}

// The pieces of one visit: made ahead by the thread that builds the city at the start, or by the
// scene itself when nothing is (being) made ahead.
struct HeldPieces {
    enum class State { None,
                       Making,
                       Made,
                       Taken };
    std::mutex lock;
    std::condition_variable changed;
    State state = State::None;
    std::vector<CityPiece> pieces;
};

HeldPieces& heldPieces() {
    static HeldPieces held;
    return held;
}

std::vector<CityPiece> takePieces(const CityData& data) {
    HeldPieces& held = heldPieces();
    std::unique_lock<std::mutex> guard(held.lock);
    held.changed.wait(guard, [&] { return held.state != HeldPieces::State::Making; });
    const bool made = held.state == HeldPieces::State::Made;
    held.state = HeldPieces::State::Taken;
    if (made) return std::move(held.pieces);
    guard.unlock();
    return cityPieces(data);
}

}  // namespace

void prepareCityRenderersAhead(const CityData& data) {
    HeldPieces& held = heldPieces();
    {
        std::lock_guard<std::mutex> guard(held.lock);
        if (held.state != HeldPieces::State::None) return;
        held.state = HeldPieces::State::Making;
    }
    std::vector<CityPiece> pieces = cityPieces(data);
    std::lock_guard<std::mutex> guard(held.lock);
    held.pieces = std::move(pieces);
    held.state = HeldPieces::State::Made;
    held.changed.notify_all();
}

MeshPtr toMesh(const MeshData& data) {
    auto mesh = Mesh::create();
    mesh->positions = data.positions;
    mesh->normals = data.normals;
    mesh->uvs = data.uvs;
    mesh->colors = data.colours;
    mesh->indices = data.indices;
    mesh->markChanged();
    return mesh;
}

MaterialPtr cityMaterial(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, MaterialPtr> made;
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto m = Material::create();
    m->name = name;
    m->vertexColor = true;
    // The ground only receives the sun's shadow: its tiles are most of the triangles near the car,
    // and on flat ground and kerbs a cast shadow would not show.
    m->castsShadows = name != "terrain" && name != "asphalt" && name != "plate" && name != "sidewalk" && name != "zebra";
    if (name == "terrain") {
        m->texture = groundTexture();
        // Under the roads, pavements and houses: drawn after them, it is lit only where it shows.
        m->drawOrder = 1;
        // The splat colours are pure; a little grey keeps the grass from glowing.
        m->color = {0.86f, 0.9f, 0.84f, 1.0f};
    } else if (name == "asphalt") {
        m->texture = roadTexture();
        m->specular = 0.05f;
    } else if (name == "plate") {
        m->texture = groundTexture();
        m->color = {0.36f, 0.36f, 0.37f, 1.0f};
    } else if (name == "sidewalk") {
        m->texture = pavingTexture();
    } else if (name == "building") {
        m->texture = facadeTexture();
        m->textureScale = {0.25f, 0.25f};
        m->specular = 0.15f;
    } else if (name == "water") {
        m->color = {0.18f, 0.36f, 0.45f, 0.78f};
        m->vertexColor = false;
        m->transparent = true;
        m->reflection = skyCube();
        m->reflectionStrength = 0.45f;
        m->specular = 0.8f;
    } else if (name == "far") {
        m->lit = false;
        m->fog = false;
    } else if (name == "terrainfar") {
        // The far ground in its vertex colours alone, tinted like the near ground's texture on average.
        m->color = {0.74f, 0.77f, 0.72f, 1.0f};
        m->castsShadows = false;
        m->drawOrder = 1;  // like the near ground: after what stands on it
    } else if (name == "treecard") {
        // Far trees: cards turned to the camera, too far for their shadows to be seen.
        m->facesCamera = true;
        m->castsShadows = false;
        m->distanceFade = DistanceFade::In;
    } else if (name == "treenear") {
        m->distanceFade = DistanceFade::Out;
    } else if (name == "zebra") {
        m->doubleSided = true;
    } else if (name == "beacon") {
        m->doubleSided = true;
        m->lit = false;
    } else if (name == "boundary") {
        m->transparent = true;
        m->doubleSided = true;
        m->lit = false;
    }
    made.emplace(name, m);
    return m;
}

int layerOf(const std::string& material) {
    if (material == "building" || material == "roof") return Layers::kLargeScenery;
    if (material == "tree" || material == "treecard" || material == "treenear") return Layers::kTrees;
    if (material == "props") return Layers::kMediumScenery;
    if (material == "marker") return Layers::kSmallScenery;
    if (material == "water") return Layers::kWater;
    return Layers::kGround;
}

void addCityRenderers(engine::Scene& scene, const CityData& data) {
    engine::Object& root = scene.createObject("City");
    root.setStatic(true);
    for (CityPiece& p : takePieces(data)) {
        engine::Object& o = scene.createObject(std::move(p.name), &root);
        o.setStatic(true);
        o.setLayer(p.layer);
        // Drawn only (from its batch, or alone when banded): its colliders are built from the
        // city's own geometry.
        p.mesh->dropArraysOnceBatched = true;
        p.mesh->dropArraysAfterUpload = true;
        auto& r = o.addComponent<MeshRenderer>(std::move(p.mesh), cityMaterial(p.material));
        if (p.drawFrom > 0.0f || p.drawTo > 0.0f) {
            r.drawFrom = p.drawFrom;
            r.drawTo = p.drawTo;
            r.bandFromBounds = true;
        }
        if (p.position != glm::vec3(0.0f)) o.transform().setPosition(p.position);
    }
    addTreeNearForms(scene, data.layout);
}

void addSkyAndViews(engine::Scene& scene, const CityData& data) {
    engine::Object& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({42.0f, -35.0f, 0.0f});
    auto& light = sun.addComponent<SceneLighting>();
    light.sunFromTransform = true;
    light.def.sunColor = {1.0f, 0.95f, 0.86f};
    light.def.sunIntensity = 1.05f;
    light.def.ambient = {0.42f, 0.45f, 0.52f};
    light.def.fogColor = {0.74f, 0.8f, 0.88f};
    light.def.fogStart = 180.0f;
    light.def.fogEnd = kFarClip * 1.25f;  // the far clip cuts before the haze is complete: no white wall
    light.def.skyTop = {0.24f, 0.45f, 0.8f};
    light.def.skyHorizon = {0.74f, 0.8f, 0.88f};

    // Far mountains and islands stand 2-2.8 km out, past the view distance: a camera of their own
    // draws them (and the sky) first; the view camera adds the city over it.
    engine::Object& far = scene.createObject("FarScenery");
    far.setStatic(true);
    far.setLayer(Layers::kFarScenery);
    // Shaded by the sun and faded towards the horizon here, drawn unlit: past the fog, lit faces
    // would go black on the shadow side.
    MeshData farMesh = data.geometry.farScenery;
    const glm::vec3 toSun = -sun.transform().forward();
    for (std::size_t i = 0; i < farMesh.colours.size(); ++i) {
        const float shade = 0.62f + 0.38f * std::max(0.0f, glm::dot(farMesh.normals[i], toSun));
        const glm::vec3 c = glm::mix(glm::vec3(farMesh.colours[i]) * shade, light.def.skyHorizon, 0.35f);
        farMesh.colours[i] = glm::vec4(c, 1.0f);
    }
    far.addComponent<MeshRenderer>(toMesh(farMesh), cityMaterial("far"));
    engine::Object& farCam = scene.createObject("FarCamera");
    auto& fc = farCam.addComponent<Camera>();
    fc.depth = -10.0f;
    fc.nearClip = 50.0f;
    fc.farClip = 4000.0f;
    fc.cullingMask = Layers::bit(Layers::kFarScenery);
    farCam.addComponent<FollowViewCamera>();

    engine::Object& wall = scene.createObject("Limit");
    wall.setStatic(true);
    wall.addComponent<MeshRenderer>(toMesh(data.geometry.boundaryWall), cityMaterial("boundary"));

    engine::Object& cam = scene.createObject(kViewCameraName);
    cam.setTag("MainCamera");
    auto& c = cam.addComponent<Camera>();
    c.fieldOfView = 60.0f;
    c.nearClip = 0.3f;
    c.farClip = kFarClip;
    c.clear = CameraClear::DepthOnly;
    c.cullingMask = ~Layers::bit(Layers::kFarScenery);
    c.layerCullDistances[Layers::kSmallScenery] = kCullSmall;
    c.layerCullDistances[Layers::kMediumScenery] = kCullMedium;
    c.layerCullDistances[Layers::kLargeScenery] = kCullLarge;
    c.layerCullDistances[Layers::kTrees] = kTreeDistance;
    cam.addComponent<WorldViewCamera>();
}

}  // namespace content::world
