/*
 * Checks the two halves of the input layer: scripts parsed from text into time-ordered events, and
 * the per-frame state that Input builds from raw device calls. Each frame starts with beginFrame,
 * which retires key edges and moves touches on to their next phase; events are then fed in, and
 * endFeeding(dt) moves the smoothed axes and the tilt by the elapsed time. Touch phases can be
 * read straight after the calls that change them, so the touch and mouse tests never call
 * endFeeding.
 */
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::InputScript;
using engine::Key;
using engine::TouchPhase;

TEST(InputScript, ParsesEveryCommandAndSortsByTime) {
    auto r = InputScript::parse(
        "# a drive\n"
        "1.0 key Up down   # throttle\n"
        "0.5 tap space\n"
        "\n"
        "2 touch down 3 100 200\n"
        "2.1 touch move 3 110 200\n"
        "2.2 touch up 3 110 200\n"
        "2.3 touch cancel 4\n"
        "3 mouse move 5 6\n"
        "3 mouse down right\n"
        "3 tilt 0.3 0 -0.95\n"
        "4 pad connect\n"
        "4 pad axis leftx -0.5\n"
        "4 pad button a down\n"
        "5 app pause\r\n"
        "6 quit");
    ASSERT_TRUE(r.ok()) << r.error().message;
    const auto& ev = r.value().events();
    ASSERT_EQ(ev.size(), 14u);
    EXPECT_EQ(ev[0].type, engine::InputEvent::Type::Tap);
    EXPECT_EQ(ev[0].key, Key::Space);
    EXPECT_EQ(ev[1].key, Key::Up);
    EXPECT_EQ(ev[1].line, 2);
    // Three commands share time 3. They keep their order in the text, so index 6 is the mouse move
    // and index 7 the button press.
    EXPECT_EQ(ev[7].type, engine::InputEvent::Type::MouseButton);
    EXPECT_EQ(ev[7].id, 1);
    EXPECT_EQ(ev.back().type, engine::InputEvent::Type::Quit);
}

TEST(InputScript, BadLinesNameTheirLineNumber) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"1 key Up down\nabc key Up down", "line 2"},
        {"-1 key Up down", "line 1"},
        {"1", "line 1: a time with no command"},
        {"1 key Nokey down", "unknown key"},
        {"1 key Up sideways", "'down' or 'up'"},
        {"\n\n1 touch down x 1 2", "line 3: bad finger id"},
        {"1 touch down 1 2", "ID X Y"},
        {"1 tilt 1 2", "tilt takes X Y Z"},
        {"1 tilt 1 2 nan", "tilt takes X Y Z"},
        {"1 pad axis leftx 3", "-1..1"},
        {"1 pad button z down", "pad button"},
        {"1 app sleep", "unknown app event"},
        {"1 jump", "unknown command"},
    };
    for (const Case& c : cases) {
        auto r = InputScript::parse(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_NE(r.error().message.find(c.want), std::string::npos) << c.text << " -> " << r.error().message;
    }
    EXPECT_FALSE(InputScript::load("/nonexistent/script.txt").ok());
}

TEST(Input, KeyEdgesAndAxesWithGravityAndSnap) {
    Input in;
    in.beginFrame();
    in.keyEvent(Key::Right, true);
    in.endFeeding(0.1f);
    EXPECT_TRUE(in.key(Key::Right));
    EXPECT_TRUE(in.keyDown(Key::Right));
    // Axes climb at 3 units per second, so 0.1 s gives 0.3, while axisRaw jumps straight to 1.
    EXPECT_NEAR(in.axis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(in.axisRaw("Horizontal"), 1.0f);
    for (int i = 0; i < 5; ++i) {
        in.beginFrame();
        in.endFeeding(0.1f);
    }
    EXPECT_FALSE(in.keyDown(Key::Right));
    // Six frames of 0.1 s would add up to 1.8, so this also checks the clamp at 1.
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
    in.beginFrame();
    in.keyEvent(Key::Right, false);
    in.keyEvent(Key::A, true);  // reversal snaps through zero
    in.endFeeding(0.1f);
    EXPECT_TRUE(in.keyUp(Key::Right));
    // Without the snap the axis would only have dropped from 1 to 0.7; starting again from zero
    // gives -0.3.
    EXPECT_NEAR(in.axis("Horizontal"), -0.3f, 1e-5f);
    in.beginFrame();
    in.keyEvent(Key::A, false);
    in.endFeeding(0.05f);
    EXPECT_NEAR(in.axis("Horizontal"), -0.15f, 1e-5f) << "falls back at 3 units/s";
    EXPECT_EQ(in.axis("Sideways"), 0.0f);
    // A stick beats a smaller key value.
    in.padAxisEvent(engine::PadAxis::LeftY, 0.8f);
    EXPECT_GT(in.axis("Vertical"), 0.7f);
}

TEST(Input, TouchPhasesIncludingTapWithinOneFrameAndCancel) {
    Input in;
    in.setScreenSize(800, 480);
    in.beginFrame();
    in.touchDown(1, 100, 400);  // top-left coordinates; touches report bottom-left
    in.touchDown(2, 700, 100);
    in.touchUp(2, 700, 100);  // a tap shorter than a frame
    ASSERT_EQ(in.touchCount(), 2);
    // The y axis is flipped against the screen height: 480 - 400 = 80.
    EXPECT_EQ(in.touches()[0].position, glm::vec2(100, 80));
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Began);
    in.beginFrame();
    in.touchMove(1, 120, 400);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(in.touches()[0].deltaPosition, glm::vec2(20, 0));
    // Finger 2 went down and up within one frame, so its end is held back a frame. It shows Began
    // first, Ended here, and is gone after the next beginFrame.
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::Ended);
    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);
    in.releaseAll();  // focus lost
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Canceled);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0) << "nothing stays held after focus loss";
    in.touchMove(9, 1, 1);  // unknown finger: ignored
    in.touchUp(9, 1, 1);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, MouseActsAsOneFingerOnThePhonePath) {
    Input in;
    in.setScreenSize(800, 480);
    in.setMouseAsTouch(true);
    in.beginFrame();
    in.mouseMove(50, 50);
    in.mouseButtonEvent(0, true);
    ASSERT_EQ(in.touchCount(), 1);
    // The same flip as for real touches: 480 - 50 = 430.
    EXPECT_EQ(in.touches()[0].position, glm::vec2(50, 430));
    in.beginFrame();
    in.mouseMove(60, 50);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
    in.beginFrame();
    in.mouseButtonEvent(0, false);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

TEST(Input, TiltStandInFollowsKeysWithoutASensor) {
    Input in;
    EXPECT_FALSE(in.hasAccelerometer());
    EXPECT_NEAR(in.acceleration().z, -1.0f, 1e-6f) << "lying flat";
    in.beginFrame();
    in.keyEvent(Key::RightBracket, true);
    // The key stays held without further events, so these calls only add time: 30 * 0.02 = 0.6 s,
    // enough for the tilt to reach 0.5.
    for (int i = 0; i < 30; ++i) in.endFeeding(0.02f);
    EXPECT_NEAR(in.acceleration().x, 0.5f, 1e-4f);
    in.setAcceleration({-0.2f, 0.0f, -0.98f}, true);
    // The bracket key is still down here, so the reading shows that the sensor value replaces the
    // key tilt and is not added to it.
    in.endFeeding(0.02f);
    EXPECT_TRUE(in.hasAccelerometer());
    EXPECT_NEAR(in.acceleration().x, -0.2f, 1e-6f) << "a real sensor wins";
}

}  // namespace
