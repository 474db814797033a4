#include "content/menu/MenuSet.h"

#include "game/car/CarBodySmoothing.h"
#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/menu/RotateYMenu.h"

#include "engine/app/Engine.h"
#include "engine/app/Log.h"
#include "engine/app/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace {

constexpr float kPlateTop = 0.12f;  // m above the floor

using engine::render::Material;
using engine::render::MaterialPtr;
using engine::render::Mesh;
using engine::render::MeshPtr;
using engine::render::MeshRenderer;

// An upright cylinder of unit radius and height on y 0..1 (scale it), with a top cap; `inside`
// turns the wall's faces inwards (the showroom's round wall seen from its centre).
MeshPtr cylinder(int segments, bool inside) {
    auto m = Mesh::create();
    auto vert = [&](const glm::vec3& p, const glm::vec3& n) {
        m->positions.push_back(p);
        m->normals.push_back(n);
        m->uvs.push_back({0.0f, 0.0f});
        return static_cast<std::uint32_t>(m->positions.size() - 1);
    };
    const std::uint32_t centre = vert({0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    for (int i = 0; i < segments; ++i) {
        const float a0 = engine::mathf::kPi * 2.0f * i / segments;
        const float a1 = engine::mathf::kPi * 2.0f * (i + 1) / segments;
        const glm::vec3 d0{std::sin(a0), 0.0f, std::cos(a0)}, d1{std::sin(a1), 0.0f, std::cos(a1)};
        const float s = inside ? -1.0f : 1.0f;
        const std::uint32_t b0 = vert(d0, d0 * s), b1 = vert(d1, d1 * s);
        const std::uint32_t t0 = vert(d0 + glm::vec3(0, 1, 0), d0 * s), t1 = vert(d1 + glm::vec3(0, 1, 0), d1 * s);
        if (inside) m->indices.insert(m->indices.end(), {b0, t1, t0, b0, b1, t1});
        else m->indices.insert(m->indices.end(), {b0, t0, t1, b0, t1, b1});
        if (!inside) {
            const std::uint32_t c0 = vert(d0 + glm::vec3(0, 1, 0), {0, 1, 0}), c1 = vert(d1 + glm::vec3(0, 1, 0), {0, 1, 0});
            m->indices.insert(m->indices.end(), {centre, c0, c1});
        }
    }
    m->markChanged();
    return m;
}

// A flat ring on y = 0 facing up, from radius `inner` to 1 (scale it): light lines in the floor.
MeshPtr ring(float inner, int segments) {
    auto m = Mesh::create();
    for (int i = 0; i <= segments; ++i) {
        const float a = engine::mathf::kPi * 2.0f * i / segments;
        const glm::vec3 d{std::sin(a), 0.0f, std::cos(a)};
        m->positions.push_back(d * inner);
        m->positions.push_back(d);
        m->normals.insert(m->normals.end(), {{0, 1, 0}, {0, 1, 0}});
        m->uvs.insert(m->uvs.end(), {{0, 0}, {0, 0}});
        if (i == segments) break;
        const auto b = static_cast<std::uint32_t>(2 * i);
        m->indices.insert(m->indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
    }
    m->markChanged();
    return m;
}

engine::Object& piece(engine::Scene& scene, engine::Object& parent, const char* name, MeshPtr mesh, MaterialPtr mat,
                      const glm::vec3& pos, const glm::vec3& scale) {
    engine::Object& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(pos);
    o.transform().setLocalScale(scale);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
}

MaterialPtr unlit(const glm::vec4& c) {
    auto m = Material::create(c);
    m->lit = false;
    m->fog = false;
    return m;
}

// The chosen police car's body and wheels, without its driving parts: the showroom car must not
// wake a vehicle controller, inputs or the player's manager.
void placeCar(engine::Scene& scene, engine::Object& spot) {
    const std::string asset = PackagedAssets::car(Config.CAR);
    engine::Object* car = scene.engine().assets().has(asset) ? scene.engine().assets().instantiate(scene, asset) : nullptr;
    if (!car) {
        engine::logf(engine::LogLevel::Warning, "menu: car '{}' is not packaged; the turntable stays empty", asset);
        return;
    }
    engine::Object* visual = car->child(CarBodySmoothing::kVisual);
    if (!visual) engine::logf(engine::LogLevel::Warning, "menu: car '{}' has no '{}' part to show", asset, CarBodySmoothing::kVisual);
    if (visual) {
        visual->setParent(&spot, false);
        visual->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        visual->transform().setLocalRotation(engine::quat::identity());
        visual->setName(std::string(MenuSet::kShownCar));
        // Tyres on the plate, whatever ride height the driving car was built with.
        float lowest = 1e30f;
        for (const MeshRenderer* r : visual->getComponentsInChildren<MeshRenderer>(true)) {
            if (r->mesh) lowest = std::min(lowest, r->worldBounds().min.y);
        }
        if (lowest < 1e29f) visual->transform().setPosition(visual->transform().position() + glm::vec3(0.0f, spot.transform().position().y - lowest, 0.0f));
    }
    scene.destroy(*car);
}

}  // namespace

engine::Object& MenuSet::Build(engine::Scene& scene) {
    engine::Scene::Batch batch(scene);
    engine::Object& root = scene.createObject("Set");

    auto& light = root.addComponent<engine::render::SceneLighting>();
    light.def.sunDirection = {0.35f, -0.85f, 0.4f};
    light.def.sunColor = {1.0f, 0.97f, 0.92f};
    light.def.sunIntensity = 0.95f;
    light.def.ambient = {0.34f, 0.38f, 0.48f};
    light.def.fog = false;
    light.def.skyTop = {0.03f, 0.05f, 0.10f};
    light.def.skyHorizon = {0.08f, 0.11f, 0.20f};
    light.def.ground = {0.05f, 0.06f, 0.09f};
    light.def.sunDiscDeg = 0.0f;

    static const MeshPtr disc = cylinder(48, false);
    static const MeshPtr wall = cylinder(48, true);
    static const MeshPtr box = Mesh::cube();

    // Floor, round wall and ceiling band: a dark blue room that lets the car and the lights speak.
    auto floor = Material::create({0.10f, 0.11f, 0.15f, 1.0f});
    floor->specular = 0.55f;
    piece(scene, root, "Floor", disc, floor, {0.0f, -0.2f, 0.0f}, {18.0f, 0.2f, 18.0f});
    auto wallMat = Material::create({0.13f, 0.17f, 0.28f, 1.0f});
    piece(scene, root, "Wall", wall, wallMat, {0.0f, -0.2f, 0.0f}, {17.0f, 9.0f, 17.0f});

    // Upright light strips around the room, blue and white like a police car's beacons.
    auto blue = unlit({0.25f, 0.55f, 1.0f, 1.0f});
    auto white = unlit({0.92f, 0.95f, 1.0f, 1.0f});
    auto red = unlit({1.0f, 0.25f, 0.22f, 1.0f});
    for (int i = 0; i < 12; ++i) {
        const float a = engine::mathf::kPi * 2.0f * (static_cast<float>(i) + 0.5f) / 12.0f;
        const glm::vec3 at{std::sin(a) * 16.6f, 3.2f, std::cos(a) * 16.6f};
        engine::Object& strip = piece(scene, root, "LightStrip", box, i % 3 == 0 ? red : i % 3 == 1 ? blue : white,
                                      at, {0.35f, 6.0f, 0.12f});
        strip.transform().setLocalEulerAngles({0.0f, a * engine::mathf::kRad2Deg, 0.0f});
    }
    // A light band along the foot of the wall and a glowing ring round the turntable.
    piece(scene, root, "FloorGlow", wall, blue, {0.0f, -0.05f, 0.0f}, {16.9f, 0.1f, 16.9f});
    piece(scene, root, "RingGlow", disc, blue, {0.0f, 0.0f, 0.0f}, {3.45f, 0.05f, 3.45f});
    // Thin light lines in the floor, fading outwards, that lead the eye to the car.
    static const MeshPtr line = ring(0.985f, 96);
    for (int i = 0; i < 3; ++i) {
        const float r = 5.2f + 3.1f * static_cast<float>(i);
        const float k = 0.75f - 0.2f * static_cast<float>(i);
        piece(scene, root, "FloorLine", line, unlit({0.20f * k, 0.45f * k, 0.95f * k, 1.0f}), {0.0f, 0.005f, 0.0f}, {r, 1.0f, r});
    }

    // Glass screens behind the car, see-through and tinted (the menu gives them their look).
    auto glass = Material::create({0.45f, 0.65f, 1.0f, 0.16f});
    glass->name = "glass-screen";
    glass->specular = 0.9f;
    for (float side : {-1.0f, 1.0f}) {
        engine::Object& g = piece(scene, root, "GlassScreen", box, glass, {side * 6.8f, 1.9f, 6.5f}, {2.6f, 3.8f, 0.06f});
        g.transform().setLocalEulerAngles({0.0f, side * 38.0f, 0.0f});
    }

    // The turntable with the car on it.
    engine::Object& table = scene.createObject(std::string(kTurntable), &root);
    auto metal = Material::create({0.34f, 0.37f, 0.42f, 1.0f});
    metal->specular = 0.8f;
    piece(scene, table, "Plate", disc, metal, {0.0f, 0.0f, 0.0f}, {3.3f, kPlateTop, 3.3f});
    engine::Object& spot = scene.createObject("CarSpot", &table);
    spot.transform().setLocalPosition({0.0f, kPlateTop, 0.0f});
    placeCar(scene, spot);

    auto& turn = root.addComponent<RotateYMenu>();
    turn.rotationSpeedInit = 14.0f;
    turn.Car1 = table.handle();
    turn.SetCarActive(0);
    // A three-quarter view to begin with.
    table.transform().setLocalEulerAngles({0.0f, 215.0f, 0.0f});
    return root;
}

void MenuSet::Register(engine::Engine& engine) {
    if (engine.assets().has(kAsset)) return;
    engine.assets().add(std::string(kAsset), [](engine::Scene& scene) -> engine::Object& { return Build(scene); });
}

}  // namespace content
