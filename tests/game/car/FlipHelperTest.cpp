#include "game/car/FlipHelper.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::quat::euler;

class FlipHelperTest : public testing::Test {
protected:
    void SetUp() override {
        Config = ConfigState{};
        Config.Step = ConfigState::stepInGame;
        eng.scenes().add("FreeFlight", [](engine::Scene& s) { s.createObject("Player").addComponent<FlipHelper>(); });
        eng.scenes().load("FreeFlight");
        car = eng.scene()->find("Player");
    }
    void TearDown() override { Config = ConfigState{}; }

    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50.0 + 0.5); ++i) eng.frame(0.02);
    }

    engine::Engine eng;
    engine::Object* car = nullptr;
};

}  // namespace

// A car on its roof or on its side while driving is put 2 units up on its wheels, heading kept,
// once it has been down for more than 1.5 s; an upright or merely tilted car is left alone.
TEST_F(FlipHelperTest, CarUpsideDownIsRightedAfterItsTimeWithItsHeading) {
    struct Case {
        glm::vec3 euler;
        bool righted;
        float heading;
    };
    const std::vector<Case> cases = {
        {{0.0f, 30.0f, 180.0f}, true, 30.0f},   // on its roof
        {{180.0f, 0.0f, 0.0f}, true, 180.0f},   // on its roof after a somersault: the nose now faces back
        {{0.0f, 300.0f, 90.0f}, true, 300.0f},  // on its side, up axis level
        {{-90.0f, 45.0f, 0.0f}, true, 45.0f},   // standing on its tail: back down the way it was going
        {{0.0f, 120.0f, 60.0f}, false, 0.0f},   // steeply tilted but still up
        {{0.0f, 10.0f, 0.0f}, false, 0.0f},
    };
    for (const Case& c : cases) {
        eng.frame(0.02);  // a frame upright: the clock starts from here
        car->transform().setPositionAndRotation({5.0f, 1.0f, -7.0f}, euler(c.euler));
        run(1.4);
        EXPECT_EQ(car->transform().position().y, 1.0f) << "too early " << c.euler.x << "," << c.euler.z;
        run(0.2);
        const engine::Transform& t = car->transform();
        if (!c.righted) {
            EXPECT_EQ(t.position(), glm::vec3(5.0f, 1.0f, -7.0f));
            continue;
        }
        EXPECT_EQ(t.position(), glm::vec3(5.0f, 3.0f, -7.0f)) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_NEAR(t.up().y, 1.0f, 1e-5f);
        EXPECT_NEAR(engine::mathf::deltaAngle(FlipHelper::Heading(t.rotation()), c.heading), 0.0f, 1e-2f)
            << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        car->transform().setRotation(engine::quat::identity());
    }
}

// Time away from driving (paused, a result screen) does not count: the car lying on its roof
// through a pause gets its full 1.5 s once driving resumes, and nothing happens meanwhile.
TEST_F(FlipHelperTest, OnlyDrivingTimeCounts) {
    eng.frame(0.02);
    car->transform().setPositionAndRotation({0.0f, 1.0f, 0.0f}, euler(0.0f, 0.0f, 180.0f));
    Config.Step = ConfigState::stepPause;
    run(5.0);
    EXPECT_EQ(car->transform().position().y, 1.0f);
    Config.Step = ConfigState::stepInGame;
    run(1.0);
    EXPECT_EQ(car->transform().position().y, 1.0f);
    run(0.6);
    EXPECT_EQ(car->transform().position().y, 3.0f);
}
