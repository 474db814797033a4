#include "tests/game/car/CarSceneFixture.h"

#include "game/car/GuiPadVertical.h"
#include "game/car/GuiSteerWheel.h"
#include "game/car/InputGyro.h"
#include "game/drive/ManageGUI.h"

#include "engine/ui/Gui.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using test::CarScene;

// One frame of finger events, positions in touch pixels (origin bottom-left).
struct Ev {
    enum Kind { Down,
                Move,
                Up,
                Cancel } kind;
    int finger;
    glm::vec2 p{0.0f};
};
using Frames = std::vector<std::vector<Ev>>;

struct TouchRig {
    explicit TouchRig(int padMode) : s({}, true, padMode) {
        layout = s.eng.scene()->findIncludingInactive("GuiControl")->getComponent<ManageGUI>()->layout;
        s.eng.frame(1.0 / 60.0);
        Config.Step = ConfigState::stepInGame;
        s.move->Reset(false);
        s.physics->InputBreak(0.0f);
    }
    // Plays the frames, then holds the last state for `hold` more frames.
    void play(const Frames& frames, int hold = 0) {
        const float h = static_cast<float>(s.eng.screen().height);
        size_t i = 0;
        s.feeder->feed = [&, h](engine::Input& in, int) {
            if (i >= frames.size()) return;
            for (const Ev& e : frames[i]) {
                const float y = h - e.p.y;
                if (e.kind == Ev::Down) in.touchDown(e.finger, e.p.x, y);
                if (e.kind == Ev::Move) in.touchMove(e.finger, e.p.x, y);
                if (e.kind == Ev::Up) in.touchUp(e.finger, e.p.x, y);
                if (e.kind == Ev::Cancel) in.touchCancel(e.finger);
            }
            ++i;
        };
        for (size_t k = 0; k < frames.size() + static_cast<size_t>(hold); ++k) s.eng.frame(1.0 / 60.0);
        s.feeder->feed = nullptr;
    }
    glm::vec2 centre(const ScreenRect& r) const { return {r.centerX(), r.centerY()}; }
    glm::vec2 throttleTop() const { return {layout.LeftPad.centerX(), layout.LeftPad.y + 0.9f * layout.LeftPad.height}; }
    glm::vec2 throttleLow() const { return {layout.LeftPad.centerX(), layout.LeftPad.y + 0.1f * layout.LeftPad.height}; }

    CarScene s;
    ControlLayout layout;
};

// Touches on the throttle pad and the slider pad, as the car's controller sees them.
TEST(TouchControls, PadsMapTouchesToThrottleAndSteering) {
    struct Case {
        std::string name;
        std::function<Frames(const TouchRig&)> frames;
        int hold;
        float throttle, brake, steer;
    };
    const std::vector<Case> cases = {
        {"upper pad is full throttle", [](const TouchRig& r) { return Frames{{{Ev::Down, 1, r.throttleTop()}}}; }, 3, 1, 0, 0},
        {"lower pad is full brake", [](const TouchRig& r) { return Frames{{{Ev::Down, 1, r.throttleLow()}}}; }, 3, 0, 1, 0},
        {"the split height counts as throttle",
         [](const TouchRig& r) {
             return Frames{{{Ev::Down, 1, {r.layout.LeftPad.centerX(), r.layout.LeftPad.y + 0.35f * r.layout.LeftPad.height}}}};
         },
         3, 1, 0, 0},
        {"sliding off the pad keeps the throttle",
         [](const TouchRig& r) {
             return Frames{{{Ev::Down, 1, r.throttleTop()}}, {{Ev::Move, 1, {640.0f, 600.0f}}}};
         },
         3, 1, 0, 0},
        {"lifting coasts", [](const TouchRig& r) { return Frames{{{Ev::Down, 1, r.throttleTop()}}, {}, {{Ev::Up, 1, r.throttleTop()}}}; }, 3, 0, 0, 0},
        {"slider held right ramps to 0.7 of lock",
         [](const TouchRig& r) {
             return Frames{{{Ev::Down, 2, {r.layout.RightPad.x + 0.8f * r.layout.RightPad.width, r.layout.RightPad.centerY()}}}};
         },
         40, 0, 0, 0.7f},
        {"slider held left, with the throttle held too",
         [](const TouchRig& r) {
             return Frames{{{Ev::Down, 1, r.throttleTop()},
                            {Ev::Down, 2, {r.layout.RightPad.x + 0.2f * r.layout.RightPad.width, r.layout.RightPad.centerY()}}}};
         },
         40, 1, 0, -0.7f},
    };
    for (const Case& c : cases) {
        TouchRig r(1);
        r.play(c.frames(r), c.hold);
        EXPECT_EQ(r.s.vehicle->throttle(), c.throttle) << c.name;
        EXPECT_EQ(r.s.vehicle->brake(), c.brake) << c.name;
        EXPECT_NEAR(r.s.vehicle->steer(), c.steer, 1e-4f) << c.name;
    }
}

// The steering wheel: a twist from 12 to 3 o'clock is 90 degrees (0.45 of the wheel's range),
// beyond 200 degrees it stops, a finger in the dead zone does not turn it, and a finger exactly
// on the centre keeps the last angle with nothing undefined reaching the car; a finger that leaves
// the centre turns the wheel only by its twist from where it came out.
TEST(TouchControls, SteeringWheelFollowsTheTwist) {
    struct Case {
        std::string name;
        std::vector<glm::vec2> path;  // offsets from the wheel's centre, in wheel radii
        float position;
    };
    const std::vector<Case> cases = {
        {"12 to 3 o'clock", {{0, 1}, {0.7f, 0.7f}, {1, 0}}, 0.45f},
        {"12 to 9 o'clock", {{0, 1}, {-0.7f, 0.7f}, {-1, 0}}, -0.45f},
        {"past 200 degrees stops there", {{0, 1}, {1, 0}, {0.1f, -1}, {-1, -0.1f}, {-0.7f, 0.7f}}, 1.0f},
        {"onto the exact centre keeps the angle", {{0, 1}, {1, 0}, {0, 0}, {0, 0}}, 0.45f},
        {"down on the centre, then out: no turn", {{0, 0}, {1, 0}}, 0.0f},
        {"down on the centre, out, then a twist", {{0, 0}, {1, 0}, {0.7f, -0.7f}}, 0.225f},
        {"through the centre starts afresh", {{0, 1}, {1, 0}, {0, 0}, {-1, 0}, {-0.7f, -0.7f}}, 0.225f},
        {"inside the dead zone nothing turns", {{0, 0.05f}, {0.05f, 0}, {0, -0.05f}}, 0.0f},
    };
    for (const Case& c : cases) {
        TouchRig r(2);
        const ScreenRect& z = r.layout.SteerPad;
        const glm::vec2 ctr = r.centre(z);
        const float rad = z.width * 0.45f;
        Frames f;
        for (size_t i = 0; i < c.path.size(); ++i) f.push_back({{i == 0 ? Ev::Down : Ev::Move, 3, ctr + c.path[i] * rad}});
        r.play(f, 1);
        auto* wheel = r.s.eng.scene()->findIncludingInactive("SteerPad")->getComponent<GuiSteerWheel>();
        EXPECT_NEAR(wheel->position, c.position, 0.02f) << c.name;
        EXPECT_TRUE(std::isfinite(r.s.vehicle->steer())) << c.name;
        EXPECT_NEAR(r.s.vehicle->steer(), c.position, 0.02f) << c.name;
    }
}

// Tilt: the accelerometer's x in g, scaled by 90 degrees and full at 35, steers through the
// tilt curve; the car's steering follows the pitch only.
TEST(TouchControls, TiltMapsPitchToSteering) {
    struct Case {
        glm::vec3 g;
        float steer;
    };
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, -1.0f}, 0.0f},
        {{0.2f, 0.0f, -0.98f}, 18.0f / 35.0f},
        {{-0.2f, 0.3f, -0.9f}, -18.0f / 35.0f},
        {{0.6f, 0.0f, -0.8f}, 1.0f},
        {{-0.9f, 0.0f, 0.4f}, -1.0f},
    };
    for (const Case& c : cases) {
        TouchRig r(0);
        r.s.feeder->feed = [&](engine::Input& in, int) { in.setAcceleration(c.g, true); };
        r.s.run(0.1);
        EXPECT_NEAR(r.s.vehicle->steer(), c.steer, 1e-4f) << c.g.x;
    }
}

// Wild hands leave nothing held: ten fingers at once then all lifted, fingers landing off the
// screen, a cancelled touch, a finger the platform lost without an end.
TEST(TouchControls, WildTouchesNeverLeaveAnInputHeld) {
    struct Case {
        std::string name;
        std::function<Frames(const TouchRig&)> frames;
    };
    const std::vector<Case> cases = {
        {"ten fingers, then all up",
         [](const TouchRig& r) {
             Frames f(3);
             for (int i = 0; i < 10; ++i) {
                 const glm::vec2 p = i == 0 ? r.throttleTop() : glm::vec2(100.0f + 110.0f * i, 60.0f + 60.0f * (i % 5));
                 f[0].push_back({Ev::Down, i, p});
                 f[1].push_back({Ev::Move, i, p + glm::vec2(30.0f, -20.0f)});
                 f[2].push_back({Ev::Up, i, p});
             }
             return f;
         }},
        {"ten fingers, then all cancelled",
         [](const TouchRig& r) {
             Frames f(2);
             for (int i = 0; i < 10; ++i) {
                 f[0].push_back({Ev::Down, i, i % 2 ? r.throttleTop() : glm::vec2(r.layout.RightPad.centerX() + 30.0f, r.layout.RightPad.centerY())});
                 f[1].push_back({Ev::Cancel, i, {}});
             }
             return f;
         }},
        {"off the screen", [](const TouchRig&) { return Frames{{{Ev::Down, 1, {-50, -50}}, {Ev::Down, 2, {5000, 5000}}}, {}}; }},
        {"landed off, dragged onto the pad", [](const TouchRig& r) { return Frames{{{Ev::Down, 1, {-50, 300}}}, {{Ev::Move, 1, r.throttleTop()}}}; }},
    };
    for (const Case& c : cases) {
        TouchRig r(1);
        r.play(c.frames(r), 60);
        EXPECT_EQ(r.s.vehicle->throttle(), 0.0f) << c.name;
        EXPECT_EQ(r.s.vehicle->brake(), 0.0f) << c.name;
        EXPECT_NEAR(r.s.vehicle->steer(), 0.0f, 1e-4f) << c.name;
        auto* pad = r.s.eng.scene()->findIncludingInactive("LeftPad")->getComponent<GuiPadVertical>();
        EXPECT_EQ(pad->status, ConfigState::touchNone) << c.name;
        EXPECT_EQ(pad->lastFingerId, -1) << c.name;
    }

    // The platform lost a finger: it is simply gone from the touches.
    GuiPadVertical pad;
    pad.StartMe({0, 0, 100, 100});
    pad.UpdateMe(engine::Touch{4, {50, 80}, {}, engine::TouchPhase::Began});
    pad.LoseMissingFinger({});
    EXPECT_EQ(pad.status, ConfigState::touchUp);
}

// A finger that lands on a GUI button drawn over the throttle pad belongs to the button.
class ButtonOverPad : public engine::Component {
public:
    engine::ui::Rect rect;
    void onGui() override {
        if (auto* gui = engine().module<engine::ui::Gui>()) gui->button(rect, "GO");
    }
};

TEST(TouchControls, AFingerThatBeganOnAGuiButtonDrivesNothing) {
    TouchRig r(1);
    r.s.eng.addModule(std::make_unique<engine::ui::Gui>());
    const glm::vec2 p = r.throttleTop();
    const float h = static_cast<float>(r.s.eng.screen().height);
    r.s.eng.scene()->createObject("Button").addComponent<ButtonOverPad>().rect = {p.x - 40.0f, h - p.y - 40.0f, 80.0f, 80.0f};
    r.s.run(0.1);
    r.play({{{Ev::Down, 1, p}}, {{Ev::Move, 1, p + glm::vec2(0, 5)}}}, 5);
    EXPECT_EQ(r.s.vehicle->throttle(), 0.0f);
    r.play({{{Ev::Up, 1, p}}, {{Ev::Down, 2, p - glm::vec2(0, 60)}}}, 3);
    EXPECT_EQ(r.s.vehicle->throttle(), 1.0f) << "a finger beside the button still drives";
}

}  // namespace
