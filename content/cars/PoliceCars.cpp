#include "content/cars/PoliceCars.h"

#include "content/assets/Effects.h"
#include "content/assets/PackagedAssets.h"
#include "content/cars/BodyUnwrap.h"
#include "content/cars/CarBody.h"

#include "game/car/CarBodySmoothing.h"
#include "game/car/CarInfoInGame.h"
#include "game/car/CarLamps.h"
#include "game/car/CarPhysics.h"
#include "game/car/FlipHelper.h"
#include "game/car/GyroManage.h"
#include "game/car/Gyrophare.h"
#include "game/car/InputClavier.h"
#include "game/car/InputGyro.h"
#include "game/car/InputTactil.h"
#include "game/car/MyPlayerManager.h"
#include "game/car/Ombre.h"
#include "game/car/PlayerMove.h"
#include "game/car/Siren.h"
#include "game/core/Config.h"
#include "game/core/Layers.h"
#include "game/core/PackagedAssets.h"
#include "game/drive/ManageDialog.h"
#include "game/missions/setTrigger.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/TextRaster.h"
#include "engine/render/PointLight.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/VehicleEffects.h"
#include "engine/vehicle/VehiclePresets.h"
#include "engine/vehicle/VehicleSound.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <fmt/format.h>

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace content {
namespace {

using engine::render::Material;
using engine::render::MeshRenderer;

// Shape and handling of one car. Lengths in m; the handling factors scale the preset.
struct CarSpec {
    const char* id;                   // CarInfoInGame.ID, shared with the garage model
    float length, width, bodyHeight;  // lower body
    float cabinLength, cabinHeight, cabinShiftZ;
    float wheelBase, track;
    glm::vec4 paint;   // stock body colour
    glm::vec4 stripe;  // door band
    float mass;        // kg
    float torque;      // x the preset's torque curve
    float rearGrip;    // x the preset's rear lateral curve
    float steerLockDeg;
    bool wideBar;  // a full-width light bar, else two single beacons
};

// From the small city patrol car to the heavy interceptor van: heavier ones pull harder to keep
// the power-over drift, lighter ones let go sooner at the rear.
constexpr std::array<CarSpec, kPoliceCarCount> kCars{{
    {"car1", 4.3f, 1.8f, 0.8f, 2.2f, 0.5f, -0.2f, 2.6f, 1.6f, {0.95f, 0.95f, 0.97f, 1}, {0.1f, 0.2f, 0.6f, 1}, 1400, 1.0f, 1.0f, 34, true},
    {"car2", 4.0f, 1.75f, 0.75f, 1.9f, 0.55f, -0.3f, 2.45f, 1.55f, {0.08f, 0.08f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}, 1250, 0.92f, 0.96f, 36, false},
    {"car3", 4.6f, 1.85f, 0.75f, 2.3f, 0.48f, -0.1f, 2.8f, 1.62f, {0.12f, 0.22f, 0.55f, 1}, {0.95f, 0.95f, 0.95f, 1}, 1480, 1.08f, 1.0f, 33, true},
    {"car4", 4.8f, 1.9f, 0.9f, 2.9f, 0.7f, -0.4f, 2.9f, 1.66f, {0.92f, 0.92f, 0.92f, 1}, {0.85f, 0.1f, 0.1f, 1}, 1700, 1.18f, 1.04f, 32, true},
    {"car5", 4.4f, 1.82f, 0.7f, 1.8f, 0.45f, -0.5f, 2.7f, 1.6f, {0.9f, 0.75f, 0.1f, 1}, {0.05f, 0.05f, 0.05f, 1}, 1350, 1.05f, 0.95f, 35, false},
    {"car6", 4.5f, 1.8f, 0.8f, 2.4f, 0.52f, -0.2f, 2.7f, 1.6f, {0.2f, 0.5f, 0.25f, 1}, {0.95f, 0.95f, 0.9f, 1}, 1450, 1.02f, 1.0f, 34, true},
    {"car7", 4.2f, 1.85f, 0.85f, 2.6f, 0.65f, -0.35f, 2.55f, 1.62f, {0.95f, 0.95f, 0.97f, 1}, {0.1f, 0.5f, 0.2f, 1}, 1550, 1.1f, 1.03f, 33, true},
    {"car8", 4.7f, 1.9f, 0.72f, 2.0f, 0.44f, -0.3f, 2.85f, 1.66f, {0.15f, 0.15f, 0.18f, 1}, {0.2f, 0.45f, 0.95f, 1}, 1500, 1.15f, 0.98f, 33, false},
    {"car9", 4.9f, 1.95f, 0.95f, 3.2f, 0.8f, -0.3f, 3.0f, 1.7f, {0.92f, 0.92f, 0.95f, 1}, {0.1f, 0.2f, 0.6f, 1}, 1750, 1.2f, 1.05f, 31, true},
    {"car10", 4.5f, 1.88f, 0.68f, 1.9f, 0.42f, -0.45f, 2.75f, 1.64f, {0.55f, 0.05f, 0.08f, 1}, {0.95f, 0.95f, 0.95f, 1}, 1380, 1.12f, 0.94f, 35, false},
}};

// A beacon's glare: a hot core, a soft halo and two faint ghosts towards the screen centre, small
// enough that the pulse's growth (up to MaxBright) stays a glint, not a wash over the picture.
engine::Handle<engine::render::LensFlare> flare(engine::Scene& scene, engine::Object& beaconObj, const char* name,
                                                const glm::vec3& rgb) {
    engine::Object& o = scene.createObject(name, &beaconObj);
    auto& f = o.addComponent<engine::render::LensFlare>();
    f.followSun = false;
    f.brightness = 0.0f;
    f.color = glm::vec4(rgb, 1.0f);
    f.elements = {
        {0.0f, 0.05f, {1.0f, 1.0f, 1.0f, 0.9f}},
        {0.0f, 0.15f, {1.0f, 1.0f, 1.0f, 0.3f}},
        {0.7f, 0.02f, {1.0f, 1.0f, 1.0f, 0.12f}},
        {1.4f, 0.035f, {1.0f, 1.0f, 1.0f, 0.08f}},
    };
    return f.handle<engine::render::LensFlare>();
}

Gyrophare& addGyrophare(engine::Scene& scene, engine::Object& o, bool red, bool blue) {
    auto& g = o.addComponent<Gyrophare>();
    if (red) g.red = flare(scene, o, "FlareRed", {1.0f, 0.12f, 0.08f});
    if (blue) g.blue = flare(scene, o, "FlareBlue", {0.15f, 0.35f, 1.0f});
    g.white = flare(scene, o, "FlareWhite", {1.0f, 1.0f, 1.0f});
    // The glow hangs just above the beacon so the roof under it is lit, not blown out, and reaches
    // the kerbs of a street either side.
    engine::Object& glowObj = scene.createObject("Glow", &o);
    glowObj.transform().setPosition(o.transform().position() + glm::vec3(0.0f, 0.35f, 0.0f));
    auto& light = glowObj.addComponent<engine::render::PointLight>();
    light.range = 14.0f;
    light.intensity = 0.0f;
    g.glow = light.handle<engine::render::PointLight>();
    return g;
}

// The boxes the bodies were before they were lofted (width, height, length; standing 0.4 m up,
// centred on the car): the paint of that time is laid out on these, so they stay as they were.
constexpr std::array<glm::vec3, kPoliceCarCount> kBoxBodies{{
    {1.8f, 0.8f, 4.3f},
    {1.75f, 0.75f, 4.0f},
    {1.82f, 0.75f, 4.6f},
    {1.86f, 0.9f, 4.8f},
    {1.8f, 0.7f, 4.4f},
    {1.8f, 0.8f, 4.5f},
    {1.82f, 0.85f, 4.2f},
    {1.86f, 0.72f, 4.7f},
    {1.9f, 0.95f, 4.9f},
    {1.84f, 0.68f, 4.5f},
}};

const CarSpec& carEntry(int n) { return kCars[static_cast<size_t>(n < 1 || n > kPoliceCarCount ? 0 : n - 1)]; }

}  // namespace

const char* policeCarId(int n) { return carEntry(n).id; }

PoliceCarHandling policeCarHandling(int n) {
    const CarSpec& c = carEntry(n);
    return {c.mass, c.torque, c.rearGrip, c.steerLockDeg, c.wheelBase};
}

engine::vehicle::VehicleDef policeCarDef(int n) {
    const CarSpec& c = carEntry(n);
    using engine::vehicle::VehiclePreset;
    engine::vehicle::VehicleDef def =
        engine::vehicle::VehiclePresets::make(Config.MODE_DRIFT ? VehiclePreset::Drift : VehiclePreset::Custom);
    for (auto& w : def.wheels) {
        w.attach.x = (w.attach.x < 0.0f ? -1.0f : 1.0f) * c.track / 2.0f;
        w.attach.z = (w.front ? 1.0f : -1.0f) * c.wheelBase / 2.0f;
        if (!w.front) {
            w.lateral.peak *= c.rearGrip;
            w.lateral.slide *= c.rearGrip;
        }
    }
    for (auto& p : def.torqueCurve) p.torqueNm *= c.torque;
    // On the city's terrain the wheels read its layer (asphalt, grass, dirt, rock, in the city's
    // order): grass and dirt give less grip, so the car slides wide when it leaves the road.
    // Tyre smoke on the hard surfaces in the bought colour (slot 0), a dust cloud on dirt (slot 1),
    // nothing on grass (which keeps no marks either); the squeal belongs to asphalt and rock.
    def.groundByTerrainLayer = true;
    def.smokeColours = {{0.85f, 0.85f, 0.85f, 1.0f}, {0.62f, 0.53f, 0.4f, 0.85f}};
    def.ground = {{"asphalt", 1.0f, 0, true, 1.0f, true},
                  {"grass", 0.7f, 0, false, 0.1f, false},
                  {"dirt", 0.82f, 1, true, 0.25f, true},
                  {"rock", 0.92f, 0, true, 0.8f, true}};
    def.steerLockLowDeg = c.steerLockDeg;
    return def;
}

namespace {

constexpr std::array<CarBodyStyle, kPoliceCarCount> kStyles{{
    {CarRear::Boot, 0.75f, 0.6f, 0.13f, 0.04f, 0.8f, 0.03f, true},    // saloon
    {CarRear::Hatch, 0.7f, 0.35f, 0.1f, 0.0f, 0.82f, 0.02f, true},    // hatch
    {CarRear::Boot, 0.85f, 0.7f, 0.15f, 0.05f, 0.79f, 0.04f, true},   // sports saloon
    {CarRear::Square, 0.45f, 0.1f, 0.04f, 0.0f, 0.88f, 0.0f, true},   // 4x4
    {CarRear::Boot, 0.95f, 0.9f, 0.17f, 0.03f, 0.76f, 0.05f, false},  // coupe
    {CarRear::Square, 0.75f, 0.15f, 0.11f, 0.0f, 0.8f, 0.02f, true},  // estate
    {CarRear::Hatch, 0.6f, 0.2f, 0.07f, 0.0f, 0.85f, 0.01f, true},    // tall hatch
    {CarRear::Boot, 0.8f, 0.75f, 0.06f, 0.06f, 0.78f, 0.0f, false},   // muscle
    {CarRear::Square, 0.5f, 0.05f, 0.08f, 0.0f, 0.9f, 0.0f, true},    // van
    {CarRear::Boot, 1.0f, 1.0f, 0.2f, 0.02f, 0.74f, 0.05f, false},    // sports
}};

}  // namespace

BodyBox policeCarBoxBody(int n) {
    const glm::vec3 size = kBoxBodies[static_cast<size_t>(n < 1 || n > kPoliceCarCount ? 0 : n - 1)];
    return {size, {0.0f, 0.4f + size.y * 0.5f, 0.0f}};
}

BodyBox policeCarBodyBox(int n) {
    const engine::render::Bounds box = engine::render::LoftMesh::build(carBodyLoft(policeCarShape(n)))->bounds();
    return {box.max - box.min, box.center()};
}

PaintedBody::LayoutRemap policeCarPaintFromBoxBody(int n) {
    return [n](const engine::render::Texture& painted) {
        return relaidBodyTexture(painted, policeCarBoxBody(n), policeCarBodyBox(n));
    };
}

CarBodyShape policeCarShape(int n) {
    if (n < 1 || n > kPoliceCarCount) n = 1;
    const CarSpec& c = carEntry(n);
    // A tyre's outer face in the plane of the body's side flickers through it: the drawn body
    // stays a couple of centimetres inside the tyres (the collider keeps the full width).
    const float tyreOuter = c.track / 2.0f + kPoliceTyreWidth / 2.0f;
    const CarBoxes boxes{c.length, std::min(c.width, 2.0f * (tyreOuter - 0.02f)), 0.4f, c.bodyHeight, c.cabinLength,
                         c.cabinHeight, c.cabinShiftZ};
    const engine::vehicle::VehicleDef def = policeCarDef(n);
    return carBodyShape(boxes, kStyles[static_cast<size_t>(n - 1)], def.wheels[0], def.wheels[2].attach.z, kPoliceTyreWidth);
}

namespace {

BodyLivery policeLivery(int n, const CarBodyShape& s, const engine::render::Bounds& box) {
    const CarSpec& c = carEntry(n);
    BodyLivery l;
    l.size = box.max - box.min;
    l.centre = box.center();
    l.paint = c.paint;
    l.stripe = c.stripe;
    l.lettering = c.stripe;
    const float door = s.shoulder - s.sill;
    l.stripeBottom = s.sill + 0.3f * door;
    l.stripeTop = l.stripeBottom + 0.12f * door;
    l.textHeight = std::min(0.22f, s.shoulder - 0.04f - (l.stripeTop + 0.05f * door));
    const CarDoors d = carDoors(s);
    if (s.fourDoors) {
        l.wordFrom = d.pillar + 0.06f, l.wordTo = d.front - 0.06f;
        l.numberFrom = d.back + 0.06f, l.numberTo = d.pillar - 0.06f;
    } else {
        l.wordFrom = d.pillar + 0.06f, l.wordTo = d.front - 0.06f;
        l.numberFrom = d.back + 0.02f, l.numberTo = d.pillar - 0.06f;
    }
    // On the roof, the word ahead of the light bar and the number behind it.
    const float bar = c.cabinShiftZ;
    l.roofWordFrom = bar + 0.17f;
    l.roofWordTo = std::min(bar + 0.45f, s.roofFront - 0.03f);
    l.roofNumberTo = bar - 0.17f;
    l.roofNumberFrom = std::max(bar - 0.45f, s.roofBack + 0.03f);
    l.roofHalfWidth = s.roofHalfWidth;
    l.number = fmt::format("{:02d}", n);
    return l;
}

// A white plate with a dark rim and the car's registration.
engine::render::TexturePtr plateTexture(const std::string& text) {
    constexpr int kW = 256, kH = 70;
    auto t = engine::render::Texture::create(kW, kH);
    t->fill({0.93f, 0.93f, 0.9f, 1.0f});
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (x < 4 || y < 4 || x >= kW - 4 || y >= kH - 4) t->setPixel(x, y, {0.1f, 0.1f, 0.12f, 1.0f});
        }
    }
    const engine::render::TextCoverage cover = engine::render::TextRaster::rasterise(kLiveryFont, text, 56);
    const int left = (kW - cover.width) / 2, top = (kH - cover.height) / 2;
    for (int y = 0; y < cover.height; ++y) {
        for (int x = 0; x < cover.width; ++x) {
            const float a = cover.at(x, y);
            if (a <= 0.0f || x + left < 0 || x + left >= kW || y + top < 0 || y + top >= kH) continue;
            const glm::vec4 under = t->getPixel(x + left, y + top);
            t->setPixel(x + left, y + top, under + (glm::vec4(0.08f, 0.08f, 0.1f, 1.0f) - under) * a);
        }
    }
    t->name = "plate";
    t->apply();
    return t;
}

}  // namespace

namespace {

// Where the beacons sit: a bar across the roof, or a red and a blue light at its corners.
struct BeaconPlaces {
    float barWidth;
    glm::vec3 barAt, lensSize;
    float lensY, barZ;
    glm::vec3 lensAt(int k) const {
        const float side = k == 0 ? -1.0f : 1.0f;
        return {side * (lensSize.x * 0.5f + 0.025f), lensY, barZ};
    }
};

BeaconPlaces beaconPlaces(int n, const CarBodyShape& shape) {
    const CarSpec& c = carEntry(n);
    const float barZ = c.cabinShiftZ;
    const float roofY = carRoofAt(shape, barZ);
    const float barWidth = shape.roofHalfWidth * 2.0f * (c.wideBar ? 0.86f : 0.62f);
    const glm::vec3 lensSize{barWidth * 0.5f - 0.05f, 0.09f, 0.24f};
    return {barWidth, {0.0f, roofY + 0.035f, barZ}, lensSize, roofY + 0.07f + lensSize.y * 0.5f - 0.01f, barZ};
}

constexpr glm::vec4 kBeaconRed{1.0f, 0.1f, 0.1f, 1.0f}, kBeaconBlue{0.1f, 0.3f, 1.0f, 1.0f};
constexpr glm::vec4 kDarkColour{0.05f, 0.05f, 0.055f, 1.0f};

// Meshes and stock pictures are made once per car and shared by every copy of it.
struct CarMeshes {
    engine::render::MeshPtr body, glass, trim, head, tail, reverse, plateFront, plateBack, bar, lens, far, farWithWheels;
    engine::render::TexturePtr stock, plate;
};

size_t carSlot(int n) { return static_cast<size_t>(n < 1 || n > kPoliceCarCount ? 0 : n - 1); }

// Made by the first caller, on whichever thread (the start's helper thread or the scene); a second
// caller waits for the first.
const CarMeshes& carMeshes(int n) {
    static CarMeshes made[kPoliceCarCount];
    static std::once_flag once[kPoliceCarCount];
    const size_t slot = carSlot(n);
    n = static_cast<int>(slot) + 1;
    std::call_once(once[slot], [n, slot] {
        CarMeshes& m = made[slot];
        const CarBodyShape shape = policeCarShape(n);
        const BeaconPlaces at = beaconPlaces(n, shape);
        m.body = carBodyMesh(shape);
        m.glass = carGlassMesh(shape);
        m.trim = carTrimMesh(shape);
        m.bar = roundedBar({at.barWidth, 0.07f, 0.3f}, 0.03f);
        m.lens = roundedBar(at.lensSize, 0.035f);
        // The far form: everything above in one mesh and one draw, the light bar included; the
        // driven car's wheels are its wheel set's own far forms, which roll and steer. The ghost
        // has no wheels of its own: its far form carries them, at rest.
        const engine::vehicle::VehicleDef def = policeCarDef(n);
        const engine::vehicle::WheelDef& wheel = def.wheels[0];
        const CarFarColours colours{{0.15f, 0.17f, 0.21f}, glm::vec3(kDarkColour), {1.0f, 0.97f, 0.85f}, {0.55f, 0.03f, 0.03f}, {0.93f, 0.93f, 0.9f}, {0.07f, 0.07f, 0.08f}, {0.5f, 0.52f, 0.55f}};
        for (const bool wheels : {false, true}) {
            engine::render::MeshPtr& far = wheels ? m.farWithWheels : m.far;
            far = carFarForm(shape, wheel.attach.y - wheel.restLength, colours, wheels);
            // The light bar as its two lenses (the bar under them is too thin to see from afar),
            // without the faces they stand on and turn to each other.
            for (int k = 0; k < 2; ++k) {
                addPlainBox(*far, at.lensAt(k), at.lensSize, glm::vec3(k == 0 ? kBeaconRed : kBeaconBlue), kFarGlowing, kPlainDown | (k == 0 ? kPlainRight : kPlainLeft));
            }
            far->markChanged();
        }
        m.head = carLampMesh(shape, CarLamp::Head);
        m.tail = carLampMesh(shape, CarLamp::Tail);
        m.reverse = carLampMesh(shape, CarLamp::Reverse);
        m.plateFront = carPlateMesh(shape, true);
        m.plateBack = carPlateMesh(shape, false);
        m.stock = stockBodyTexture(policeLivery(n, shape, m.body->bounds()));
        m.plate = plateTexture(fmt::format("警A·{:04d}", 1000 + 137 * static_cast<int>(slot + 1)));
    });
    return made[slot];
}

}  // namespace

void makePoliceCarLook(int n) { carMeshes(n); }

PoliceCarLook buildPoliceCarLook(engine::Scene& scene, engine::Object& visual, int n, bool farOnly) {
    // The material is each copy's own, so painting one car never repaints another.
    const CarMeshes& m = carMeshes(n);
    const BeaconPlaces at = beaconPlaces(n, policeCarShape(n));
    const glm::vec4 red = kBeaconRed, blue = kBeaconBlue, darkColour = kDarkColour;
    auto paint = Material::create();
    paint->texture = m.stock;
    paint->specular = 0.6f;
    // The far form's plain parts ride on the paint in the same draw (the near body has no vertex
    // colours, so it shows the texture alone).
    paint->vertexColor = true;
    paint->vertexAlphaMasksTexture = true;
    // Dark glass that shows the sky and the street; the quality level sets its strength.
    auto glass = Material::create({0.03f, 0.035f, 0.05f, 1.0f});
    glass->specular = 0.35f;
    glass->reflection = glassReflectionCube();
    glass->reflectionStrength = 0.45f;
    auto dark = Material::create(darkColour);
    dark->specular = 0.15f;
    auto lamp = [](const glm::vec4& colour) {
        auto l = Material::create(colour);
        l->lit = false;
        return l;
    };
    auto draw = [&](const char* name, const engine::render::MeshPtr& mesh, engine::render::MaterialPtr mat) -> engine::Object& {
        engine::Object& o = scene.createObject(name, &visual);
        o.addComponent<MeshRenderer>(mesh, std::move(mat));
        return o;
    };
    PoliceCarLook look;
    look.paint = paint;
    look.far = &draw(kFarFormName, farOnly ? m.farWithWheels : m.far, paint);
    if (farOnly) return look;
    look.far->getComponent<MeshRenderer>()->drawFrom = kPoliceFarForm;
    // Past kPoliceFarForm every part of the car gives way to the far form, in the same paint.
    auto near = [](engine::Object& o) -> engine::Object& {
        o.getComponent<MeshRenderer>()->drawTo = kPoliceFarForm;
        return o;
    };
    look.body = &near(draw("Body", m.body, paint));
    near(draw("Cabin", m.glass, glass));
    near(draw("Trim", m.trim, dark));
    near(draw("HeadLamps", m.head, lamp({1.0f, 0.97f, 0.85f, 1.0f})));
    look.tailLamps = lamp({0.55f, 0.03f, 0.03f, 1.0f});
    look.reverseLamps = lamp({0.35f, 0.35f, 0.36f, 1.0f});
    near(draw("TailLamps", m.tail, look.tailLamps));
    near(draw("ReverseLamps", m.reverse, look.reverseLamps));
    auto plate = Material::create();
    plate->texture = m.plate;
    plate->specular = 0.2f;
    near(draw("PlateFront", m.plateFront, plate));
    near(draw("PlateBack", m.plateBack, plate));

    near(draw("LightBar", m.bar, dark)).transform().setLocalPosition(at.barAt);
    for (int k = 0; k < 2; ++k) {
        engine::Object& b = near(draw(k == 0 ? "Beacon1" : "Beacon2", m.lens, lamp(k == 0 ? red : blue)));
        b.transform().setLocalPosition(at.lensAt(k));
        (k == 0 ? look.beacon1 : look.beacon2) = &b;
    }
    return look;
}

namespace {

// A loop of soft, low-passed noise: water churned by the wheels.
engine::audio::AudioClipPtr splashClip() {
    static const engine::audio::AudioClipPtr clip = [] {
        constexpr int kRate = 22050;
        std::vector<float> out(kRate);
        std::uint32_t r = 7u;
        float low = 0.0f;
        for (std::size_t i = 0; i < out.size(); ++i) {
            r = r * 1664525u + 1013904223u;
            const float white = static_cast<float>(r >> 8) / 8388608.0f - 1.0f;
            low += 0.18f * (white - low);
            const float swell = 0.7f + 0.3f * std::sin(static_cast<float>(i) * 6.2831853f * 3.0f / kRate);
            out[i] = low * swell * 0.8f;
        }
        return engine::audio::AudioClip::create("splash", kRate, std::move(out));
    }();
    return clip;
}

// The water sensors on the car's layer (the water volumes test their tags), the blob shadow and
// the two wheel sprays with their splash loop, which Ombre runs.
void addWaterAndShadow(engine::Scene& scene, engine::Object& car, const CarSpec& c) {
    using engine::physics::ColliderDef;
    auto sensor = [&](const char* tag, const glm::vec3& centre, const glm::vec3& size) {
        engine::Object& o = scene.createObject(tag, &car);
        o.setTag(tag);
        o.setLayer(Layers::kPlayer);
        o.transform().setLocalPosition(centre);
        ColliderDef d = ColliderDef::box(size);
        d.isTrigger = true;
        o.addComponent<engine::physics::Collider>(d);
    };
    // Water up to the bonnet: the car is under. Sills in the water: that side sprays.
    sensor(Ombre::kSlipLeft, {-c.width * 0.42f, 0.25f, 0.0f}, {0.2f, 0.2f, c.length * 0.6f});
    sensor(Ombre::kSlipRight, {c.width * 0.42f, 0.25f, 0.0f}, {0.2f, 0.2f, c.length * 0.6f});
    sensor("TopWater", {0.0f, 0.4f + c.bodyHeight, 0.0f}, {c.width * 0.5f, 0.1f, c.length * 0.4f});
    // Traffic touching the car: a volume a hand's width around the body.
    engine::Object& crash = scene.createObject(std::string(ManageDialog::kCrashTrigger).c_str(), &car);
    crash.setLayer(Layers::kPlayer);
    crash.transform().setLocalPosition({0.0f, 0.4f + c.bodyHeight * 0.5f + c.cabinHeight * 0.5f, 0.0f});
    ColliderDef touch = ColliderDef::box({c.width + 0.2f, c.bodyHeight + c.cabinHeight, c.length + 0.2f});
    touch.isTrigger = true;
    crash.addComponent<engine::physics::Collider>(touch);
    crash.addComponent<setTrigger>();

    engine::Object& plane = scene.createObject(Ombre::kPlane, &car);
    auto& blob = plane.addComponent<engine::render::BlobShadow>();
    blob.width = c.width * 2.0f;
    blob.length = c.length * 1.6f;
    blob.fadeHeight = 1.0e6f;  // Ombre sets the opacity from the ground distance itself

    engine::Object& slip = scene.createObject(Ombre::kSlipWater, &car);
    auto& splash = slip.addComponent<engine::audio::AudioSource>();
    splash.loop = true;
    splash.clip = splashClip();
    for (const char* side : {"L", "R"}) {
        engine::Object& e = scene.createObject(side, &slip);
        const float sx = side[0] == 'L' ? -1.0f : 1.0f;
        e.transform().setLocalPosition({sx * c.width * 0.5f, 0.15f, -c.wheelBase * 0.3f});
        e.transform().setLocalEulerAngles({-35.0f, 0.0f, -sx * 40.0f});  // up, outwards and back
        auto& spray = e.addComponent<engine::render::ParticleEmitter>();
        spray.emit = false;
        spray.rate = 90.0f;
        spray.lifetime = 0.6f;
        spray.startSize = 0.45f;
        spray.coneDeg = 30.0f;
        spray.startColor = {0.85f, 0.92f, 1.0f, 0.8f};
        spray.gravity = {0.0f, -9.81f, 0.0f};
        spray.seed = side[0] == 'L' ? 11u : 12u;
    }
    auto& ombre = car.addComponent<Ombre>();
    ombre.layerMask |= 1u;  // the city's ground (terrain, road) is layer 0
}

}  // namespace

engine::Object& buildPoliceCar(engine::Scene& scene, int n, const glm::vec3& position, float headingDeg) {
    using namespace engine::physics;
    if (n < 1 || n > kPoliceCarCount) n = 1;
    const CarSpec& c = kCars[static_cast<size_t>(n - 1)];
    engine::Scene::Batch batch(scene);

    engine::Object& car = scene.createObject(std::string(PackagedAssets::kCar).substr(4) + std::to_string(n));
    car.setTag("Player");
    car.setLayer(Layers::kPlayer);
    car.transform().setPosition(position);
    car.transform().setEulerAngles({0.0f, headingDeg, 0.0f});
    auto& rb = car.addComponent<RigidBody>();
    rb.mass = c.mass;
    rb.centerOfMass = {0.0f, 0.38f, 0.0f};  // low: the body stays flat in a slide
    rb.drag = 0.05f;
    rb.angularDrag = 0.5f;
    rb.interpolate = false;  // CarBodySmoothing draws the body between steps itself
    car.addComponent<Collider>(ColliderDef::box({c.width, c.bodyHeight, c.length}, {0.0f, 0.4f + c.bodyHeight / 2.0f, 0.0f}));
    car.addComponent<Collider>(ColliderDef::box({c.width * 0.85f, c.cabinHeight, c.cabinLength},
                                                {0.0f, 0.4f + c.bodyHeight + c.cabinHeight / 2.0f, c.cabinShiftZ}));

    auto& vehicle = car.addComponent<engine::vehicle::WheeledVehicle>(policeCarDef(n));
    vehicle.wheelModelsDrawTo = kPoliceFarForm;

    // Everything drawn hangs under "Visual", which the smoothing moves between physics poses.
    engine::Object& visual = scene.createObject(CarBodySmoothing::kVisual, &car);
    const PoliceCarLook look = buildPoliceCarLook(scene, visual, n);
    Gyrophare* g1 = &addGyrophare(scene, *look.beacon1, true, false);
    Gyrophare* g2 = &addGyrophare(scene, *look.beacon2, false, true);
    auto& lamps = car.addComponent<CarLamps>();
    lamps.tail = look.tailLamps;
    lamps.reverse = look.reverseLamps;
    auto& gyro = car.addComponent<GyroManage>();
    gyro.gyro1 = g1->handle<Gyrophare>();
    gyro.gyro2 = g2->handle<Gyrophare>();

    // The siren: its sound on a source of its own, switched with the lights.
    engine::Object& sirenObj = scene.createObject("Siren", &car);
    auto& source = sirenObj.addComponent<engine::audio::AudioSource>();
    source.loop = true;
    auto& siren = sirenObj.addComponent<Siren>();
    siren.a = {"siren"};
    engine::Handle<engine::audio::AudioSource> src = source.handle<engine::audio::AudioSource>();
    siren.playSound = [src](const std::string& name) {
        engine::audio::AudioSource* s = src.get();
        if (!s) return;
        if (auto* mixer = s->engine().module<engine::audio::AudioMixer>()) s->clip = mixer->clip(name);
        s->volume = Siren::kVolume;
        s->play();
    };
    siren.stopSound = [src] {
        if (engine::audio::AudioSource* s = src.get()) s->stop();
    };
    gyro.audioSiren = siren.handle<Siren>();

    auto tyre = Material::create({0.05f, 0.05f, 0.05f, 1.0f});
    for (const auto& w : vehicle.def.wheels) {
        engine::Object& model = scene.createObject(w.name, &visual);
        model.transform().setLocalPosition(w.attach - glm::vec3(0.0f, w.restLength, 0.0f));
        engine::Object& rim = scene.createObject("Rim", &model);
        rim.transform().setLocalScale({kPoliceTyreWidth, w.radius * 2.0f, w.radius * 2.0f});
        rim.addComponent<MeshRenderer>(engine::render::Mesh::cube(), tyre).drawTo = kPoliceFarForm;
    }

    // The car's voice and what it leaves behind: smoke, marks and the flame from its twin pipes.
    car.addComponent<engine::vehicle::VehicleSound>();
    auto& fx = car.addComponent<engine::vehicle::VehicleEffects>();
    // Under the rear bumper and just behind it, so the flame is not swallowed by the body.
    fx.exhaustPipes = {{-c.width * 0.3f, 0.32f, -c.length / 2.0f - 0.12f}, {c.width * 0.3f, 0.32f, -c.length / 2.0f - 0.12f}};

    auto& info = car.addComponent<CarInfoInGame>();
    info.ID = c.id;
    info.BodyRenderer = look.body->getComponent<MeshRenderer>()->handle<MeshRenderer>();
    info.matIndex = 0;
    info.paintFromBoxLayout = policeCarPaintFromBoxBody(n);

    car.addComponent<CarPhysics>().heliSplash = kWaterSplash;
    car.addComponent<CarBodySmoothing>();
    // A car left on its roof or side is put back on its wheels rather than stranding the player.
    car.addComponent<FlipHelper>();
    car.addComponent<InputGyro>();
    car.addComponent<InputTactil>();
    car.addComponent<InputClavier>();
    car.addComponent<PlayerMove>();
    car.addComponent<MyPlayerManager>();
    addWaterAndShadow(scene, car, c);
    return car;
}

engine::Object& buildRecordedCar(engine::Scene& scene, int n, bool ghost) {
    if (n < 1 || n > kPoliceCarCount) n = 1;
    const engine::vehicle::VehicleDef def = policeCarDef(n);
    engine::Scene::Batch batch(scene);
    engine::Object& root = scene.createObject(ghost ? "GhostCar" : "ReplayCar");
    if (ghost) {
        // The far form at every distance, as one see-through draw of a few hundred triangles with
        // its own material (the ghost must never tint the player's car): beside the player's car
        // it reads as the car, and costs the frame next to nothing. Its wheels stand still.
        const PoliceCarLook look = buildPoliceCarLook(scene, root, n, true);
        MeshRenderer* r = look.far->getComponent<MeshRenderer>();
        auto m = std::make_shared<Material>(*r->material);
        m->transparent = true;
        m->color = glm::vec4(glm::mix(glm::vec3(m->color), glm::vec3(0.55f, 0.8f, 1.0f), 0.35f), 0.38f);
        m->reflection = nullptr;
        m->reflectionStrength = 0.0f;
        m->castsShadows = false;
        r->material = std::move(m);
        return root;
    }
    const PoliceCarLook look = buildPoliceCarLook(scene, root, n);
    addGyrophare(scene, *look.beacon1, true, false);
    addGyrophare(scene, *look.beacon2, false, true);
    auto tyre = Material::create({0.05f, 0.05f, 0.05f, 1.0f});
    // The wheel set the player has on now: near and far, its copies turn with the hubs.
    const std::string wheelSet = PackagedAssets::tire(Config.TIRE);
    const bool haveWheelSet = scene.engine().assets().has(wheelSet);
    for (size_t i = 0; i < def.wheels.size() && i < 4; ++i) {
        const auto& w = def.wheels[i];
        engine::Object& rest = scene.createObject(("Wheel" + std::to_string(i)).c_str(), &root);
        rest.transform().setLocalPosition(w.attach - glm::vec3(0.0f, w.restLength, 0.0f));
        engine::Object& hub = scene.createObject("Hub", &rest);
        if (engine::Object* copy = haveWheelSet ? scene.engine().assets().instantiate(scene, wheelSet) : nullptr) {
            copy->setParent(&hub, false);
            if (w.attach.x > 0.0f) copy->transform().setLocalScale({-1.0f, 1.0f, 1.0f});
            for (MeshRenderer* r : copy->getComponentsInChildren<MeshRenderer>(true)) {
                if (r->drawFrom > 0.0f) {
                    r->drawFrom = kPoliceFarForm;
                } else {
                    r->drawTo = kPoliceFarForm;
                }
            }
        } else {
            engine::Object& rim = scene.createObject("Rim", &hub);
            rim.transform().setLocalScale({kPoliceTyreWidth, w.radius * 2.0f, w.radius * 2.0f});
            rim.addComponent<MeshRenderer>(engine::render::Mesh::cube(), tyre);
        }
        if (w.front) continue;
        // Tyre smoke where the rear tyre meets the road; the replay turns it on as recorded.
        engine::Object& smoke = scene.createObject("Smoke", &rest);
        smoke.transform().setLocalPosition({0.0f, -w.radius + 0.2f, 0.0f});
        auto& e = smoke.addComponent<engine::render::ParticleEmitter>();
        e.emit = false;
        e.maxParticles = 60;
        e.lifetime = 1.6f;
        e.lifetimeRandom = 0.35f;
        e.startSpeed = 2.0f;
        e.coneDeg = 55.0f;
        e.startSize = 0.9f;
        e.sizeRandom = 0.3f;
        e.sizeOverLife = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 3.0f);
        e.alphaOverLife = engine::AnimationCurve::linear(0.0f, 0.9f, 1.0f, 0.0f);
        e.gravity = {0.0f, 1.6f, 0.0f};
        e.drag = 1.4f;
        e.seed = static_cast<std::uint32_t>(211 + i);
    }
    return root;
}

void registerPoliceCars(engine::Engine& engine) {
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        engine.assets().add(PackagedAssets::car(n), [n](engine::Scene& scene) -> engine::Object& {
            return buildPoliceCar(scene, n);
        });
        engine.assets().add(PackagedAssets::ghostCar(n), [n](engine::Scene& scene) -> engine::Object& {
            return buildRecordedCar(scene, n, true);
        });
        engine.assets().add(PackagedAssets::replayCar(n), [n](engine::Scene& scene) -> engine::Object& {
            return buildRecordedCar(scene, n, false);
        });
    }
}

}  // namespace content
