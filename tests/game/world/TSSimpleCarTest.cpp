// The traffic car's driver: its speed rules, the imposter's ground following, the crash threshold
// and the form switch, on a packaged traffic car standing on flat ground with no spawner around.
#include "content/cars/TrafficCars.h"
#include "game/world/TSSimpleCar.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/base/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/TrafficAI.h"
#include "engine/vehicle/VehicleEffects.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <functional>
#include <string>

namespace {

// Builds a fresh engine with physics, a flat road and one traffic car, so a test can feed the
// driver by hand and read its fields back.
struct CarGround {
    engine::Engine eng;
    engine::LogSink sink;
    // These three point into the scene held by eng and own nothing, so they must not be used after
    // the fixture is gone.
    engine::Object* car = nullptr;
    TSSimpleCar* driver = nullptr;
    engine::physics::RigidBody* body = nullptr;

    explicit CarGround(float y = 0.0f) {
        // setLogSink hands back the sink it replaces. It is kept for the destructor, so the
        // silence does not outlast the fixture and reach other tests.
        sink = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
        engine::physics::installPhysics(eng);
        eng.scenes().add("Ground", [](engine::Scene& scene) {
            engine::Object& ground = scene.createObject("Ground");
            // The box is 2 high and centred at -1, which puts its top at y = 0. The heights
            // checked in the tests are therefore heights above the road.
            ground.transform().setPosition({0.0f, -1.0f, 0.0f});
            ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({4000.0f, 2.0f, 4000.0f}));
        });
        eng.scenes().load("Ground");
        eng.frame(0.02);
        car = &content::buildTrafficCar(*eng.scene(), 0, 0);
        // y is the starting height over the road: 0 stands the car on it, a positive value drops
        // it from above.
        car->transform().setPosition({0.0f, y, 0.0f});
        driver = car->getComponent<TSSimpleCar>();
        body = car->getComponent<engine::physics::RigidBody>();
    }
    ~CarGround() { engine::setLogSink(sink); }
    // The AI's inputs held for a while: steering, brake, throttle.
    void drive(float seconds, float steer, float brake, float throttle) {
        // Runs 50 steps for each second, so 12 s is 600 steps and 0.02 s is a single one. The
        // inputs are handed over before each frame, so that frame moves the car with them.
        for (int i = 0; i < static_cast<int>(seconds * 50.0f); ++i) {
            driver->OnAIUpdate(steer, brake, throttle, false, 0.02f);
            eng.frame(0.02);
        }
    }
};

struct Case {
    const char* name;
    std::function<void(CarGround&)> check;
};

TEST(TSSimpleCar, EdgeCases) {
    const Case cases[] = {
        {"a lane without limit: 13 x 1.53 = 19.89 at most",
         [](CarGround& g) {
             g.drive(12.0f, 0.0f, 0.0f, 1.0f);
             EXPECT_FLOAT_EQ(g.driver->currentMaxSpeed, 19.89f);
             EXPECT_NEAR(g.driver->mySpeed, 19.89f, 1e-3f) << "reached in 12 s from half of it";
             EXPECT_LE(g.driver->vitesseXZ_imposter, 19.89f);
         }},
        {"steering 0.4 slows the imposter to 0.2 x, 0.1 to 0.8 x; braking to 0",
         [](CarGround& g) {
             // The expected factors fit 1 - 2 x |steer| with a floor of 0.2: 0.4 gives 0.2, -0.1
             // gives 0.8 with the sign dropped, and 1.0 would give -1 but stops at 0.2.
             const float top = g.driver->currentMaxSpeed;
             EXPECT_FLOAT_EQ(g.driver->imposterGoal(0.4f), 0.2f * top);
             EXPECT_FLOAT_EQ(g.driver->imposterGoal(-0.1f), 0.8f * top);
             EXPECT_FLOAT_EQ(g.driver->imposterGoal(1.0f), 0.2f * top) << "never below a fifth";
             EXPECT_FLOAT_EQ(g.driver->imposterGoal(0.0f), top);
             // imposterGoal takes only the steering, so the brake has to reach it through
             // OnAIUpdate first. Half brake is already enough to bring the goal to 0.
             g.drive(0.1f, 0.0f, 0.5f, 0.0f);
             EXPECT_FLOAT_EQ(g.driver->imposterGoal(0.0f), 0.0f);
         }},
        {"a crash at exactly 10 does not crash the car; above it does",
         [](CarGround& g) {
             engine::Collision hit;
             // All three hits go to the same driver, so the one that crashes it must come last.
             // The middle hit is far above the threshold, which leaves the tag as the only reason
             // for it to be ignored.
             hit.otherTag = "Player";
             hit.relativeSpeed = 10.0f;
             g.driver->onCollisionEnter(hit);
             EXPECT_FALSE(g.driver->crashed);
             hit.otherTag = "Untagged";
             hit.relativeSpeed = 40.0f;
             g.driver->onCollisionEnter(hit);
             EXPECT_FALSE(g.driver->crashed) << "only the player crashes traffic";
             hit.otherTag = "Player";
             hit.relativeSpeed = 10.01f;
             g.driver->onCollisionEnter(hit);
             EXPECT_TRUE(g.driver->crashed);
             EXPECT_TRUE(g.driver->ai->crashed());
             EXPECT_FALSE(g.driver->superSimplePhysics) << "a crashed imposter becomes real";
             EXPECT_TRUE(g.driver->crashedSmokes->emit);
         }},
        {"the bang is quiet just over 10 and full from 25; the smoke starts as a cloud",
         [](CarGround& g) {
             engine::Collision hit;
             hit.otherTag = "Player";
             // 10.5 lies 0.5 into the 15 wide span from 10 to 25, a thirtieth of the way, so the
             // volume may differ from the quiet one by no more than 0.05.
             hit.relativeSpeed = 10.5f;
             g.driver->onCollisionEnter(hit);
             const float nudge = g.driver->crashedSound->volume;
             EXPECT_NEAR(nudge, g.driver->crashQuietVolume, 0.05f);
             EXPECT_GE(g.driver->crashedSmokes->particleCount(), g.driver->crashSmokeBurst) << "a cloud at once";
             hit.relativeSpeed = 40.0f;
             g.driver->onCollisionEnter(hit);
             EXPECT_FLOAT_EQ(g.driver->crashedSound->volume, nudge) << "a wreck hit again does not bang again";

             // The first car is wrecked and keeps its volume, so the full bang needs an uncrashed
             // car. It stands 8 units aside to keep clear of the first.
             engine::Object& other = content::buildTrafficCar(*g.eng.scene(), 1, 0);
             other.transform().setPosition({8.0f, 0.0f, 0.0f});
             g.eng.frame(0.02);
             auto* second = other.getComponent<TSSimpleCar>();
             hit.relativeSpeed = 25.0f;
             second->onCollisionEnter(hit);
             EXPECT_FLOAT_EQ(second->crashedSound->volume, 1.0f);
         }},
        {"at rest on flat ground one unit below the probe, the vertical velocity is 0",
         [](CarGround& g) {
             g.drive(3.0f, 0.0f, 1.0f, 0.0f);
             EXPECT_FLOAT_EQ(g.driver->groundDistance, 1.0f);
             EXPECT_FLOAT_EQ(g.driver->currentSpeed_imposter.y, 0.0f);
             EXPECT_FLOAT_EQ(g.car->transform().position().y, 0.0f);
             EXPECT_FLOAT_EQ(g.driver->mySpeed, 0.0f);
         }},
        {"real form: 45 degrees of lock, torque on the back wheels up to the top speed, full brake when crashed",
         [](CarGround& g) {
             // The wheel values below belong to the real form, so the switch comes first. Half
             // steering then gives 0.5 x 45 = 22.5 degrees.
             g.driver->MakeItReal(true);
             g.driver->OnAIUpdate(0.5f, 0.25f, 1.0f, false, 0.02f);
             EXPECT_FLOAT_EQ(g.driver->FrontWheels[0].steerAngle, 22.5f);
             EXPECT_FLOAT_EQ(g.driver->FrontWheels[0].brakeTorque, 0.25f * g.driver->brakeTorque);
             EXPECT_FLOAT_EQ(g.driver->BackWheels[0].motorTorque, g.driver->EngineTorque);
             g.driver->OnAIUpdate(2.0f, 0.0f, -1.0f, false, 0.02f);
             EXPECT_FLOAT_EQ(g.driver->FrontWheels[1].steerAngle, 45.0f) << "steering clamped";
             EXPECT_FLOAT_EQ(g.driver->BackWheels[1].motorTorque, 0.0f) << "no negative torque";
             // The speed is written directly because no frame runs in this case. Reaching the
             // limit exactly must already cut the torque.
             g.driver->mySpeed = g.driver->currentMaxSpeed;
             g.driver->OnAIUpdate(0.0f, 0.0f, 1.0f, false, 0.02f);
             EXPECT_FLOAT_EQ(g.driver->BackWheels[0].motorTorque, 0.0f) << "at the top speed";
             g.driver->GoingCrash();
             // Steering and throttle are given and the brake is 0, yet the wreck must hold its
             // wheels straight, brake fully and get no torque.
             g.driver->OnAIUpdate(0.7f, 0.0f, 1.0f, false, 0.02f);
             EXPECT_FLOAT_EQ(g.driver->FrontWheels[0].steerAngle, 0.0f);
             EXPECT_FLOAT_EQ(g.driver->BackWheels[0].brakeTorque, g.driver->brakeTorque);
             EXPECT_FLOAT_EQ(g.driver->BackWheels[0].motorTorque, 0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine and car, since a crash or a form switch would otherwise
        // carry over into the next case.
        CarGround g;
        c.check(g);
    }
}

TEST(TSSimpleCar, ImposterSettlesOnTheGroundFromAbove) {
    CarGround g(0.6f);
    // Starts above the drop height of 0.6, so the first sample replaces it. Sampling after every
    // step catches a dip that the final height would hide.
    float lowest = 1.0f;
    for (int i = 0; i < 150; ++i) {
        g.drive(0.02f, 0.0f, 1.0f, 0.0f);
        lowest = std::min(lowest, g.car->transform().position().y);
    }
    EXPECT_NEAR(g.car->transform().position().y, 0.0f, 0.02f);
    EXPECT_GT(lowest, -0.05f) << "does not sink through the road between probes";
}

TEST(TSSimpleCar, TheFormSwitchKeepsTheSpeedBothWays) {
    CarGround g;
    g.drive(4.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(g.driver->superSimplePhysics);
    const float imposterSpeed = g.driver->vitesseXZ_imposter;
    // The checks below compare against this speed, and a standing car would meet the closeness
    // ones without proving that any speed was carried over.
    ASSERT_GT(imposterSpeed, 10.0f) << "the imposter travels";
    const glm::vec3 heading = g.car->transform().forward();
    g.driver->OnCloserRange();
    EXPECT_FALSE(g.driver->superSimplePhysics);
    EXPECT_FALSE(g.body->isKinematic);
    EXPECT_TRUE(g.car->getComponent<engine::vehicle::WheeledVehicle>()->enabled());
    EXPECT_TRUE(g.driver->RealCar->activeSelf());
    EXPECT_FALSE(g.driver->ImposterCar->activeSelf());
    // No frame runs between the switch and these checks, so OnCloserRange itself must have given
    // the body its velocity. With equal lengths, a dot product above 0.99 of the speed keeps the
    // direction within about 8 degrees of the heading.
    EXPECT_NEAR(glm::length(g.body->velocity()), imposterSpeed, 0.05f);
    EXPECT_GT(glm::dot(g.body->velocity(), heading), 0.99f * imposterSpeed) << "along its heading";

    g.drive(1.0f, 0.0f, 0.0f, 0.3f);
    // Taken before OnFarRange, which makes the body kinematic. The imposter must then take over
    // this speed at once, again without a frame in between.
    const float realSpeed = glm::length(g.body->velocity());
    EXPECT_GT(realSpeed, 0.8f * imposterSpeed) << "the real car drives on";
    g.driver->OnFarRange();
    EXPECT_TRUE(g.driver->superSimplePhysics);
    EXPECT_TRUE(g.body->isKinematic);
    EXPECT_FALSE(g.car->getComponent<engine::vehicle::WheeledVehicle>()->enabled()) << "no wheels far away";
    EXPECT_NEAR(g.driver->vitesseXZ_imposter, realSpeed, 0.05f);
}

// Shoved sideways, the near form's rear tyres smoke grey and mark the road; far off, where its wheels
// are off the simulation, the same car neither smokes nor marks.
TEST(TSSimpleCar, ASlidingNearCarSmokesGreyAndItsImposterNever) {
    CarGround g;
    g.driver->MakeItReal(true);
    g.drive(0.5f, 0.0f, 0.0f, 0.0f);
    auto* fx = g.car->getComponent<engine::vehicle::VehicleEffects>();
    ASSERT_NE(fx, nullptr);
    const auto& wheels = g.car->getComponent<engine::vehicle::WheeledVehicle>()->def.wheels;
    // Counts the wheels not marked front whose emitter is emitting. A missing emitter counts as
    // not smoking.
    auto rearSmoking = [&] {
        int n = 0;
        for (size_t i = 0; i < wheels.size(); ++i) {
            const engine::render::ParticleEmitter* e = fx->smokeEmitter(static_cast<int>(i), 0);
            if (!wheels[i].front && e && e->emit) ++n;
        }
        return n;
    };
    EXPECT_EQ(rearSmoking(), 0) << "at rest";
    // The whole velocity points to the car's right, so the tyres slip sideways without any
    // throttle or brake from the test.
    g.body->setVelocity(g.car->transform().right() * 9.0f);
    for (int i = 0; i < 5; ++i) g.eng.frame(0.02);
    // Stops the test here on failure, because the loop below reads the emitters without a null
    // check.
    ASSERT_EQ(rearSmoking(), 2) << "both rear tyres slide";
    for (size_t i = 0; i < wheels.size(); ++i) {
        if (wheels[i].front) continue;
        const glm::vec4 c = fx->smokeEmitter(static_cast<int>(i), 0)->startColor;
        // Grey means nearly equal red, green and blue. Blue may stray from green by 0.04, twice
        // the gap allowed between red and green, which leaves room for a faint tint.
        EXPECT_NEAR(c.x, c.y, 0.02f) << "grey";
        EXPECT_NEAR(c.y, c.z, 0.04f) << "grey";
    }
    g.driver->OnFarRange();
    g.eng.frame(0.02);
    EXPECT_EQ(rearSmoking(), 0) << "the imposter leaves nothing behind";
}

}  // namespace
