#include "content/garage/GarageSets.h"

#include "content/garage/GarageCars.h"
#include "content/garage/SetMeshes.h"
#include "game/car/ReflectionCube.h"
#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/garage/CarInfo.h"
#include "game/menu/ManAnimMenu.h"
#include "game/world/ManageQuality.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quat.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/CubeMap.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/LensFlare.h"
#include "engine/render/PointLight.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/PoseAnimator.h"
#include "engine/scene/Scene.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace content::garage {
namespace {

using engine::render::Material;
using engine::render::MaterialPtr;
using engine::render::Mesh;
using engine::render::MeshPtr;
using engine::render::MeshRenderer;

engine::Object& draw(engine::Scene& scene, engine::Object& parent, const std::string& name, MeshPtr mesh,
                     MaterialPtr mat, const glm::vec3& at, const glm::vec3& scale = glm::vec3(1.0f),
                     const glm::vec3& eulerDeg = glm::vec3(0.0f)) {
    engine::Object& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    o.transform().setLocalEulerAngles(eulerDeg);
    o.addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return o;
}

engine::Object& marker(engine::Scene& scene, engine::Object& parent, const char* name, const glm::vec3& at) {
    engine::Object& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

// The sets' sun casts a depth-map shadow around the car at normal and high quality, as in the city
// (blob shadow only at low). A set is small: a short radius gives crisp texels at the close-up.
void setShadows(engine::render::SceneLighting& light, engine::Object& focus, float radiusM) {
    const int level = ManageQuality::commandLineQuality.value_or(Config.Quality);
    engine::render::ShadowDef& s = light.def.shadows;
    s.enabled = level != -1;
    s.mapSize = level == 1 ? 2048 : 1024;
    s.softness = level == 1 ? 1.0f : 0.0f;  // four lookups a pixel only at high
    s.radius = radiusM;
    s.depthRange = 30.0f;
    light.shadowFocus = focus.handle();
}

MaterialPtr glow(const glm::vec4& colour) {
    auto m = Material::create(colour);
    m->lit = false;
    m->fog = false;
    return m;
}

MaterialPtr beam(const glm::vec4& colour) {
    auto m = glow(colour);
    m->transparent = true;
    m->doubleSided = true;
    return m;
}

MaterialPtr pool(const glm::vec4& colour) {
    auto m = beam(colour);
    m->texture = glowTexture();
    return m;
}

// What the polished showroom floor and turntable mirror: a dark hall, the ring of ceiling lights
// above and the blue light strip along the wall.
glm::vec4 showroomReflection(const glm::vec3& d) {
    if (d.y > 0.8f) return {1.0f, 0.98f, 0.94f, 1.0f};
    if (d.y > 0.55f) return {0.12f, 0.13f, 0.16f, 1.0f};
    if (std::fabs(d.y - 0.05f) < 0.03f) return {0.3f, 0.7f, 1.0f, 1.0f};
    if (d.y > -0.1f) return {0.2f, 0.21f, 0.24f, 1.0f};
    return {0.05f, 0.05f, 0.06f, 1.0f};
}

// Dusk over the lot: orange low sky fading to violet, dark street below, lamps along the horizon.
glm::vec4 duskReflection(const glm::vec3& d) {
    if (d.y >= 0.0f) {
        float t = std::min(1.0f, d.y * 1.8f);
        glm::vec4 low{1.0f, 0.55f, 0.3f, 1.0f}, high{0.22f, 0.18f, 0.4f, 1.0f};
        return low + (high - low) * t;
    }
    float lamps = std::pow(0.5f + 0.5f * std::sin(std::atan2(d.x, d.z) * 7.0f), 30.0f);
    glm::vec4 c{0.06f, 0.06f, 0.08f, 1.0f};
    if (d.y > -0.12f) c += glm::vec4(1.0f, 0.7f, 0.35f, 0.0f) * lamps;
    return c;
}

void smokeEmitter(engine::Scene& scene, engine::Object& parent, const char* name, const glm::vec3& at) {
    engine::Object& o = marker(scene, parent, name, at);
    auto& e = o.addComponent<engine::render::ParticleEmitter>();
    e.emit = false;  // the smoke view switches it on
    // A thin rolling plume off the tread, drifting back and up; thick enough to show its colour.
    e.rate = 22.0f;
    e.lifetime = 1.8f;
    e.startSpeed = 0.8f;
    e.coneDeg = 30.0f;
    e.startSize = 0.4f;
    e.gravity = {0.0f, 0.35f, -0.7f};
    e.drag = 0.8f;
    e.sizeOverLife = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 3.2f);
    e.alphaOverLife = engine::AnimationCurve::linear(0.0f, 0.45f, 1.0f, 0.0f);
    e.randomBetweenColors = true;
    e.seed = at.x > 0.0f ? 7u : 3u;
}

// The shown car's body takes reflection style n, as the garage does for the car on display.
void dressWithReflection(engine::Scene& scene, engine::Object& car, int style) {
    auto* info = car.getComponent<CarInfo>();
    MeshRenderer* body = info ? info->BodyRenderer.get() : nullptr;
    engine::Object* holder = scene.engine().assets().instantiate(scene, PackagedAssets::cubeRenderer(style));
    if (!body || !holder) return;
    if (auto* cube = holder->getComponent<ReflectionCube>()) {
        body->material->reflection = cube->cube;
        body->material->reflectionStrength = cube->strength;
    }
    scene.destroy(*holder);
}

}  // namespace

glm::vec3 garageCarViewPosition() {
    // Orbit distance 5.6 at 15 degrees up, yaw 205: the car's front three-quarter.
    const float up = std::sin(15.0f * engine::mathf::kDeg2Rad);
    glm::vec3 backwardUp = glm::normalize(glm::vec3(0.0f, up, -1.0f));
    return kGarageTarget + engine::quat::euler(0.0f, 205.0f, 0.0f) * backwardUp * 5.6f;
}

// Centre height of the rack's lower row of wheels, m.
constexpr float kRackLow = 4.0f;

engine::Object& buildGarageSet(engine::Scene& scene) {
    engine::Scene::Batch batch(scene);
    engine::Object& root = scene.createObject("GarageSet");

    // Key light from above the camera's side, low cool ambient: the paint reads, the hall stays dark.
    engine::Object& key = marker(scene, root, "KeyLight", {6.0f, 9.0f, 8.0f});
    auto& light = key.addComponent<engine::render::SceneLighting>();
    light.def.sunDirection = glm::normalize(glm::vec3(-0.45f, -0.8f, -0.5f));
    light.def.sunColor = {1.0f, 0.97f, 0.92f};
    light.def.sunIntensity = 1.05f;
    light.def.ambient = {0.3f, 0.33f, 0.4f};
    light.def.fog = false;
    light.def.skyTop = {0.04f, 0.045f, 0.06f};
    light.def.skyHorizon = {0.08f, 0.09f, 0.11f};
    light.def.ground = {0.05f, 0.05f, 0.06f};
    light.def.sunDiscDeg = 0.0f;

    static engine::render::CubeMapPtr hall = engine::render::CubeMap::fromFunction(32, showroomReflection);

    // Floor: dark polished tiles; the turntable's top is y = 0, where the car model stands.
    auto floor = Material::create();
    floor->texture = showroomTileTexture();
    floor->textureScale = {20.0f, 20.0f};
    floor->specular = 0.5f;
    floor->reflection = hall;
    floor->reflectionStrength = 0.3f;
    floor->fog = false;
    draw(scene, root, "Floor", Mesh::plane(40.0f, 8), floor, {0.0f, -0.16f, 0.0f});

    // The hall: a round wall of panels with two light strips, a dark ceiling.
    auto wall = Material::create();
    wall->texture = wallPanelTexture();
    wall->fog = false;
    draw(scene, root, "Wall", tubeMesh(14.0f, 8.0f, 48, true, 24.0f), wall, {0.0f, -0.16f, 0.0f});
    draw(scene, root, "WallStripLow", tubeMesh(13.95f, 0.08f, 96, true), glow({0.25f, 0.65f, 1.0f, 1}), {0.0f, 0.3f, 0.0f});
    draw(scene, root, "WallStripHigh", tubeMesh(13.95f, 0.05f, 96, true), glow({0.9f, 0.93f, 1.0f, 1}), {0.0f, 5.2f, 0.0f});
    auto ceiling = Material::create({0.06f, 0.06f, 0.07f, 1});
    ceiling->fog = false;
    draw(scene, root, "Ceiling", ringMesh(0.0f, 14.0f, 48, true), ceiling, {0.0f, 7.84f, 0.0f});

    // The turntable: a brushed disc with a glowing blue edge, its base in the floor.
    engine::Object& table = scene.createObject("Turntable", &root);
    auto metal = Material::create({0.2f, 0.21f, 0.24f, 1});
    metal->specular = 0.7f;
    metal->reflection = hall;
    metal->reflectionStrength = 0.35f;
    draw(scene, table, "TurntableTop", discMesh(3.3f, 0.16f, 64), metal, {0.0f, -0.16f, 0.0f});
    draw(scene, table, "TurntableEdge", tubeMesh(3.32f, 0.05f, 64, false), glow({0.2f, 0.6f, 1.0f, 1}), {0.0f, -0.09f, 0.0f});
    draw(scene, table, "TurntableRing", ringMesh(3.0f, 3.05f, 64), glow({0.55f, 0.8f, 1.0f, 1}), {0.0f, 0.002f, 0.0f});
    draw(scene, table, "TurntableGlow", Mesh::plane(1.0f), pool({0.2f, 0.55f, 1.0f, 0.35f}), {0.0f, -0.155f, 0.0f},
         {8.6f, 1.0f, 8.6f});
    // Where the car stands, with its contact shadow on the disc.
    engine::Object& spot = marker(scene, table, "CarSpot", {0.0f, 0.0f, 0.0f});
    auto& shadow = spot.addComponent<engine::render::BlobShadow>();
    shadow.width = 2.3f;
    shadow.length = 5.2f;
    shadow.opacity = 0.75f;
    shadow.groundY = 0.0f;
    setShadows(light, spot, 6.0f);

    // The lights: a halo over the turntable and four spot fixtures with their beams and pools.
    engine::Object& lights = scene.createObject("Lights", &root);
    draw(scene, lights, "HaloLight", ringMesh(3.4f, 3.75f, 64, true), glow({1.0f, 0.98f, 0.94f, 1}), {0.0f, 6.2f, 0.0f});
    draw(scene, lights, "HaloBeam", frustumMesh(4.2f, 3.55f, 6.3f, 48), beam({0.85f, 0.9f, 1.0f, 0.045f}), {0.0f, -0.1f, 0.0f});
    const glm::vec3 spots[4] = {{-6.0f, 7.0f, -5.0f}, {6.0f, 7.0f, -5.0f}, {-6.5f, 7.0f, 5.5f}, {6.5f, 7.0f, 5.5f}};
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i + 1);
        engine::Object& fixture = marker(scene, lights, ("SpotLight" + n).c_str(), spots[i]);
        draw(scene, fixture, "Lamp", discMesh(0.35f, 0.25f, 24), glow({1.0f, 0.96f, 0.88f, 1}), {0.0f, 0.0f, 0.0f});
        draw(scene, fixture, "Housing", discMesh(0.45f, 0.4f, 24), Material::create({0.1f, 0.1f, 0.11f, 1}), {0.0f, 0.25f, 0.0f});
        draw(scene, fixture, "Beam", frustumMesh(1.6f, 0.35f, 7.1f, 32), beam({1.0f, 0.95f, 0.85f, 0.05f}),
             {0.0f, -7.15f, 0.0f});
        draw(scene, fixture, "Pool", Mesh::plane(1.0f), pool({1.0f, 0.95f, 0.85f, 0.3f}), {0.0f, -7.14f, 0.0f},
             {4.0f, 1.0f, 4.0f});
    }

    // Police colours washed on the floor behind the car, as if beacons stood in the dark.
    draw(scene, lights, "RedWash", Mesh::plane(1.0f), pool({1.0f, 0.12f, 0.1f, 0.45f}), {-6.0f, -0.15f, -6.0f},
         {9.0f, 1.0f, 9.0f});
    draw(scene, lights, "BlueWash", Mesh::plane(1.0f), pool({0.15f, 0.35f, 1.0f, 0.5f}), {6.0f, -0.15f, -6.0f},
         {9.0f, 1.0f, 9.0f});

    // The wheel shop's rack high on the wall: every wheel set on show. Hung lower, its rims stood
    // right over the shown car's roof as the view orbits, where they read as more roof lights.
    engine::Object& rack = scene.createObject("TireRack", &root);
    rack.transform().setLocalPosition({-11.3f, 0.0f, -7.9f});
    rack.transform().setLocalEulerAngles({0.0f, -125.0f, 0.0f});  // its front (-z) faces the turntable
    draw(scene, rack, "Board", Mesh::cube(), Material::create({0.08f, 0.08f, 0.09f, 1}), {0.0f, kRackLow + 0.7f, 0.35f},
         {5.4f, 2.6f, 0.1f});
    draw(scene, rack, "RackLight", Mesh::cube(), glow({0.25f, 0.65f, 1.0f, 1}), {0.0f, kRackLow + 2.05f, 0.3f},
         {5.4f, 0.05f, 0.05f});
    for (int i = 0; i < 6; ++i) {
        if (engine::Object* tyre = scene.engine().assets().instantiate(scene, PackagedAssets::tire(i))) {
            tyre->setParent(&rack, false);
            // Dressed face towards the hall: the wheel's -x side turned to face -z of the rack.
            tyre->transform().setLocalPosition({-1.8f + 1.8f * static_cast<float>(i % 3), kRackLow + (i < 3 ? 1.3f : 0.0f), 0.1f});
            tyre->transform().setLocalEulerAngles({0.0f, -90.0f, 0.0f});
            tyre->transform().setLocalScale(glm::vec3(1.4f));
        }
    }

    // The badge on the back wall: what the coins view looks up at.
    engine::Object& badge = marker(scene, root, "Badge", {0.0f, 4.6f, -13.4f});
    auto gold = Material::create({0.95f, 0.75f, 0.25f, 1});
    gold->specular = 0.8f;
    draw(scene, badge, "Star", starMesh(1.0f, 0.42f, 0.16f), gold, {0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), {0.0f, 180.0f, 0.0f});
    draw(scene, badge, "BadgeRing", tubeMesh(1.35f, 0.1f, 48, false), glow({0.25f, 0.6f, 1.0f, 1}), {0.0f, 0.0f, -0.06f},
         glm::vec3(1.0f), {90.0f, 0.0f, 0.0f});
    draw(scene, badge, "BadgeBack", discMesh(1.3f, 0.05f, 48), Material::create({0.05f, 0.08f, 0.2f, 1}),
         {0.0f, 0.0f, -0.3f}, glm::vec3(1.0f), {-90.0f, 0.0f, 0.0f});

    // Camera stops of the tyre, smoke and coins views, each with the point it looks at.
    marker(scene, root, "CustumView_Tire", {-3.3f, 0.95f, 3.6f});
    marker(scene, root, "CustumView_TireLook", {-0.9f, 0.4f, 1.3f});
    marker(scene, root, "CustumView_Smoke", {-3.6f, 1.2f, -5.0f});
    marker(scene, root, "CustumView_SmokeLook", {0.0f, 0.45f, -1.3f});
    marker(scene, root, "CustumView_Buy", {1.2f, 2.2f, 3.0f});
    marker(scene, root, "CustumView_BuyLook", {0.0f, 4.6f, -13.4f});

    // The rear-wheel smoke of the smoke view; the garage moves them to the shown car's wheels.
    engine::Object& smoke = scene.createObject("SmokeParticles", &root);
    smokeEmitter(scene, smoke, "SmokeParticles1", {-0.8f, 0.2f, -1.6f});
    smokeEmitter(scene, smoke, "SmokeParticles2", {0.8f, 0.2f, -1.6f});
    return root;
}

namespace {

// The officer's three states: standing idle (breathing, glancing about), a long phone call (the
// right hand at his ear, the left on his belt, nodding) and waiting (weight from foot to foot,
// looking up and down the street). Angles in degrees off the rest pose.
std::vector<engine::render::PoseClip> officerClips() {
    using engine::render::PoseClip;
    PoseClip idle{"idle", 4.0f, {}};
    idle.tracks = {{"Hips", {{0.0f, {0, 0, 0}}, {2.0f, {1.5f, 0, 0}}}},
                   {"Neck", {{0.0f, {0, 0, 0}}, {1.2f, {0, 12, 0}}, {2.4f, {2, 0, 0}}, {3.2f, {0, -8, 0}}}},
                   {"ShoulderL", {{0.0f, {0, 0, 0}}, {2.0f, {0, 0, -3}}}},
                   {"ShoulderR", {{0.0f, {0, 0, 0}}, {2.0f, {0, 0, 3}}}}};
    PoseClip phone{"phonelong", 6.0f, {}};
    phone.tracks = {{"ShoulderR", {{0.0f, {-75, 0, -20}}, {3.0f, {-72, 0, -20}}}},
                    {"ElbowR", {{0.0f, {-135, 0, -20}}, {3.0f, {-138, 0, -20}}}},
                    {"ShoulderL", {{0.0f, {0, 0, -35}}, {3.0f, {0, 0, -33}}}},
                    {"ElbowL", {{0.0f, {0, 0, 80}}}},
                    {"Neck", {{0.0f, {0, 0, 10}}, {1.0f, {6, 0, 10}}, {1.6f, {0, 0, 10}}, {3.5f, {5, -10, 8}}, {4.5f, {0, 0, 10}}}},
                    {"Hips", {{0.0f, {0, 0, 0}}, {3.0f, {0, 4, 1}}}}};
    PoseClip waiting{"waiting", 5.0f, {}};
    waiting.tracks = {{"Hips", {{0.0f, {0, 0, 2}}, {2.5f, {0, 0, -2}}}},
                      {"Neck", {{0.0f, {0, 0, 0}}, {1.0f, {0, 30, 0}}, {2.0f, {0, 30, 0}}, {3.0f, {0, -25, 0}}, {4.0f, {0, -25, 0}}}},
                      {"ShoulderL", {{0.0f, {6, 0, 0}}, {2.5f, {-4, 0, 0}}}},
                      {"ShoulderR", {{0.0f, {-4, 0, 0}}, {2.5f, {6, 0, 0}}}}};
    return {idle, phone, waiting};
}

}  // namespace

engine::Object& buildMenuSet(engine::Scene& scene) {
    engine::Scene::Batch batch(scene);
    engine::Object& root = scene.createObject("MenuSet");

    // Dusk: a low warm sun from the left, violet sky, light haze.
    engine::Object& sun = marker(scene, root, "Sun", {0.0f, 20.0f, 0.0f});
    auto& light = sun.addComponent<engine::render::SceneLighting>();
    light.def.sunDirection = glm::normalize(glm::vec3(0.55f, -0.38f, -0.75f));
    light.def.sunColor = {1.0f, 0.72f, 0.5f};
    light.def.sunIntensity = 1.0f;
    light.def.ambient = {0.32f, 0.3f, 0.42f};
    light.def.skyTop = {0.16f, 0.14f, 0.34f};
    light.def.skyHorizon = {0.98f, 0.55f, 0.35f};
    light.def.ground = {0.1f, 0.1f, 0.12f};
    light.def.fogColor = {0.55f, 0.42f, 0.45f};
    light.def.fogStart = 25.0f;
    light.def.fogEnd = 140.0f;
    light.def.sunDiscDeg = 2.5f;

    static engine::render::CubeMapPtr dusk = engine::render::CubeMap::fromFunction(32, duskReflection);

    // Wet asphalt with parking lines, a kerb and a pavement in front of the station.
    auto asphalt = Material::create({0.2f, 0.2f, 0.23f, 1});
    asphalt->specular = 0.45f;
    asphalt->reflection = dusk;
    asphalt->reflectionStrength = 0.28f;
    draw(scene, root, "Ground", Mesh::plane(160.0f, 8), asphalt, {0.0f, -0.2f, 0.0f});
    auto paintLine = Material::create({0.85f, 0.85f, 0.8f, 1});
    for (int i = -3; i <= 3; ++i) {
        if (i == 0) continue;  // the turntable's bay
        draw(scene, root, "Line" + std::to_string(i + 3), Mesh::cube(), paintLine, {i * 3.2f - 1.6f, -0.19f, -2.0f},
             {0.12f, 0.02f, 5.0f});
    }
    auto kerb = Material::create({0.55f, 0.55f, 0.56f, 1});
    const MaterialPtr kerbStone = kerb;
    draw(scene, root, "Pavement", Mesh::cube(), kerb, {0.0f, -0.1f, -9.0f}, {70.0f, 0.2f, 5.0f});

    // The station and its street: facades of lit and dark windows.
    const struct {
        float x, z, w, h, d;
        glm::vec4 tint;
        unsigned seed;
    } blocks[] = {
        {0.0f, -17.0f, 18.0f, 9.0f, 8.0f, {0.75f, 0.72f, 0.7f, 1}, 1},
        {-17.0f, -19.0f, 12.0f, 16.0f, 10.0f, {0.6f, 0.62f, 0.7f, 1}, 2},
        {16.0f, -20.0f, 12.0f, 22.0f, 10.0f, {0.7f, 0.62f, 0.55f, 1}, 3},
        {-30.0f, -24.0f, 14.0f, 28.0f, 10.0f, {0.55f, 0.55f, 0.6f, 1}, 4},
        {30.0f, -26.0f, 14.0f, 34.0f, 10.0f, {0.62f, 0.6f, 0.66f, 1}, 5},
        {-6.0f, -40.0f, 16.0f, 40.0f, 12.0f, {0.5f, 0.52f, 0.6f, 1}, 6},
        {12.0f, -45.0f, 12.0f, 30.0f, 12.0f, {0.58f, 0.55f, 0.58f, 1}, 7},
    };
    engine::Object& street = scene.createObject("Buildings", &root);
    for (const auto& b : blocks) {
        auto facade = Material::create(b.tint);
        const int floors = static_cast<int>(b.h / 3.0f), bays = static_cast<int>(b.w / 2.5f);
        facade->texture = windowTexture(b.seed, floors, bays);
        facade->texture->filter = engine::render::TextureFilter::Linear;
        draw(scene, street, "Block" + std::to_string(b.seed), Mesh::cube(), facade, {b.x, b.h / 2.0f - 0.2f, b.z},
             {b.w, b.h, b.d});
    }
    // The station's blue sign band and entrance light.
    draw(scene, street, "StationSign", Mesh::cube(), glow({0.08f, 0.2f, 0.7f, 1}), {0.0f, 6.2f, -12.9f}, {10.0f, 1.2f, 0.2f});
    draw(scene, street, "StationSignLine", Mesh::cube(), glow({0.9f, 0.92f, 1.0f, 1}), {0.0f, 5.75f, -12.78f}, {9.4f, 0.08f, 0.05f});
    auto signGold = glow({1.0f, 0.8f, 0.3f, 1});
    draw(scene, street, "StationStar", starMesh(0.45f, 0.19f, 0.06f), signGold, {0.0f, 6.25f, -12.75f}, glm::vec3(1.0f),
         {0.0f, 180.0f, 0.0f});
    for (int side : {-1, 1}) {
        draw(scene, street, side < 0 ? "StationBeaconL" : "StationBeaconR", Mesh::sphere(10, 8),
             glow(side < 0 ? glm::vec4(1.0f, 0.15f, 0.1f, 1) : glm::vec4(0.2f, 0.4f, 1.0f, 1)), {side * 4.4f, 6.25f, -12.7f},
             glm::vec3(0.5f));
    }
    // The lit entrance: glass doors in a dark frame under a canopy, up a step from the pavement, so
    // it reads as a way into the wall rather than a pale card stuck on it.
    engine::Object& entrance = marker(scene, street, "StationEntrance", {-6.0f, 0.0f, -13.0f});
    auto frame = Material::create({0.16f, 0.17f, 0.19f, 1});
    draw(scene, entrance, "Frame", Mesh::cube(), frame, {0.0f, 1.5f, 0.07f}, {3.0f, 3.0f, 0.14f});
    draw(scene, entrance, "StationDoor", Mesh::cube(), glow({0.95f, 0.82f, 0.58f, 1}), {0.0f, 1.4f, 0.15f},
         {2.4f, 2.56f, 0.02f});
    draw(scene, entrance, "Mullion", Mesh::cube(), frame, {0.0f, 1.4f, 0.17f}, {0.08f, 2.56f, 0.02f});
    draw(scene, entrance, "Canopy", Mesh::cube(), frame, {0.0f, 3.05f, 0.6f}, {3.6f, 0.14f, 1.2f});
    draw(scene, entrance, "Step", Mesh::cube(), kerbStone, {0.0f, 0.06f, 0.4f}, {3.2f, 0.12f, 0.8f});

    // Street lamps with warm heads and light pools.
    auto pole = Material::create({0.12f, 0.12f, 0.13f, 1});
    const float lampX[] = {-12.0f, 12.0f, -26.0f, 26.0f};
    for (int i = 0; i < 4; ++i) {
        engine::Object& lamp = marker(scene, street, ("StreetLamp" + std::to_string(i + 1)).c_str(), {lampX[i], -0.2f, -7.5f});
        draw(scene, lamp, "Pole", discMesh(0.1f, 6.0f, 10), pole, {0.0f, 0.0f, 0.0f});
        draw(scene, lamp, "Shade", discMesh(0.42f, 0.16f, 16), pole, {0.0f, 6.22f, 0.0f});
        draw(scene, lamp, "Head", Mesh::sphere(12, 8), glow({1.0f, 0.86f, 0.55f, 1}), {0.0f, 6.1f, 0.0f}, glm::vec3(0.6f));
        draw(scene, lamp, "Beam", frustumMesh(2.2f, 0.25f, 6.0f, 24), beam({1.0f, 0.8f, 0.5f, 0.07f}), {0.0f, 0.22f, 0.0f});
        // On the pavement's top (the lamp stands on the street, 0.2 m below it), kerb to wall.
        draw(scene, lamp, "Pool", Mesh::plane(1.0f), pool({1.0f, 0.78f, 0.45f, 0.5f}), {0.0f, 0.215f, -1.5f}, {6.5f, 1.0f, 4.6f});
        // The warm light itself, on the pavement, the poles and the wet asphalt below the head.
        engine::Object& glowAt = marker(scene, lamp, "LampLight", {0.0f, 5.6f, 0.0f});
        auto& l = glowAt.addComponent<engine::render::PointLight>();
        l.color = {1.0f, 0.74f, 0.42f};
        l.intensity = 2.2f;
        l.range = 12.0f;
        // The glare round the bulb that makes a lamp read as lit from across the lot.
        engine::Object& halo = marker(scene, lamp, "LampHalo", {0.0f, 6.1f, 0.0f});
        auto& f = halo.addComponent<engine::render::LensFlare>();
        f.followSun = false;
        f.occlusion = false;
        f.color = {1.0f, 0.8f, 0.5f, 1.0f};
        f.elements = {{0.0f, 0.08f, {1.0f, 1.0f, 1.0f, 1.0f}}, {0.0f, 0.3f, {1.0f, 1.0f, 1.0f, 0.7f}}};
    }

    // The turntable with the three car models the menu switches between (Car1 shown at start).
    engine::Object& table = scene.createObject("MenuTurntable", &root);
    auto metal = Material::create({0.35f, 0.37f, 0.4f, 1});
    metal->specular = 0.6f;
    metal->reflection = dusk;
    metal->reflectionStrength = 0.3f;
    draw(scene, table, "Plate", discMesh(3.1f, 0.2f, 64), metal, {0.0f, -0.2f, 0.0f});
    draw(scene, table, "Edge", tubeMesh(3.12f, 0.05f, 64, false), glow({0.2f, 0.55f, 1.0f, 1}), {0.0f, -0.12f, 0.0f});
    engine::Object& spot = marker(scene, table, "CarSpot", {0.0f, 0.0f, 0.0f});
    auto& shadow = spot.addComponent<engine::render::BlobShadow>();
    shadow.width = 2.3f;
    shadow.length = 5.2f;
    shadow.opacity = 0.7f;
    setShadows(light, spot, 9.0f);
    engine::Object& turn = scene.createObject("Cars", &table);
    turn.transform().setLocalEulerAngles({0.0f, 145.0f, 0.0f});
    for (int i = 1; i <= 3; ++i) {
        if (engine::Object* car = scene.engine().assets().instantiate(scene, PackagedAssets::carModel(i))) {
            car->setParent(&turn, false);
            car->setName("Car" + std::to_string(i));
            car->setActive(i == 1);
            dressWithReflection(scene, *car, 1);
        }
    }

    // An officer by the car, with a cone or two: the lot is on duty. His upper body hangs from
    // pivots (hips, shoulders, neck) so his pose animator can turn it; idle most of the time, now
    // and then on a long phone call (ManAnimMenu).
    // On the screen's left, above the records panel and clear of the buttons at every size.
    engine::Object& man = marker(scene, root, "Man", {3.7f, -0.2f, -1.6f});
    man.transform().setLocalEulerAngles({0.0f, 205.0f, 0.0f});
    auto uniform = Material::create({0.1f, 0.13f, 0.26f, 1});
    auto skin = Material::create({0.86f, 0.66f, 0.52f, 1});
    auto black = Material::create({0.05f, 0.05f, 0.06f, 1});
    auto badgeGold = Material::create({0.95f, 0.78f, 0.3f, 1});
    badgeGold->specular = 0.8f;
    draw(scene, man, "LegL", Mesh::cube(), uniform, {-0.12f, 0.45f, 0.0f}, {0.17f, 0.9f, 0.22f});
    draw(scene, man, "LegR", Mesh::cube(), uniform, {0.12f, 0.45f, 0.0f}, {0.17f, 0.9f, 0.22f});
    draw(scene, man, "Shoes", Mesh::cube(), black, {0.0f, 0.04f, 0.04f}, {0.44f, 0.08f, 0.32f});
    engine::Object& hips = marker(scene, man, "Hips", {0.0f, 0.9f, 0.0f});
    draw(scene, hips, "Torso", Mesh::cube(), uniform, {0.0f, 0.32f, 0.0f}, {0.5f, 0.66f, 0.28f});
    draw(scene, hips, "Belt", Mesh::cube(), black, {0.0f, 0.02f, 0.0f}, {0.52f, 0.07f, 0.3f});
    draw(scene, hips, "Badge", Mesh::cube(), badgeGold, {-0.13f, 0.48f, 0.145f}, {0.07f, 0.08f, 0.01f});
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0.0f;
        engine::Object& shoulder = marker(scene, hips, left ? "ShoulderL" : "ShoulderR", {side * 0.32f, 0.59f, 0.0f});
        shoulder.transform().setLocalEulerAngles({0.0f, 0.0f, side * 6.0f});
        draw(scene, shoulder, left ? "UpperArmL" : "UpperArmR", Mesh::cube(), uniform, {0.0f, -0.16f, 0.0f}, {0.13f, 0.33f, 0.16f});
        engine::Object& elbow = marker(scene, shoulder, left ? "ElbowL" : "ElbowR", {0.0f, -0.32f, 0.0f});
        draw(scene, elbow, left ? "ForearmL" : "ForearmR", Mesh::cube(), uniform, {0.0f, -0.15f, 0.0f}, {0.12f, 0.3f, 0.15f});
        draw(scene, elbow, left ? "HandL" : "HandR", Mesh::sphere(8, 6), skin, {0.0f, -0.32f, 0.0f}, glm::vec3(0.11f));
    }
    // The phone in his right hand, held along the palm.
    draw(scene, *man.findDescendant("ElbowR"), "Phone", Mesh::cube(), black, {0.0f, -0.34f, 0.07f}, {0.05f, 0.12f, 0.02f});
    engine::Object& neck = marker(scene, hips, "Neck", {0.0f, 0.67f, 0.0f});
    draw(scene, neck, "Head", Mesh::sphere(14, 10), skin, {0.0f, 0.15f, 0.0f}, glm::vec3(0.26f));
    draw(scene, neck, "Cap", discMesh(0.16f, 0.1f, 16), uniform, {0.0f, 0.25f, 0.0f});
    draw(scene, neck, "CapPeak", Mesh::cube(), black, {0.0f, 0.26f, 0.13f}, {0.24f, 0.02f, 0.12f});
    auto& pose = man.addComponent<engine::render::PoseAnimator>();
    pose.clips = officerClips();
    pose.entryState = "idle";
    man.addComponent<ManAnimMenu>();
    auto orange = Material::create({1.0f, 0.42f, 0.08f, 1});
    auto white = Material::create({0.95f, 0.95f, 0.95f, 1});
    const glm::vec3 cones[] = {{4.2f, -0.2f, 3.4f}, {5.6f, -0.2f, 0.4f}, {-5.8f, -0.2f, -1.2f}};
    for (int i = 0; i < 3; ++i) {
        engine::Object& cone = marker(scene, root, ("Cone" + std::to_string(i + 1)).c_str(), cones[i]);
        draw(scene, cone, "Base", Mesh::cube(), black, {0.0f, 0.02f, 0.0f}, {0.42f, 0.04f, 0.42f});
        draw(scene, cone, "Body", frustumMesh(0.17f, 0.03f, 0.7f, 16), orange, {0.0f, 0.04f, 0.0f});
        draw(scene, cone, "Band", frustumMesh(0.115f, 0.085f, 0.12f, 16), white, {0.0f, 0.38f, 0.0f}, glm::vec3(1.02f, 1.0f, 1.02f));
    }

    // Where the menu's camera stands: low in front, the car framed right of the main panel.
    marker(scene, root, "MenuCameraStop", {-0.6f, 3.0f, 12.8f});
    marker(scene, root, "MenuCameraLook", {-0.6f, 1.3f, 0.0f});
    return root;
}

void registerGarageSets(engine::Engine& engine) {
    engine.assets().add(kGarageSet, [](engine::Scene& scene) -> engine::Object& { return buildGarageSet(scene); });
    engine.assets().add(kMenuSet, [](engine::Scene& scene) -> engine::Object& { return buildMenuSet(scene); });

    // The showroom with the selected-looking car 1, seen from the car view's rest pose.
    engine.scenes().add(kGarageSetScene, [](engine::Scene& scene) {
        engine::Scene::Batch batch(scene);
        buildGarageSet(scene);
        engine::Object& car = buildGarageCar(scene, 1);
        dressWithReflection(scene, car, 0);
        engine::Object& cam = scene.createObject("Main Camera");
        auto& c = cam.addComponent<engine::render::Camera>();
        c.fieldOfView = 55.0f;
        c.nearClip = 0.1f;
        cam.transform().setPosition(garageCarViewPosition());
        cam.transform().lookAt(kGarageTarget);
    });
    engine.scenes().add(kMenuSetScene, [](engine::Scene& scene) {
        engine::Scene::Batch batch(scene);
        engine::Object& set = buildMenuSet(scene);
        engine::Object& cam = scene.createObject("Main Camera");
        auto& c = cam.addComponent<engine::render::Camera>();
        c.fieldOfView = 50.0f;
        cam.transform().setPosition(set.child("MenuCameraStop")->transform().position());
        cam.transform().lookAt(set.child("MenuCameraLook")->transform().position());
    });
}

}  // namespace content::garage
