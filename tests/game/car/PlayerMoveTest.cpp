#include "tests/game/car/CarSceneFixture.h"

#include "game/car/GyroManage.h"

#include <cmath>
#include <vector>

namespace {

using test::CarScene;

// What each operation does in each phase: steering only while driving, view and lights also while
// waiting, the first throttle in Step 5 starts the drive (handbrake off, no throttle yet), and
// every other phase refuses all of them.
TEST(PlayerMove, StepGatesEveryOperation) {
    struct Case {
        int step;
        bool drives, starts, steers, views, lights;
    };
    const std::vector<Case> cases = {
        {ConfigState::stepRotation, false, false, false, false, false},
        {ConfigState::stepInGame, true, false, true, true, true},
        {ConfigState::stepPause, false, false, false, false, false},
        {ConfigState::stepInGameButNotReady, false, true, false, true, true},
        {ConfigState::stepFinFailed, false, false, false, false, false},
        {ConfigState::stepWinMission, false, false, false, false, false},
        {ConfigState::stepShowMissions, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        CarScene s;
        s.move->Reset(false);
        s.physics->InputSteer(0.0f);
        Config.Step = c.step;
        GyroManage* lights = s.car->getComponent<GyroManage>();
        const bool lightsBefore = lights->isActive;
        const glm::vec3 viewBefore = s.camera->rotateView;

        s.move->Turn(1.0f);
        s.move->RotateView(10.0f, 20.0f);
        s.move->Breaks();
        s.move->Forward(0.5f);

        EXPECT_EQ(s.vehicle->throttle(), c.drives ? 1.0f : 0.0f) << c.step << ": half throttle is full throttle";
        EXPECT_EQ(Config.Step, c.starts ? ConfigState::stepInGame : c.step) << c.step;
        EXPECT_EQ(s.vehicle->handbrake(), (c.drives || !c.starts) ? 1.0f : 0.0f) << c.step;
        EXPECT_FLOAT_EQ(s.vehicle->steer(), c.steers ? 0.7f : 0.0f) << c.step << ": slider pad steers 0.7 of lock";
        EXPECT_EQ(s.camera->rotateView.y != viewBefore.y, c.views) << c.step;
        EXPECT_EQ(lights->isActive != lightsBefore, c.lights) << c.step;
    }
}

// While driving, a zero throttle coasts with drag 0.2, any other value drives with 0.05; a reverse
// press brakes fully. Reset holds the car and, at a track's end, leaves the wheels 0.05 aside.
TEST(PlayerMove, ThrottleCoastsAndResetHolds) {
    CarScene s;
    Config.Step = ConfigState::stepInGame;
    s.move->Forward(0.0f);
    EXPECT_EQ(s.body->drag, 0.2f);
    EXPECT_EQ(s.vehicle->throttle(), 0.0f);
    s.move->Forward(-0.3f);
    EXPECT_EQ(s.body->drag, 0.05f);
    EXPECT_EQ(s.vehicle->brake(), 1.0f);
    s.move->Reset(true);
    EXPECT_FLOAT_EQ(std::fabs(s.vehicle->steer()), 0.05f);
    EXPECT_EQ(s.vehicle->handbrake(), 1.0f);
    EXPECT_EQ(s.vehicle->throttle(), 0.0f);
    // The keyboard handbrake never releases a hold it did not put on.
    s.move->Handbrake(false);
    EXPECT_EQ(s.vehicle->handbrake(), 1.0f);
}

TEST(PlayerMove, TurnRefusesNonFiniteSteering) {
    CarScene s;
    Config.Step = ConfigState::stepInGame;
    s.move->Turn(0.5f);
    const float before = s.vehicle->steer();
    s.move->Turn(std::nanf(""));
    s.physics->InputSteer(std::nanf(""));
    s.physics->InputSteer(INFINITY);
    EXPECT_EQ(s.vehicle->steer(), before);
}

}  // namespace
