/*
 * Builds a drivable scene out of a flat slab, a distant wall and the test car, and puts two
 * components on the car. On a physics step one component writes the keyboard state into the car's
 * WheeledVehicle, and the other reads that vehicle's state back and emits it as a JSON line. The
 * two never refer to each other; the vehicle on their common object is all they share.
 */
#include "content/DriveTestScene.h"

#include "content/TestCar.h"
#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <cmath>

namespace content {
namespace {

using engine::Key;

// Keys to the controller: Up/W throttle, Down/S brake (reverse at a stop), Left/Right or A/D steer
// through the smoothed "Horizontal" axis, Space handbrake.
class KeyDriver : public engine::Component {
public:
    void onFixedUpdate() override {
        // Looked up on each step rather than stored; on an object without a vehicle the driver
        // does nothing.
        auto* v = object().getComponent<engine::vehicle::WheeledVehicle>();
        if (!v) return;
        const engine::Input& in = engine().input();
        // Keys give only 0 or 1, and all four inputs are written on each step, so releasing a key
        // takes its input back to 0. Throttle and brake held together are both passed on as 1.
        float throttle = (in.key(Key::Up) || in.key(Key::W)) ? 1.0f : 0.0f;
        float brake = (in.key(Key::Down) || in.key(Key::S)) ? 1.0f : 0.0f;
        v->setThrottle(throttle);
        v->setBrake(brake);
        v->setSteer(in.axis("Horizontal"));
        v->setHandbrake(in.key(Key::Space) ? 1.0f : 0.0f);
    }
};

// One "drive" line per physics step while the car moves or is driven.
class DriveLogger : public engine::Component {
public:
    // Nothing here tests speed or input: a line goes out on each step as long as the object has a
    // vehicle, also when the car stands still.
    void onFixedUpdate() override {
        auto* v = object().getComponent<engine::vehicle::WheeledVehicle>();
        if (!v) return;
        engine::JsonLine line;
        line.add("speed_kmh", v->speedKmh()).add("forward_mps", v->forwardSpeed());
        static const char* kNames[] = {"slip_fl", "slip_fr", "slip_rl", "slip_rr"};
        // The names are matched to wheels by index, so the vehicle's wheel list has to run front
        // left, front right, rear left, rear right. The bound of 4 keeps the index inside kNames;
        // a vehicle with fewer wheels just gets fewer slip fields.
        for (size_t i = 0; i < v->wheels().size() && i < 4; ++i) line.add(kNames[i], v->wheels()[i].contact.sidewaysSlip);
        const glm::vec3 p = transform().position();
        line.add("drift", v->driftStatus())
            .add("gear", v->gear())
            .add("rpm", v->rpm())
            .add("body_slip", v->bodySlipRad())
            .add("throttle", v->throttle())
            .add("steer", v->steer())
            .add("handbrake", v->handbrake())
            .add("x", p.x)
            .add("z", p.z)
            .add("up_y", transform().up().y);
        engine().emit("drive", line);
    }
};

}  // namespace

void registerDriveTestScene(engine::Engine& engine) {
    engine.scenes().add("DriveTest", [](engine::Scene& scene) {
        using namespace engine::physics;
        engine::Object& ground = scene.createObject("Ground");
        ground.setStatic(true);
        // The slab is 2 thick and centred at -1, so its top lies at y = 0. The wall below is 3
        // high and centred at 1.5, so it stands on that top.
        ground.transform().setPosition({0.0f, -1.0f, 0.0f});
        ground.addComponent<Collider>(ColliderDef::box({4000.0f, 2.0f, 4000.0f}));
        engine::Object& wall = scene.createObject("Wall");
        wall.setStatic(true);
        wall.transform().setPosition({0.0f, 1.5f, 1500.0f});
        wall.addComponent<Collider>(ColliderDef::box({200.0f, 3.0f, 2.0f}));
        engine::Object& car = buildTestCar(scene, {0.0f, 0.05f, 0.0f});
        car.addComponent<KeyDriver>();
        car.addComponent<DriveLogger>();
    });
}

}  // namespace content
