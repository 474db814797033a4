#include "tests/game/car/CarSceneFixture.h"

#include "game/car/GyroManage.h"
#include "game/core/InputBindings.h"
#include "game/core/PlayerOptions.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Key;
using engine::PadAxis;
using engine::PadButton;
using test::CarScene;

// Keyboard and gamepad reach the car through the same calls: the left stick steers (0.7 of lock
// through the slider pad mode), the right trigger drives, the left one brakes, A is the handbrake,
// Space too; Y and L switch the lights; the right stick swings the view and lets it spring back.
TEST(InputClavier, KeyboardAndGamepadDriveThroughTheSamePath) {
    struct Case {
        std::string name;
        std::function<void(engine::Input&)> hold;
        float throttle, brake, steer, handbrake;
    };
    const std::vector<Case> cases = {
        {"right trigger", [](engine::Input& in) { in.padAxisEvent(PadAxis::TriggerRight, 0.6f); }, 1, 0, 0, 0},
        {"left trigger", [](engine::Input& in) { in.padAxisEvent(PadAxis::TriggerLeft, 0.9f); }, 0, 1, 0, 0},
        {"left stick right", [](engine::Input& in) { in.padAxisEvent(PadAxis::LeftX, 1.0f); }, 0, 0, 0.7f, 0},
        {"A button", [](engine::Input& in) { in.padButtonEvent(PadButton::A, true); }, 0, 0, 0, 1},
        {"Up and Left keys", [](engine::Input& in) { in.keyEvent(Key::Up, true); in.keyEvent(Key::Left, true); }, 1, 0, -0.7f, 0},
        {"Space", [](engine::Input& in) { in.keyEvent(Key::Space, true); }, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        CarScene s;
        s.eng.input().setGamepadConnected(true);
        Config.Step = ConfigState::stepInGame;
        s.physics->InputBreak(0.0f);
        s.feeder->feed = [&](engine::Input& in, int) { c.hold(in); };
        s.run(1.0);
        EXPECT_EQ(s.vehicle->throttle(), c.throttle) << c.name;
        EXPECT_EQ(s.vehicle->brake(), c.brake) << c.name;
        EXPECT_NEAR(s.vehicle->steer(), c.steer, 1e-4f) << c.name;
        EXPECT_EQ(s.vehicle->handbrake(), c.handbrake) << c.name;
    }
}

TEST(InputClavier, LightsAndViewFromPadAndKeys) {
    CarScene s;
    s.eng.input().setGamepadConnected(true);
    Config.Step = ConfigState::stepInGame;
    GyroManage* lights = s.car->getComponent<GyroManage>();
    const bool before = lights->isActive;
    int f = 0;
    s.feeder->feed = [&f](engine::Input& in, int) {
        if (f == 0) in.padButtonEvent(PadButton::Y, true);
        if (f == 1) in.padButtonEvent(PadButton::Y, false);
        ++f;
    };
    s.run(0.2);
    EXPECT_NE(lights->isActive, before) << "Y";
    f = 0;
    s.feeder->feed = [&f](engine::Input& in, int) {
        if (f++ == 0) in.keyEvent(Key::L, true);
    };
    s.run(0.3);
    EXPECT_EQ(lights->isActive, before) << "L";

    s.run(4.0);  // past the opening sweep
    s.feeder->feed = [](engine::Input& in, int) { in.padAxisEvent(PadAxis::RightX, 1.0f); };
    s.run(0.5);
    EXPECT_GT(s.camera->rotateView.y, 60.0f) << "the right stick swings the view";
    EXPECT_FALSE(s.camera->isRetourAngleNormal);
    s.feeder->feed = [](engine::Input& in, int) { in.padAxisEvent(PadAxis::RightX, 0.0f); };
    s.run(6.0);
    EXPECT_EQ(s.camera->rotateView, glm::vec3(0.0f)) << "springs back once let go";
}

// The player's remapping is what the car answers: a script holding the new key drives, brakes,
// steers or pulls the handbrake; the same script on the old key does nothing any more.
TEST(InputClavier, RemappedKeysDriveTheCarAndTheOldOnesNoLonger) {
    struct Case {
        const char* name;
        InputAction action;
        Key newKey;
        const char* newName;
        const char* oldName;
        std::function<float(const engine::vehicle::WheeledVehicle&)> value;
    };
    const Case cases[] = {
        {"throttle", InputAction::Throttle, Key::I, "I", "Up", [](const auto& v) { return v.throttle(); }},
        {"brake", InputAction::Brake, Key::K, "K", "Down", [](const auto& v) { return v.brake(); }},
        {"steer left", InputAction::SteerLeft, Key::J, "J", "Left", [](const auto& v) { return -v.steer(); }},
        {"handbrake", InputAction::Handbrake, Key::H, "H", "Space", [](const auto& v) { return v.handbrake(); }},
    };
    for (const Case& c : cases) {
        for (const bool useNew : {true, false}) {
            CarScene s(std::string("0.0 key ") + (useNew ? c.newName : c.oldName) + " down\n");
            Config.Step = ConfigState::stepInGame;
            s.physics->InputBreak(0.0f);
            ASSERT_EQ(InputBindings::SetKey(s.eng.store(), c.action, 0, c.newKey).outcome, InputBindings::Outcome::Ok);
            InputBindings::SetKey(s.eng.store(), c.action, 1, Key::Unknown);  // the letter alternative
            InputBindings::ApplyAxes(s.eng.input());
            s.run(1.0);
            if (useNew)
                EXPECT_GT(c.value(*s.vehicle), 0.5f) << c.name << " on " << c.newName;
            else
                EXPECT_EQ(c.value(*s.vehicle), 0.0f) << c.name << " still on " << c.oldName;
            InputBindings::RestoreDefaults(s.eng.store());
            InputBindings::ApplyAxes(s.eng.input());
        }
    }
}

// Stick sensitivity scales the stick's steering, and the dead zone swallows small deflections.
TEST(InputClavier, StickSensitivityAndDeadZoneShapeTheSteering) {
    struct Case {
        float sensitivity, deadZone, stick, steer;  // steer: as the car gets it (0.7 of lock in pad mode 1)
    };
    const Case cases[] = {{1.0f, 0.15f, 0.575f, 0.35f}, {2.0f, 0.15f, 0.575f, 0.7f}, {1.0f, 0.3f, 0.25f, 0.0f}, {1.0f, 0.0f, 0.25f, 0.175f}};
    for (const Case& c : cases) {
        CarScene s;
        s.eng.input().setGamepadConnected(true);
        Config.Step = ConfigState::stepInGame;
        PlayerOptions::stickSensitivity = c.sensitivity;
        PlayerOptions::stickDeadzone = c.deadZone;
        PlayerOptions::ApplyStick(s.eng);
        s.feeder->feed = [&](engine::Input& in, int) { in.padAxisEvent(PadAxis::LeftX, c.stick); };
        s.run(0.5);
        EXPECT_NEAR(s.vehicle->steer(), c.steer, 1e-3f) << c.sensitivity << " " << c.deadZone << " " << c.stick;
        engine::SettingsStore none;
        PlayerOptions::Load(none);
    }
}

}  // namespace
