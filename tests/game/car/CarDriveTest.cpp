#include "tests/game/car/CarSceneFixture.h"

#include "game/car/FlipHelper.h"
#include "game/core/SettingsKeys.h"

#include "engine/physics/Collider.h"

#include "engine/base/Mathf.h"

#include <cmath>

namespace {

using test::CarScene;

// The scripted drive on the test ground's corner: the handbrake flick starts a drift, the gauge
// fills and points score with a rising multiplier, lifting off banks the drift, and the free-ride
// coins are floor(points x 0.1), in Config and in the store at once.
TEST(CarDrive, ScriptedDriftScoresBanksAndPaysCoinsIntoTheStore) {
    CarScene s(test::kDriftScript);
    EXPECT_EQ(Config.Step, ConfigState::stepInGame) << "the first throttle starts the drive";
    ASSERT_TRUE(s.runUntil([&] { return s.physics->isDriftScoring; }, 8.0)) << "no scoring drift";
    int maxFactor = 0;
    float seenPoints = 0.0f;
    ASSERT_TRUE(s.runUntil(
        [&] {
            maxFactor = std::max(maxFactor, s.physics->driftFactor);
            seenPoints = std::max(seenPoints, s.physics->driftPoint);
            return s.physics->driftPointTotal > 0;
        },
        10.0))
        << "the drift was never banked";
    EXPECT_GE(maxFactor, 2);
    const int points = s.physics->driftPointTotal;
    EXPECT_EQ(points, static_cast<int>(std::nearbyint(seenPoints)));
    EXPECT_FALSE(s.physics->isDrifting);
    EXPECT_EQ(s.physics->delayDrift, 0.0f);
    const int coins = points / 10;
    EXPECT_GT(coins, 0);
    EXPECT_EQ(Config.COINS, coins);
    EXPECT_EQ(SettingsKeys::coins.read(s.eng.store()), coins) << "stored at the moment of the gain";
    // The roll-up then shows the new total.
    s.run(2.5);
    EXPECT_EQ(s.hud->ShownCoins(), static_cast<float>(coins));
}

// A hit mid-drift fails it: no coins, the bad end, and a second of cool-down in which no drift
// starts. What the car hits decides: DriftOK and RigidKine objects never fail a drift, a traffic
// car does and is made pushable, a body-less prop tagged as traffic fails it without a switch.
TEST(CarDrive, CollisionMidDriftFailsItWithNoCoinsByWhatIsHit) {
    struct Case {
        const char* tag;
        bool withBody;
        bool fails;
    };
    const Case cases[] = {
        {"Untagged", false, true},
        {"DriftOK", false, false},
        {"RigidKine", true, false},
        {"TrafficCar", true, true},
        {"TrafficCar", false, true},
    };
    for (const Case& c : cases) {
        CarScene s(test::kDriftScript);
        ASSERT_TRUE(s.runUntil([&] { return s.physics->isDriftScoring && s.physics->driftPoint > 50.0f; }, 9.0)) << c.tag;
        // Something stands right in the sliding car's path.
        const glm::vec3 v = s.body->velocity();
        // A block the car cannot ride up onto: a flip would land it on the (untagged) ground.
        const glm::vec3 at = s.car->transform().position() + glm::normalize(v) * 5.0f + glm::vec3(0, 2, 0);
        engine::Object& o = s.eng.scene()->createObject("Obstacle");
        o.setTag(c.tag);
        o.transform().setPosition(at);
        engine::physics::RigidBody* rb = nullptr;
        if (c.withBody) {
            rb = &o.addComponent<engine::physics::RigidBody>();
            rb->mass = 800.0f;
            rb->isKinematic = true;
        }
        o.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({4.0f, 4.0f, 4.0f}));
        const int failedBefore = s.events("drift_failed");
        s.run(0.6);
        EXPECT_EQ(s.events("drift_failed") > failedBefore, c.fails) << c.tag;
        if (rb) {
            EXPECT_FALSE(rb->isKinematic) << c.tag << ": the hit body can be pushed";
        }
        if (c.fails) {
            // The lost points are never paid, and no drift starts in the cool-down.
            EXPECT_EQ(s.physics->driftPoint, 0.0f) << c.tag;
            EXPECT_FALSE(s.physics->isDrifting) << c.tag;
            EXPECT_GT(s.physics->waitDriftFailed, 0.0f) << c.tag;
            EXPECT_EQ(Config.COINS, 0) << c.tag;
            EXPECT_EQ(SettingsKeys::coins.read(s.eng.store()), 0) << c.tag;
            EXPECT_EQ(s.events("drift"), 0) << c.tag;
        } else {
            EXPECT_GT(s.physics->driftPoint, 50.0f) << c.tag << ": the drift goes on";
        }
    }
}

// Wrong way in a running mission: the sign after 1.5 s of continuous reports, no points while it
// shows, and 3 s later the car is put back facing the node, 1 unit up and standing still.
TEST(CarDrive, WrongWayInARunningMissionShowsThenPutsTheCarBackStill) {
    CarScene s("0.0 key Up down\n");
    s.run(3.0);
    Config.MissionStep = ConfigState::mstepInGame;
    const glm::vec3 node{-200.0f, 0.0f, 0.0f};
    auto report = [&] { s.physics->UpdateWrongWay(true, node); };
    for (int i = 0; i < 60 * 14 / 10; ++i) {
        report();
        s.eng.frame(1.0 / 60.0);
    }
    EXPECT_FALSE(s.physics->isWrongWay) << "before 1.5 s";
    for (int i = 0; i < 12; ++i) {
        report();
        s.eng.frame(1.0 / 60.0);
    }
    EXPECT_TRUE(s.physics->isWrongWay);
    float yBefore = 0.0f;
    glm::vec3 toNode{0.0f};
    bool reset = false;
    for (int i = 0; i < 60 * 4 && !reset; ++i) {
        yBefore = s.car->transform().position().y;
        toNode = node - s.car->transform().position();
        toNode.y = 0.0f;
        report();
        s.eng.frame(1.0 / 60.0);
        reset = s.events("wrong_way_reset") > 0;
    }
    ASSERT_TRUE(reset);
    EXPECT_FALSE(s.physics->isWrongWay);
    EXPECT_NEAR(s.car->transform().position().y, yBefore + 1.0f, 0.05f);
    EXPECT_LT(glm::length(s.body->velocity()), 1e-3f) << "a put-back car keeps no speed";
    EXPECT_LT(glm::length(s.body->angularVelocity()), 1e-3f);
    const glm::vec3 f = s.car->transform().forward();
    EXPECT_GT(glm::dot(f, glm::normalize(toNode)), 0.999f) << "faces the node, level";
}

TEST(CarDrive, WrongWayOutsideAMissionNeverShows) {
    CarScene s;
    Config.MissionStep = ConfigState::mstepNone;
    for (int i = 0; i < 60 * 6; ++i) {
        s.physics->UpdateWrongWay(true, {0, 0, 50});
        s.eng.frame(1.0 / 60.0);
    }
    EXPECT_FALSE(s.physics->isWrongWay);
    EXPECT_EQ(s.events("wrong_way_reset"), 0);
}

}  // namespace

// A police car thrown onto its roof (or its side) on the test ground, with the physics running,
// stays down while the flip time runs, is then put back on its wheels with its heading and comes
// to rest upright where it was; the drive goes on.
TEST(CarDrive, CarOnItsRoofOrSideIsPutBackOnItsWheels) {
    struct Case {
        const char* name;
        glm::vec3 euler;  // the pose it is dropped in
        float heading;    // what it should face once righted
    };
    const Case cases[] = {
        {"roof", {0.0f, 40.0f, 180.0f}, 40.0f},
        {"side", {0.0f, -70.0f, 90.0f}, 290.0f},
    };
    for (const Case& c : cases) {
        CarScene s("0.0 key Up down\n0.4 key Up up\n");
        s.run(1.0);
        ASSERT_EQ(Config.Step, ConfigState::stepInGame) << c.name;
        const glm::vec3 spot(20.0f, 1.2f, 30.0f);
        s.car->transform().setPositionAndRotation(spot, engine::quat::euler(c.euler));
        s.body->setVelocity(glm::vec3(0.0f));
        s.body->setAngularVelocity(glm::vec3(0.0f));
        auto upY = [&] { return (s.car->transform().rotation() * glm::vec3(0, 1, 0)).y; };
        s.run(1.2);
        EXPECT_LT(upY(), 0.5f) << c.name << ": still down before its time";
        ASSERT_TRUE(s.runUntil([&] { return upY() > 0.99f; }, 2.0)) << c.name << ": never righted";
        s.run(3.0);  // dropped from 2 m above where it lay, it bounces once and settles on its wheels
        EXPECT_GT(upY(), 0.98f) << c.name;
        EXPECT_NEAR(engine::mathf::deltaAngle(FlipHelper::Heading(s.car->transform().rotation()), c.heading), 0.0f, 6.0f)
            << c.name;
        const glm::vec3 p = s.car->transform().position();
        EXPECT_LT(glm::length(glm::vec2(p.x - spot.x, p.z - spot.z)), 2.0f) << c.name;
        EXPECT_LT(p.y, spot.y + 0.5f) << c.name << ": resting on the ground";
        EXPECT_LT(glm::length(s.body->velocity()), 0.3f) << c.name << ": at rest";
        EXPECT_EQ(Config.Step, ConfigState::stepInGame) << c.name;
    }
}
