// The test police car on a flat ground in a headless engine, and the scripted drivers the vehicle
// tests (and the determinism run) use: a speed holder and a drift pilot that flicks the handbrake,
// then holds the slide with throttle and counter-steer, then lets go.
#pragma once

#include "../physics/PhysicsFixture.h"
#include "content/TestCar.h"
#include "engine/base/Mathf.h"
#include "engine/vehicle/VehiclePresets.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace testveh {

using engine::vehicle::WheeledVehicle;

struct VehicleRig : testphys::PhysicsFixture {
    engine::Object* car = nullptr;
    WheeledVehicle* vehicle = nullptr;
    float time = 0.0f;

    explicit VehicleRig(engine::vehicle::VehiclePreset preset = engine::vehicle::VehiclePreset::Drift,
                        glm::vec3 start = {0.0f, 0.05f, 0.0f}, bool flatGround = true,
                        const std::function<void(engine::Object&)>& dress = {}) {
        if (flatGround) {
            engine::Object& g = addStatic("Ground", engine::physics::ColliderDef::box({3000, 2, 3000}), {0, -1, 0});
            g.setTag("Road");
        }
        {
            // Extra components join the car's build, so the controller sees them when it is created.
            engine::Scene::Batch batch(scene());
            car = &content::buildTestCar(scene(), start, 0.0f, preset);
            if (dress) dress(*car);
        }
        vehicle = car->getComponent<WheeledVehicle>();
    }
    glm::vec3 position() const { return car->transform().position(); }
    float headingDeg() const {
        glm::vec3 f = car->transform().forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    // Calls driver(vehicle, t) before every physics step, then steps; stops early when it returns false.
    void drive(float seconds, const std::function<bool(WheeledVehicle&, float)>& driver) {
        int steps = static_cast<int>(std::lround(seconds / 0.02f));
        for (int i = 0; i < steps; ++i) {
            if (!driver(*vehicle, time)) return;
            step();
            time += 0.02f;
        }
    }
};

// Throttle and brake that hold a target speed.
inline void holdSpeed(WheeledVehicle& v, float targetKmh) {
    float err = targetKmh - v.speedKmh();
    v.setThrottle(std::clamp(err * 0.15f, 0.0f, 1.0f));
    v.setBrake(err < -4.0f ? std::clamp(-err * 0.05f, 0.0f, 1.0f) : 0.0f);
}

struct DriftPilot {
    enum Phase { Accelerate,
                 Flick,
                 Hold,
                 LetGo };
    float flickKmh = 70.0f;
    float flickSeconds = 0.4f;
    float holdSeconds = 5.0f;
    float targetSlip = 0.55f;  // rad of body slip the pilot aims to hold
    Phase phase = Accelerate;
    float timer = 0.0f;

    void operator()(WheeledVehicle& v, float dt) {
        timer += dt;
        switch (phase) {
            case Accelerate:
                holdSpeed(v, flickKmh + 3.0f);
                v.setSteer(0.0f);
                if (v.speedKmh() >= flickKmh) next(Flick);
                break;
            case Flick:
                v.setThrottle(0.0f);
                v.setSteer(-1.0f);
                v.setHandbrake(1.0f);
                if (timer >= flickSeconds) next(Hold);
                break;
            case Hold: {
                v.setHandbrake(0.0f);
                float slip = v.bodySlipRad();
                // Steer into the slide in proportion to it; throttle keeps the rear turning.
                v.setSteer(std::clamp(-0.5f + 1.2f * (slip - targetSlip) + 0.6f * slip, -1.0f, 1.0f));
                v.setThrottle(std::clamp(0.75f + 2.5f * (targetSlip - slip), 0.2f, 1.0f));
                if (timer >= holdSeconds) next(LetGo);
                break;
            }
            case LetGo:
                v.setThrottle(0.0f);
                v.setSteer(0.0f);
                v.setHandbrake(0.0f);
                break;
        }
    }
    void next(Phase p) {
        phase = p;
        timer = 0.0f;
    }
};

}  // namespace testveh
