/*
 * Registers five scenes for trying out the cars: three share one drivable ground and two show
 * parked cars to a camera of their own. buildGround lays the floor, road marks and wall, then adds
 * the chase camera, HUD, controls layer and player car. What has to wait until the scene runs sits
 * in two small components that act once, on their first update, and find their car through the
 * scene or their own object. The global Config ties the pieces together: the drift flag set during
 * the build decides the car's handling preset, and the step set on the first update leaves the car
 * waiting for the throttle.
 */
#include "content/cars/CarTestGround.h"

#include "content/cars/TrafficCars.h"

#include "content/cars/CarControls.h"
#include "content/cars/DriftHud.h"
#include "content/cars/PoliceCars.h"
#include "game/car/CameraMove.h"
#include "game/car/CarPhysics.h"
#include "game/car/DriftManager.h"
#include "game/core/Config.h"
#include "game/core/Layers.h"
#include "game/drive/ManageGUI.h"
#include "game/world/TSSimpleCar.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace content {
namespace {

using engine::render::Material;
using engine::render::MeshRenderer;

// Stands in for the mission manager placing the car: controls shown, waiting for the throttle.
// After every start of the scene (the car's manager hides the controls in its own).
class PlaceCarAtStart : public engine::Component {
public:
    bool race = false;  // show the race panel with sample figures, as a course would
    // Runs from the first update rather than during the build, so what it sets is not undone by
    // the car manager's own start. m_done is set before anything else, so a missing player or HUD
    // is not tried again on later frames.
    void onUpdate() override {
        if (m_done) return;
        m_done = true;
        Config.Step = ConfigState::stepInGameButNotReady;
        Config.showGUI = true;
        if (engine::Object* all = Config.AllControl.get()) all->setActive(true);
        if (!race) return;
        engine::Object* player = scene().find(CameraMove::kTargetName);
        // The player is found by the name buildGround gives the car. Without a car, or before the
        // car has its driftManager, the race panel is left alone; the controls and the step above
        // are already set by then.
        CarPhysics* car = player ? player->getComponent<CarPhysics>() : nullptr;
        if (!car || !car->driftManager) return;
        car->StartRace();
        car->driftManager->UpdatePointTotalRace(4200, 0);
        car->driftManager->UpdateRaceTime(52.4f, true);
        car->driftManager->UpdateRaceLap(1, 2);
        car->driftManager->ShowCarDamage(true);
        car->UpdateCarDamage(0.5f);
    }

private:
    bool m_done = false;
};

// Stands in for the traffic spawner, which brings a car within the player's reach into its near form.
class NearTrafficAtStart : public engine::Component {
public:
    void onUpdate() override {
        if (m_done) return;
        m_done = true;
        // Looks on its own object, so this component belongs on the same object as the
        // TSSimpleCar; on an object without one it does nothing.
        if (auto* driver = object().getComponent<TSSimpleCar>()) driver->OnCloserRange();
    }

private:
    bool m_done = false;
};

// The mesh and the collider are both given at unit size and the object's scale carries the real
// size, so a change to size moves both together. Centre is the middle of the box: to stand on the
// ground its y must be half the height.
void box(engine::Scene& scene, const char* name, const glm::vec3& centre, const glm::vec3& size, const glm::vec4& colour,
         bool solid, int layer = 0) {
    engine::Object& o = scene.createObject(name);
    o.setStatic(true);
    o.setLayer(layer);
    o.transform().setPosition(centre);
    o.transform().setLocalScale(size);
    o.addComponent<MeshRenderer>(engine::render::Mesh::cube(), Material::create(colour));
    if (solid) o.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({1.0f, 1.0f, 1.0f}));
}

}  // namespace

namespace {

// The race flag changes nothing in what is built here; it is only handed on to PlaceCarAtStart.
void buildGround(engine::Scene& scene, bool race) {
    {
        // Scene data of a drift ground: the drift handling, as a start-up with forced drift sets it.
        Config.MODE_DRIFT = true;
        engine::Scene::Batch batch(scene);
        scene.createObject("Sun").addComponent<engine::render::SceneLighting>();

        engine::Object& ground = scene.createObject("Ground");
        ground.setStatic(true);
        // The collider is 2 m thick, so with its centre at -1 the top lies at y 0, the height the
        // rest of the scene is placed from.
        ground.transform().setPosition({0.0f, -1.0f, 0.0f});
        ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({4000.0f, 2.0f, 4000.0f}));
        engine::Object& floor = scene.createObject("Asphalt");
        floor.setStatic(true);
        // A millimetre above the collider's top; the lane marks reach y 0.02 and so show above it.
        floor.transform().setPosition({0.0f, 0.001f, 0.0f});
        floor.addComponent<MeshRenderer>(engine::render::Mesh::plane(1200.0f, 24), Material::create({0.32f, 0.33f, 0.35f, 1.0f}));
        // Lane marks up the straight and round the corner at z 120 (a right-hander onto +x).
        for (int i = 0; i < 12; ++i) {
            // Centres run from z 5 to z 115, each mark 4 m long with 6 m gaps; the last ends at z
            // 117, just short of the corner.
            box(scene, "Mark", {0.0f, 0.01f, 5.0f + 10.0f * i}, {0.2f, 0.02f, 4.0f}, {0.95f, 0.95f, 0.9f, 1.0f}, false);
        }
        for (int i = 0; i < 8; ++i) {
            // The angle is in radians, from 0 to 1.4, on a circle of radius 28 around x 14, z 120.
            // The first cone stands at (-14, 120) and the last at about (9.2, 147.6), nearly a
            // full quarter turn. They have no collider, so a car drives through them.
            const float a = 0.2f * static_cast<float>(i);
            box(scene, "Cone", {-14.0f + 28.0f * (1.0f - std::cos(a)), 0.4f, 120.0f + 28.0f * std::sin(a)},
                {0.4f, 0.8f, 0.4f}, {1.0f, 0.45f, 0.05f, 1.0f}, false);
        }
        box(scene, "Wall", CarTestGround::kWallCentre, {60.0f, 3.0f, 2.0f}, {0.7f, 0.65f, 0.6f, 1.0f}, true,
            Layers::kObstacle);

        buildChaseCamera(scene);
        buildSkidMarks(scene);

        buildDriftHud(scene);

        // The controls layer and the touch controls it places.
        engine::Object& controls = scene.createObject(std::string(ManageGUI::kObjectName));
        controls.addComponent<ManageGUI>();
        scene.createObject("Missions").addComponent<PlaceCarAtStart>().race = race;
        buildTouchControls(scene, controls);

        // A Config.CAR outside 1 to kPoliceCarCount gives car 1.
        engine::Object& car = buildPoliceCar(scene, Config.CAR, {0.0f, 0.05f, 0.0f});
        // buildPoliceCar names the car after its asset and number; without this new name
        // PlaceCarAtStart would not find it.
        car.setName(CameraMove::kTargetName);
    }
}

}  // namespace

void registerCarTestGround(engine::Engine& engine) {
    // The ten cars side by side, for a look at their shapes.
    engine.scenes().add(CarTestGround::kLineupScene, [](engine::Scene& scene) {
        engine::Scene::Batch batch(scene);
        scene.createObject("Sun").addComponent<engine::render::SceneLighting>();
        engine::Object& ground = scene.createObject("Ground");
        ground.setStatic(true);
        ground.transform().setPosition({0.0f, -1.0f, 0.0f});
        ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({400.0f, 2.0f, 400.0f}));
        scene.createObject("Asphalt").addComponent<MeshRenderer>(engine::render::Mesh::plane(300.0f, 4),
                                                                 Material::create({0.32f, 0.33f, 0.35f, 1.0f}));
        for (int n = 1; n <= kPoliceCarCount; ++n) {
            // Five cars to a row, 6 m apart, rows 9 m apart: car 7 gets row 1, col 1 and stands at
            // x -6, z 9.
            const int row = (n - 1) / 5, col = (n - 1) % 5;
            buildPoliceCar(scene, n, {-12.0f + 6.0f * col, 0.05f, 9.0f * row}, 30.0f);
        }
        // Behind them the traffic's models, one of each, and three more police cars: twenty in all.
        const int models = static_cast<int>(trafficCarAssets().size());
        // The row follows the asset list, growing towards +x from -18, so a new model needs no
        // change here; the total of twenty holds for seven models.
        for (int k = 0; k < models; ++k) {
            engine::Object& t = buildTrafficCar(scene, k, k);
            t.transform().setPosition({-18.0f + 6.0f * k, 0.05f, 19.0f});
            t.transform().setEulerAngles({0.0f, 30.0f, 0.0f});
        }
        // Picks cars 1, 5 and 9.
        for (int k = 0; k < 3; ++k) buildPoliceCar(scene, 1 + 4 * k, {-6.0f + 6.0f * k, 0.05f, 28.0f}, 30.0f);
        engine::Object& cam = scene.createObject("Lineup Camera");
        cam.addComponent<engine::render::Camera>();
        cam.transform().setPosition({-4.0f, 7.0f, -14.0f});
        cam.transform().lookAt({0.0f, 0.5f, 5.0f});
    });
    // Three cars of different builds up close: a saloon, a coupe and the van.
    engine.scenes().add(CarTestGround::kCloseUpScene, [](engine::Scene& scene) {
        engine::Scene::Batch batch(scene);
        scene.createObject("Sun").addComponent<engine::render::SceneLighting>();
        engine::Object& ground = scene.createObject("Ground");
        ground.setStatic(true);
        ground.transform().setPosition({0.0f, -1.0f, 0.0f});
        ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({400.0f, 2.0f, 400.0f}));
        scene.createObject("Asphalt").addComponent<MeshRenderer>(engine::render::Mesh::plane(300.0f, 4),
                                                                 Material::create({0.32f, 0.33f, 0.35f, 1.0f}));
        const int cars[3] = {3, 10, 9};
        for (int k = 0; k < 3; ++k) buildPoliceCar(scene, cars[k], {-3.4f + 3.4f * k, 0.05f, 0.0f}, 145.0f);
        engine::Object& cam = scene.createObject("CloseUp Camera");
        auto& c = cam.addComponent<engine::render::Camera>();
        c.fieldOfView = 40.0f;
        c.nearClip = 0.1f;
        // Six comma-separated numbers, the camera's position and then the point it looks at:
        // "1.5,2.3,-9.5,0,0.75,0" gives the same view as the default below. The values are used
        // only when all six were read, since the variables start out unset.
        if (const char* v = std::getenv("CLOSEUP_CAM")) {
            float x, y, z, tx, ty, tz;
            if (std::sscanf(v, "%f,%f,%f,%f,%f,%f", &x, &y, &z, &tx, &ty, &tz) == 6) {
                cam.transform().setPosition({x, y, z});
                cam.transform().lookAt({tx, ty, tz});
            }
        } else {
            cam.transform().setPosition({1.5f, 2.3f, -9.5f});
            cam.transform().lookAt({0.0f, 0.75f, 0.0f});
        }
    });
    engine.scenes().add(CarTestGround::kScene, [](engine::Scene& scene) { buildGround(scene, false); });
    engine.scenes().add(CarTestGround::kTrafficCrashScene, [](engine::Scene& scene) {
        buildGround(scene, false);
        // A saloon, side on: its bonnet's smoke and its shoved rear tyres face the chase camera.
        engine::Object& car = buildTrafficCar(scene, 0, 0);
        car.transform().setPosition(CarTestGround::kTrafficCarAt);
        // Turned a quarter about the vertical, so it stands across the path of the player, who
        // starts at the origin heading +z.
        car.transform().setEulerAngles({0.0f, -90.0f, 0.0f});
        car.addComponent<NearTrafficAtStart>();
    });
    engine.scenes().add(CarTestGround::kRaceScene, [](engine::Scene& scene) { buildGround(scene, true); });
}

// The test scenes call the car builders directly instead of going through the asset names
// registered here, and the HUD needs no entry because buildGround makes it.
void registerCarContent(engine::Engine& engine) {
    registerPoliceCars(engine);
    registerTrafficCars(engine);
    registerCarTestGround(engine);
}

}  // namespace content
