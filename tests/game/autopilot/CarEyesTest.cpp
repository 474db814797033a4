// Whether the autopilot may drive straight to a point: thrown off the road, it must pick a way
// back that no wall, rail or bank blocks, or it pushes against it for the rest of the drive.
#include "game/autopilot/CarEyes.h"

#include "game/core/Layers.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

// Flat ground 200 m across round the origin; a building's wall across x = 20 from z -10 to 10;
// a terrace 4 m high beyond z = 40; a second car at z = -60 leaning on a rail at its left.
TEST(CarEyes, TheWayIsClearOnlyWhereACarCanDrive) {
    engine::Engine eng;
    engine::physics::installPhysics(eng);
    eng.scenes().add("Yard", [](engine::Scene& s) {
        auto solid = [&](const char* name, int layer, glm::vec3 at, glm::vec3 size) {
            engine::Object& o = s.createObject(name);
            o.setLayer(layer);
            o.transform().setPosition(at);
            o.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box(size));
        };
        solid("Ground", Layers::kGround, {0.0f, -1.0f, 0.0f}, {200.0f, 2.0f, 200.0f});
        solid("Terrace", Layers::kGround, {0.0f, 2.0f, 70.0f}, {200.0f, 4.0f, 60.0f});
        solid("Wall", Layers::kLargeScenery, {20.0f, 4.0f, 0.0f}, {1.0f, 8.0f, 20.0f});
        solid("Rail", Layers::kSmallScenery, {-1.0f, 0.5f, -60.0f}, {0.2f, 1.0f, 4.0f});
        s.createObject("Car").transform().setPosition({0.0f, 0.5f, 0.0f});
        s.createObject("Leaning").transform().setPosition({0.0f, 0.5f, -60.0f});
    });
    eng.scenes().load("Yard");
    eng.frame(1.0 / 60.0);
    engine::Object* car = eng.scene()->find("Car");
    engine::Object* leaning = eng.scene()->find("Leaning");
    ASSERT_TRUE(car && leaning);
    const struct {
        const char* way;
        engine::Object* from;
        glm::vec3 to;
        bool clear;
    } cases[] = {
        {"along the open ground", car, {0.0f, 0.0f, -35.0f}, true},
        {"beside the wall, past its end", car, {30.0f, 0.0f, 25.0f}, true},
        {"through the wall", car, {40.0f, 0.0f, 0.0f}, false},
        {"up the terrace's face", car, {0.0f, 4.0f, 50.0f}, false},
        {"off the ground's edge", car, {0.0f, 0.0f, -130.0f}, false},
        {"away from the rail it leans on", leaning, {10.0f, 0.0f, -60.0f}, true},
        {"through the rail it leans on", leaning, {-10.0f, 0.0f, -60.0f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(CarEyes::clearWay(*c.from, c.to), c.clear) << c.way;
}

}  // namespace
