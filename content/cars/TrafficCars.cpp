#include "content/cars/TrafficCars.h"

#include "content/cars/CarBody.h"

#include "game/world/TSSimpleCar.h"
#include "game/world/TrafficCarLights.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/TrafficAI.h"
#include "engine/vehicle/VehiclePresets.h"
#include "engine/vehicle/VehicleEffects.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <map>
#include <mutex>
#include <utility>

namespace content {
namespace {

using engine::render::Material;
using engine::render::MaterialPtr;
using engine::render::Mesh;
using engine::render::MeshPtr;
using engine::render::MeshRenderer;

enum class Extra { None,
                   TaxiSign,
                   Bed,
                   Bus };

// One civilian model. Lengths in m, the body's underside at kClearance.
struct TrafficModel {
    const char* name;
    float length, width, bodyHeight;
    float cabinLength, cabinHeight, cabinShiftZ;
    float wheelBase, track;
    float mass;  // kg
    Extra extra;
    std::array<glm::vec4, 4> paints;
};

constexpr float kClearance = 0.3f;
constexpr float kWheelRadius = 0.32f;

const std::array<TrafficModel, 7> kModels{{
    {"Saloon", 4.5f, 1.8f, 0.68f, 2.3f, 0.52f, -0.15f, 2.7f, 1.56f, 1300, Extra::None, {{{0.62f, 0.08f, 0.1f, 1}, {0.72f, 0.74f, 0.76f, 1}, {0.1f, 0.16f, 0.34f, 1}, {0.9f, 0.9f, 0.88f, 1}}}},
    {"Hatchback", 3.8f, 1.72f, 0.72f, 2.1f, 0.6f, -0.45f, 2.45f, 1.5f, 1050, Extra::None, {{{0.95f, 0.55f, 0.1f, 1}, {0.2f, 0.45f, 0.75f, 1}, {0.3f, 0.62f, 0.3f, 1}, {0.85f, 0.85f, 0.85f, 1}}}},
    {"Estate", 4.75f, 1.82f, 0.7f, 3.2f, 0.56f, -0.55f, 2.8f, 1.58f, 1450, Extra::None, {{{0.25f, 0.3f, 0.22f, 1}, {0.55f, 0.45f, 0.35f, 1}, {0.18f, 0.18f, 0.2f, 1}, {0.6f, 0.12f, 0.16f, 1}}}},
    {"Van", 5.0f, 2.0f, 1.0f, 3.9f, 1.05f, -0.45f, 3.1f, 1.72f, 2100, Extra::None, {{{0.92f, 0.92f, 0.9f, 1}, {0.2f, 0.3f, 0.55f, 1}, {0.75f, 0.2f, 0.12f, 1}, {0.45f, 0.47f, 0.5f, 1}}}},
    {"Taxi", 4.55f, 1.8f, 0.68f, 2.35f, 0.52f, -0.15f, 2.72f, 1.56f, 1320, Extra::TaxiSign, {{{0.98f, 0.78f, 0.08f, 1}, {0.2f, 0.62f, 0.38f, 1}, {0.98f, 0.78f, 0.08f, 1}, {0.16f, 0.5f, 0.85f, 1}}}},
    {"Pickup", 5.2f, 1.9f, 0.8f, 1.9f, 0.66f, 0.55f, 3.1f, 1.64f, 1800, Extra::Bed, {{{0.55f, 0.1f, 0.08f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.3f, 0.42f, 0.55f, 1}, {0.82f, 0.8f, 0.74f, 1}}}},
    {"Bus", 10.5f, 2.5f, 1.3f, 9.8f, 1.25f, -0.1f, 6.2f, 2.1f, 9000, Extra::Bus, {{{0.12f, 0.45f, 0.75f, 1}, {0.85f, 0.2f, 0.15f, 1}, {0.2f, 0.6f, 0.35f, 1}, {0.95f, 0.75f, 0.1f, 1}}}},
}};

const TrafficModel& model(int n) {
    const int count = static_cast<int>(kModels.size());
    return kModels[static_cast<size_t>(((n % count) + count) % count)];
}

constexpr glm::vec4 kGlass{0.1f, 0.13f, 0.18f, 1.0f};
constexpr glm::vec4 kTrim{0.07f, 0.07f, 0.08f, 1.0f};
constexpr glm::vec4 kHead{1.0f, 0.98f, 0.86f, 1.0f};
constexpr glm::vec4 kTail{0.45f, 0.04f, 0.04f, 1.0f};
constexpr glm::vec4 kPlate{0.92f, 0.92f, 0.9f, 1.0f};
constexpr glm::vec4 kTyre{0.05f, 0.05f, 0.05f, 1.0f};

void box(Mesh& m, const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), size);
    m.append(*Mesh::cube(), t, colour);
}

// How each model's body is drawn over its boxes, in the order of kModels.
constexpr std::array<CarBodyStyle, 7> kStyles{{
    {CarRear::Boot, 0.75f, 0.6f, 0.12f, 0.04f, 0.8f, 0.02f, true},    // saloon
    {CarRear::Hatch, 0.7f, 0.3f, 0.1f, 0.0f, 0.82f, 0.02f, true},     // hatchback
    {CarRear::Square, 0.75f, 0.15f, 0.1f, 0.0f, 0.82f, 0.01f, true},  // estate
    {CarRear::Square, 0.4f, 0.05f, 0.05f, 0.0f, 0.92f, 0.0f, true},   // van
    {CarRear::Boot, 0.75f, 0.6f, 0.12f, 0.04f, 0.8f, 0.02f, true},    // taxi
    {CarRear::Boot, 0.6f, 0.2f, 0.06f, 0.0f, 0.85f, 0.0f, false},     // pickup: the bed is a flat deck
    {CarRear::Square, 0.15f, 0.05f, 0.0f, 0.0f, 0.97f, 0.0f, true},   // bus
}};
constexpr float kTyreWidth = 0.22f;

engine::vehicle::VehicleDef trafficDef(const TrafficModel& c, float engineTorque, float brakeTorque);

CarBodyShape shapeOf(const TrafficModel& c) {
    const auto index = static_cast<size_t>(&c - kModels.data());
    const engine::vehicle::VehicleDef def = trafficDef(c, 1.0f, 1.0f);
    // The drawn body a little inside the tyres, which would flicker through a flush side.
    const float width = std::min(c.width, c.track + kTyreWidth - 0.04f);
    const CarBoxes boxes{c.length, width, kClearance, c.bodyHeight, c.cabinLength, c.cabinHeight, c.cabinShiftZ};
    return carBodyShape(boxes, kStyles[index], def.wheels[0], def.wheels[2].attach.z, kTyreWidth);
}

// A model's extras over its lofted body: the taxi's roof sign, the pickup's bed, the bus's pillars.
void extras(Mesh& m, const TrafficModel& c, const glm::vec4& paint) {
    const float w = c.width, l = c.length, top = kClearance + c.bodyHeight;
    if (c.extra == Extra::Bus) {
        for (int i = 0; i < 6; ++i) {
            const float z = -l * 0.42f + static_cast<float>(i) * l * 0.17f;
            box(m, {0, top + c.cabinHeight * 0.45f, z}, {w * 1.0f, c.cabinHeight * 0.8f, 0.16f}, paint);
        }
    }
    if (c.extra == Extra::TaxiSign) {
        box(m, {0, top + c.cabinHeight + 0.12f, c.cabinShiftZ}, {0.7f, 0.2f, 0.26f}, {1.0f, 0.95f, 0.75f, 1});
    }
    if (c.extra == Extra::Bed) {
        const float cabinRear = c.cabinShiftZ - c.cabinLength / 2.0f;
        const float bedLen = cabinRear + l / 2.0f - 0.1f;
        const float bedZ = cabinRear - 0.05f - bedLen / 2.0f;
        for (float s : {-1.0f, 1.0f}) box(m, {s * (w * 0.5f - 0.08f), top + 0.16f, bedZ}, {0.08f, 0.32f, bedLen}, paint);
        box(m, {0, top + 0.16f, -l / 2 + 0.1f}, {w - 0.16f, 0.32f, 0.08f}, paint);
    }
}

// The full body: everything that does not move or light up, in one mesh of vertex colours.
MeshPtr fullBody(const TrafficModel& c, const glm::vec4& paint) {
    const CarBodyShape s = shapeOf(c);
    auto m = Mesh::create();
    const glm::mat4 id(1.0f);
    m->append(*carBodyMesh(s, CarDetail::Coarse), id, paint);
    m->append(*carGlassMesh(s, CarDetail::Coarse), id, kGlass);
    m->append(*carTrimMesh(s, CarDetail::Coarse), id, kTrim);
    m->append(*carLampMesh(s, CarLamp::Head), id, kHead);
    m->append(*carLampMesh(s, CarLamp::Tail), id, kTail);
    m->append(*carPlateMesh(s, true), id, kPlate);
    m->append(*carPlateMesh(s, false), id, kPlate);
    extras(*m, c, paint);
    m->markChanged();
    return m;
}

// The far form: the far body, its glass, the two axles and the model's extras (a taxi keeps its
// sign at any distance), nothing else.
MeshPtr farBody(const TrafficModel& c, const glm::vec4& paint) {
    const CarBodyShape s = shapeOf(c);
    auto m = Mesh::create();
    m->append(*carBodyMesh(s, CarDetail::Far), glm::mat4(1.0f), paint);
    m->append(*carGlassMesh(s, CarDetail::Far), glm::mat4(1.0f), kGlass);
    for (float z : {c.wheelBase / 2, -c.wheelBase / 2}) {
        box(*m, {0, kWheelRadius, z}, {c.track + 0.22f, kWheelRadius * 2.0f, kWheelRadius * 2.0f}, kTyre);
    }
    extras(*m, c, paint);
    m->markChanged();
    return m;
}

MaterialPtr bodyMaterial() {
    static const MaterialPtr m = [] {
        auto mat = Material::create();
        mat->name = "traffic-body";
        mat->vertexColor = true;
        mat->specular = 0.45f;
        return mat;
    }();
    return m;
}

MaterialPtr lampMaterial(const glm::vec4& colour) {
    auto mat = Material::create(colour);
    mat->lit = false;
    return mat;
}

struct Forms {
    MeshPtr full, far;
};

// One pair of meshes per model and colour, shared by every car that wears them. Made outside the
// lock: the start's helper thread makes them all while the scene may already want one.
const Forms& forms(int n, int colour) {
    static std::mutex lock;
    static std::map<std::pair<int, int>, Forms> made;
    const TrafficModel& c = model(n);
    const int ci = ((colour % 4) + 4) % 4;
    const auto key = std::make_pair(static_cast<int>(&c - kModels.data()), ci);
    {
        std::lock_guard<std::mutex> guard(lock);
        if (auto it = made.find(key); it != made.end()) return it->second;
    }
    Forms f{fullBody(c, c.paints[static_cast<size_t>(ci)]), farBody(c, c.paints[static_cast<size_t>(ci)])};
    std::lock_guard<std::mutex> guard(lock);
    return made.emplace(key, std::move(f)).first->second;  // a pair made meanwhile by the other thread stands
}

engine::Object& lamp(engine::Scene& scene, engine::Object& parent, const char* name, const glm::vec3& at,
                     const glm::vec3& size, const MaterialPtr& mat) {
    engine::Object& o = scene.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(size);
    o.addComponent<MeshRenderer>(Mesh::cube(), mat);
    o.setLayer(kTrafficLayer);
    o.setActive(false);
    return o;
}

engine::vehicle::VehicleDef trafficDef(const TrafficModel& c, float engineTorque, float brakeTorque) {
    auto def = engine::vehicle::VehiclePresets::make(engine::vehicle::VehiclePreset::Custom);
    const float load = c.mass / 1300.0f;
    for (auto& w : def.wheels) {
        w.attach.x = (w.attach.x < 0.0f ? -1.0f : 1.0f) * c.track / 2.0f;
        w.attach.z = (w.front ? 1.0f : -1.0f) * c.wheelBase / 2.0f;
        w.radius = kWheelRadius;
        w.spring *= load;
        w.damper *= load;
    }
    // The driver hands over wheel torques: a direct drive, so the pedals map straight back to them.
    def.gears = {1.0f};
    def.finalDrive = 1.0f;
    def.drivetrainEfficiency = 1.0f;
    def.torqueCurve = {{0.0f, 2.0f * engineTorque}, {20000.0f, 2.0f * engineTorque}};
    def.redlineRpm = 20000.0f;
    def.shiftUpRpm = 1e9f;
    def.engineBrakeNm = 0.0f;
    def.brakeForce = 4.0f * brakeTorque / kWheelRadius;
    def.brakeSelectsReverse = false;
    def.steerLockLowDeg = 45.0f;
    def.steerLockHighDeg = 45.0f;
    def.minCollisionSpeed = 1e9f;  // its crash is the driver's business
    // A pushed or spun traffic car smokes a plain grey; colours are the police cars' to buy.
    def.smokeColours = {{0.62f, 0.62f, 0.64f, 1.0f}};
    return def;
}

}  // namespace

const std::vector<std::string>& trafficCarAssets() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const TrafficModel& m : kModels) v.push_back(std::string("traffic/") + m.name);
        return v;
    }();
    return names;
}

CarBodyShape trafficCarShape(int n) { return shapeOf(model(n)); }

void makeTrafficCarForms() {
    for (int n = 0; n < static_cast<int>(kModels.size()); ++n)
        for (int colour = 0; colour < 4; ++colour) forms(n, colour);
}

TrafficCarTriangles trafficCarTriangles(int n) {
    const Forms& f = forms(n, 0);
    return {f.full->triangleCount() + 4 * Mesh::cube()->triangleCount(), f.far->triangleCount()};
}

engine::Object& buildTrafficCar(engine::Scene& scene, int n, int colour) {
    using namespace engine::physics;
    const TrafficModel& c = model(n);
    const Forms& f = forms(n, colour);
    engine::Scene::Batch batch(scene);

    engine::Object& car = scene.createObject(c.name);
    car.setTag("TrafficCar");
    car.setLayer(kTrafficLayer);
    auto& rb = car.addComponent<RigidBody>();
    rb.mass = c.mass;
    rb.centerOfMass = {0.0f, 0.45f, 0.0f};
    rb.drag = 0.05f;
    rb.angularDrag = 0.5f;
    rb.isKinematic = true;
    const float h = c.bodyHeight + c.cabinHeight;
    car.addComponent<Collider>(ColliderDef::box({c.width, h, c.length}, {0.0f, kClearance + h / 2.0f, 0.0f}));

    // Scene data of the driver: heavy models brake and pull in proportion.
    const float heavy = c.mass / 1300.0f;
    const float engineTorque = 600.0f * heavy;
    const float brakeTorque = 400.0f * heavy;
    car.addComponent<engine::vehicle::WheeledVehicle>(trafficDef(c, engineTorque, brakeTorque));
    // Smoke and marks under its sliding wheels, while its near form drives on them.
    car.addComponent<engine::vehicle::VehicleEffects>();
    auto& ai = car.addComponent<engine::traffic::TrafficAI>();
    ai.maxSteerDeg = 45.0f;
    ai.stopDecel = 3.5f;
    ai.followGap = 5.0f + c.length * 0.5f;

    auto& engineSound = car.addComponent<engine::audio::AudioSource>();
    engineSound.loop = true;
    engineSound.spatial = true;
    engineSound.minDistance = 4.0f;
    engineSound.maxDistance = 45.0f;
    engineSound.volume = 0.3f;
    if (auto* mixer = scene.engine().module<engine::audio::AudioMixer>()) engineSound.clip = mixer->clip("engine");

    engine::Object& real = scene.createObject("RealCar", &car);
    real.setLayer(kTrafficLayer);
    real.addComponent<MeshRenderer>(f.full, bodyMaterial());
    static const MaterialPtr tyre = Material::create(kTyre);
    for (const auto& w : car.getComponent<engine::vehicle::WheeledVehicle>()->def.wheels) {
        engine::Object& wheel = scene.createObject(w.name, &real);
        wheel.setLayer(kTrafficLayer);
        wheel.transform().setLocalPosition(w.attach - glm::vec3(0.0f, w.restLength, 0.0f));
        engine::Object& rim = scene.createObject("Rim", &wheel);
        rim.setLayer(kTrafficLayer);
        rim.transform().setLocalScale({0.22f, kWheelRadius * 2.0f, kWheelRadius * 2.0f});
        rim.addComponent<MeshRenderer>(Mesh::cube(), tyre);
    }
    engine::Object& imposter = scene.createObject("ImposterCar", &car);
    imposter.setLayer(kTrafficLayer);
    imposter.addComponent<MeshRenderer>(f.far, bodyMaterial());

    // Lamps that light up, in both forms.
    static const MaterialPtr brakeLit = lampMaterial({1.0f, 0.08f, 0.05f, 1.0f});
    static const MaterialPtr amberLit = lampMaterial({1.0f, 0.62f, 0.05f, 1.0f});
    auto& lights = car.addComponent<TrafficCarLights>();
    const float l = c.length, w = c.width;
    // The lit brake lamps over the drawn tail lamps.
    const engine::render::Bounds tail = carLampMesh(shapeOf(c), CarLamp::Tail)->bounds();
    const float y = tail.center().y, lampX = tail.max.x - 0.13f;
    for (float s : {-1.0f, 1.0f}) {
        lights.brakeLamps.push_back(
            lamp(scene, car, "BrakeLamp", {s * lampX, y, -l / 2 - 0.02f}, {0.27f, tail.max.y - tail.min.y + 0.01f, 0.03f}, brakeLit)
                .handle());
        auto& front = lamp(scene, car, "Indicator", {s * w * 0.47f, y - 0.06f, l / 2 + 0.03f}, {0.12f, 0.09f, 0.04f}, amberLit);
        auto& back = lamp(scene, car, "Indicator", {s * w * 0.47f, y - 0.12f, -l / 2 - 0.03f}, {0.12f, 0.09f, 0.04f}, amberLit);
        auto& side = s < 0.0f ? lights.leftLamps : lights.rightLamps;
        side.push_back(front.handle());
        side.push_back(back.handle());
    }

    // The crash: a wreck's smoke from the bonnet with its own bang. Dark and oily where it leaves
    // the engine, greying as it thins, rising a good ten metres and leaning in a light breeze, so
    // it reads as a wreck from the chase camera and across a crossing.
    engine::Object& smokeObj = scene.createObject("CrashSmoke", &car);
    smokeObj.transform().setLocalPosition({0.0f, kClearance + c.bodyHeight, l * 0.35f});
    auto& smoke = smokeObj.addComponent<engine::render::ParticleEmitter>();
    smoke.emit = false;
    smoke.rate = 9.0f;
    smoke.maxParticles = 80;
    smoke.lifetime = 5.5f;
    smoke.lifetimeRandom = 0.3f;
    smoke.startSpeed = 1.6f;
    smoke.startSize = 1.1f;
    smoke.sizeRandom = 0.35f;
    smoke.coneDeg = 18.0f;
    smoke.sizeOverLife = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 4.5f);
    // Fades in over its first half second so a new puff never pops, then thins away.
    smoke.alphaOverLife = engine::AnimationCurve::smoothThrough({{0.0f, 0.3f}, {0.1f, 1.0f}, {0.55f, 0.65f}, {1.0f, 0.0f}});
    smoke.startColor = {0.1f, 0.095f, 0.09f, 0.9f};
    smoke.endColorFactor = {2.6f, 2.6f, 2.7f, 1.0f};
    smoke.gravity = {0.3f, 0.9f, 0.15f};
    smoke.drag = 0.45f;
    smoke.lit = true;
    smoke.seed = 71u + static_cast<std::uint32_t>(n);
    auto& bang = smokeObj.addComponent<engine::audio::AudioSource>();
    bang.spatial = true;
    bang.maxDistance = 120.0f;
    if (auto* mixer = scene.engine().module<engine::audio::AudioMixer>()) bang.clip = mixer->clip("crash");
    smokeObj.setActive(false);

    auto& driver = car.addComponent<TSSimpleCar>();
    driver.RealCar = real.handle();
    driver.ImposterCar = imposter.handle();
    driver.FrontWheels.resize(2);
    driver.BackWheels.resize(2);
    driver.EngineTorque = engineTorque;
    driver.brakeTorque = brakeTorque;
    driver.crashedSmokes = smoke.handle<engine::render::ParticleEmitter>();
    driver.crashedSound = bang.handle<engine::audio::AudioSource>();
    driver.layerMask |= 1u;  // the city's ground and roads are layer 0
    return car;
}

void registerTrafficCars(engine::Engine& engine) {
    for (int n = 0; n < static_cast<int>(kModels.size()); ++n) {
        engine.assets().add(trafficCarAssets()[static_cast<size_t>(n)], [n](engine::Scene& scene) -> engine::Object& {
            // Each new car of a model wears the next of its colours.
            static int next = 0;
            return buildTrafficCar(scene, n, next++);
        });
    }
}

}  // namespace content
