// The city's police cars at full throttle on a flat ground: they must get well past town speed.
// Their engines spin the rear up in first, and a gearbox that shifts on that spin alone and back
// down once it stops kept them at 35 km/h.
#include "content/cars/PoliceCars.h"
#include "game/car/CarPhysics.h"
#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <gtest/gtest.h>

namespace {

TEST(PoliceCarThrottle, EveryCarPassesEightyWithinTwelveSeconds) {
    for (int n : {1, 4, 7, 10}) {
        Config = ConfigState{};
        Config.MODE_DRIFT = true;
        engine::Engine eng;
        engine::physics::installPhysics(eng);
        eng.scenes().add("Flat", [n](engine::Scene& s) {
            engine::Object& ground = s.createObject("Ground");
            ground.transform().setPosition({0.0f, -1.0f, 0.0f});
            ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({3000.0f, 2.0f, 3000.0f}));
            content::buildPoliceCar(s, n, {0.0f, 0.1f, 0.0f});
        });
        eng.scenes().load("Flat");
        eng.frame(1.0 / 60.0);
        auto* v = eng.scene()->findObjectOfType<engine::vehicle::WheeledVehicle>();
        auto* car = eng.scene()->findObjectOfType<CarPhysics>();
        ASSERT_NE(v, nullptr) << n;
        ASSERT_NE(car, nullptr) << n;
        car->InputBreak(0.0f);
        for (int i = 0; i < 12 * 60; ++i) {
            car->InputMotor(1.0f);
            eng.frame(1.0 / 60.0);
        }
        EXPECT_GT(v->speedKmh(), 80.0f) << "car " << n;
    }
    Config = ConfigState{};
}

}  // namespace
