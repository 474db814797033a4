#include "tests/game/car/CarSceneFixture.h"

#include "game/core/PlayerOptions.h"
#include "engine/render/Camera.h"
#include "engine/store/SettingsStore.h"

#include "game/car/CarBodySmoothing.h"

#include "engine/base/Mathf.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using test::CarScene;

// Moves its object along +z at a steady speed, one physics step at a time.
class Cruise : public engine::Component {
public:
    float speed = 30.0f;
    void onFixedUpdate() override { transform().translate({0.0f, 0.0f, speed * engine().time().deltaTime()}, true); }
};

// 60 fps frames over 50 Hz steps: what is on screen (camera and car body) moves the same distance
// every frame, and the car holds still relative to the camera; the last step's pose alone would
// jump 0 or 1/50 s of travel from frame to frame.
TEST(CameraMove, SmoothAtSixtyFramesOverFiftyHzSteps) {
    Config = ConfigState{};
    engine::Engine eng;
    eng.scenes().add("Chase", [](engine::Scene& s) {
        engine::Object& car = s.createObject("Player");
        car.addComponent<Cruise>();
        car.addComponent<CarBodySmoothing>();
        s.createObject(CarBodySmoothing::kVisual, &car);
        s.createObject(CameraMove::kObjectName).addComponent<CameraMove>();
    });
    eng.scenes().load("Chase");
    for (int i = 0; i < 60 * 5; ++i) eng.frame(1.0 / 60.0);  // past the opening sweep
    engine::Object* cam = eng.scene()->find(CameraMove::kObjectName);
    engine::Object* visual = eng.scene()->find("Player")->child(CarBodySmoothing::kVisual);
    std::vector<float> camSteps, gaps;
    std::vector<float> rawSteps;
    float lastCam = cam->transform().position().z;
    float lastRaw = cam->getComponent<CameraMove>()->stepPosition().z;
    for (int i = 0; i < 120; ++i) {
        eng.frame(1.0 / 60.0);
        const float z = cam->transform().position().z;
        camSteps.push_back(z - lastCam);
        lastCam = z;
        const float raw = cam->getComponent<CameraMove>()->stepPosition().z;
        rawSteps.push_back(raw - lastRaw);
        lastRaw = raw;
        gaps.push_back(visual->transform().position().z - z);
    }
    const float expected = 30.0f / 60.0f;
    for (float d : camSteps) EXPECT_NEAR(d, expected, 0.02f * expected);
    const auto [gmin, gmax] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_LT(*gmax - *gmin, 0.01f) << "the car shakes against the camera";
    const auto [rmin, rmax] = std::minmax_element(rawSteps.begin(), rawSteps.end());
    EXPECT_GT(*rmax - *rmin, 0.5f * expected) << "the uninterpolated poses do judder (the test sees it)";
    Config = ConfigState{};
}

// A wall between car and camera pulls the camera in within the step; once it is gone the camera
// backs out at 2.5 units a second. The view swing springs back no faster than 80 degrees a second
// and snaps to zero at the end. On the lost screen the camera holds still.
TEST(CameraMove, PullsInAtWallsSwingsBackAndFreezesOnTheLostScreen) {
    CarScene s;
    s.run(4.0);
    CameraMove& c = *s.camera;
    ASSERT_NEAR(c.currentDistance, c.DistanceDefault, 1e-3f);
    engine::Object& wall = s.eng.scene()->createObject("Wall");
    wall.setLayer(9);
    wall.setStatic(true);
    wall.transform().setPosition(s.car->transform().position() + glm::vec3(0.0f, 3.0f, -4.0f));
    wall.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({20.0f, 20.0f, 0.5f}));
    s.eng.frame(1.0 / 50.0);
    EXPECT_LT(c.currentDistance, 4.0f);
    EXPECT_LT(glm::distance(c.stepPosition(), c.targetPosition), 4.0f);
    const float pulled = c.currentDistance;
    s.eng.scene()->destroy(wall);
    s.eng.frame(1.0 / 50.0);
    s.run(1.0, 1.0 / 50.0);
    EXPECT_NEAR(c.currentDistance, pulled + 2.5f * 1.04f, 0.15f);

    c.setResetView(false);
    c.setRotate(0.0f, 180.0f, 0.0f);
    s.run(1.0);
    EXPECT_NEAR(c.rotateView.y, 180.0f, 1e-3f) << "held while the finger is down";
    c.setResetView(true);
    s.run(1.0);
    EXPECT_GE(c.rotateView.y, 180.0f - 80.0f - 2.0f);
    s.run(6.0);
    EXPECT_FALSE(c.isRotation);
    EXPECT_EQ(c.rotateView, glm::vec3(0.0f));
    c.setRotate(-40.0f, 0.0f, 0.0f);
    EXPECT_EQ(c.rotateView.x, c.minAngle);

    Config.Step = ConfigState::stepFinFailed;
    const glm::vec3 held = s.eng.scene()->find(CameraMove::kObjectName)->transform().position();
    s.car->transform().translate({5.0f, 0.0f, 5.0f}, true);
    s.run(0.5);
    EXPECT_EQ(s.eng.scene()->find(CameraMove::kObjectName)->transform().position(), held);
}

// The car can go before its camera (a test, a scene change): the camera forgets it and holds.
TEST(CameraMove, OutlivesItsCar) {
    Config = ConfigState{};
    engine::Engine eng;
    eng.scenes().add("Chase", [](engine::Scene& s) {
        s.createObject("Player").addComponent<Cruise>();
        s.createObject(CameraMove::kObjectName).addComponent<CameraMove>();
    });
    eng.scenes().load("Chase");
    for (int i = 0; i < 30; ++i) eng.frame(1.0 / 60.0);
    auto* move = eng.scene()->find(CameraMove::kObjectName)->getComponent<CameraMove>();
    ASSERT_NE(move->target, nullptr);
    eng.scene()->destroy(*eng.scene()->find("Player"));
    for (int i = 0; i < 30; ++i) eng.frame(1.0 / 60.0);
    EXPECT_EQ(move->target, nullptr);
    EXPECT_TRUE(engine::mathf::isFinite(move->transform().position()));
}

// The player's chase view moves the camera while driving: farther back, higher up and wider as
// set, each within a few steps and without a restart.
TEST(CameraMove, ThePlayersDistanceHeightAndFieldOfViewMoveTheCamera) {
    struct Case {
        float distance, height, fov;
    };
    const Case cases[] = {{9.0f, 3.0f, 60.0f}, {14.0f, 3.0f, 60.0f}, {6.0f, 5.0f, 80.0f}};
    for (const Case& k : cases) {
        CarScene s;
        s.run(4.0);  // past the opening sweep
        PlayerOptions::camDistance = k.distance;
        PlayerOptions::camHeight = k.height;
        PlayerOptions::camFov = k.fov;
        s.run(3.0);
        CameraMove& c = *s.camera;
        const glm::vec3 car = s.car->transform().position();
        EXPECT_NEAR(glm::distance(c.stepPosition(), c.targetPosition), k.distance, 0.05f) << k.distance;
        EXPECT_NEAR(c.targetPosition.y - car.y, k.height, 0.05f) << k.height;
        EXPECT_GT(c.stepPosition().y - car.y, k.height) << "the camera stays above where it looks";
        EXPECT_FLOAT_EQ(c.object().getComponent<engine::render::Camera>()->fieldOfView, k.fov);
        engine::SettingsStore none;
        PlayerOptions::Load(none);
    }
}

}  // namespace
