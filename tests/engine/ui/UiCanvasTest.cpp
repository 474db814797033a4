/*
 * Checks the canvas whose elements persist between frames: anchored layout, clicks, dragging and
 * tweened states. Elements are added below a canvas's root and set up once; each frame then lays
 * them out, feeds them the pointer and advances their animation. Positions and sizes are set in
 * canvas units, whereas touches and screen rectangles are in pixels, two to a unit. Changes made
 * by a test are read back after a further frame has run.
 */
#include "engine/ui/UiCanvas.h"

#include "engine/LogCapture.h"
#include "engine/ui/GuiFixture.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiStateAnimator.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"

#include <gtest/gtest.h>

using namespace engine::ui;

namespace {

// 1600x960 screen, canvas of 800x480 units: one unit is two pixels.
struct CanvasFixture : test::GuiFixture {
    UiCanvas& canvas;
    // The base is built first and loads the scene, so there is already a scene to create the
    // canvas in.
    CanvasFixture() : GuiFixture(1600, 960), canvas(scene->createObject("Canvas").addComponent<UiCanvas>()) {}
};

}  // namespace

TEST(UiCanvas, AnchoredRectanglesFollowTheScreen) {
    CanvasFixture f;
    auto& corner = f.canvas.root().add<UiImage>("Corner");
    corner.anchorMin = corner.anchorMax = {1.0f, 1.0f};  // bottom right
    // Offsets count from the anchors, here (800, 480): the corners are (690, 420) and (790, 470),
    // doubled to 1380, 840 and a size of 200 by 100.
    corner.offsetMin = {-110, -60};
    corner.offsetMax = {-10, -10};
    auto& bar = f.canvas.root().add<UiImage>("Bar");
    bar.anchorMin = {0.0f, 0.0f};
    bar.anchorMax = {1.0f, 0.0f};  // full width strip at the top
    // With the anchors apart, each offset counts from its own side: 10 to 790 across, 5 to 25
    // down, so the width follows the screen.
    bar.offsetMin = {10, 5};
    bar.offsetMax = {-10, 25};
    auto& child = bar.add<UiImage>("Child");
    child.place(5, 5, 10, 10);
    f.frame();
    EXPECT_EQ(corner.screenRect(), (Rect{1380, 840, 200, 100}));
    EXPECT_EQ(bar.screenRect(), (Rect{20, 10, 1560, 40}));
    // Placed relative to the bar: 10 + 5 and 5 + 5 give unit (15, 10), pixel (30, 20).
    EXPECT_EQ(child.screenRect(), (Rect{30, 20, 20, 20}));
    // The search goes below the root's direct children, as Child sits inside Bar.
    EXPECT_EQ(f.canvas.find<UiImage>("Child"), &child);
}

TEST(UiCanvas, ButtonClicksAndTakesTheTouchWhileTheRestOfTheScreenIsFree) {
    CanvasFixture f;
    auto& b = f.canvas.root().add<UiButton>("Pause");
    b.place(100, 100, 50, 50);  // pixels 200..300
    int clicks = 0;
    b.onClick.push_back([&] { ++clicks; });
    f.frame();
    EXPECT_TRUE(f.gui->takesPoint({250, 250}));
    EXPECT_FALSE(f.gui->takesPoint({400, 250}));
    f.down(250, 250);
    EXPECT_TRUE(f.canvas.tookPointer());
    EXPECT_TRUE(b.pressed());
    f.up(255, 255);
    EXPECT_EQ(clicks, 1);
    f.down(250, 250);
    f.up(600, 600);  // released elsewhere: no click
    EXPECT_EQ(clicks, 1);
    f.down(600, 600);
    // A press on empty canvas is not taken, which leaves it to the game.
    EXPECT_FALSE(f.canvas.tookPointer());
    f.up(600, 600);
    b.active = false;
    f.down(250, 250);
    f.up(250, 250);
    EXPECT_EQ(clicks, 1);
    f.canvas.setEnabled(false);
    f.frame();
    f.frame();
    EXPECT_FALSE(f.gui->takesPoint({250, 250}));
}

TEST(UiCanvas, TheTopCanvasGetsThePressFirst) {
    CanvasFixture f;
    auto& lower = f.canvas.root().add<UiButton>("Lower");
    lower.place(0, 0, 100, 100);
    auto& top = f.scene->createObject("Top").addComponent<UiCanvas>();
    // Here the higher number is on top, the reverse of the immediate GUI's depth, where the lower
    // one wins.
    top.sortingOrder = 10;
    auto& upper = top.root().add<UiButton>("Upper");
    upper.place(50, 50, 100, 100);
    f.frame();
    f.down(150, 150);  // both cover it
    f.up(150, 150);
    EXPECT_EQ(upper.clicks(), 1);
    EXPECT_EQ(lower.clicks(), 0);
    // Pixel (40, 40) lies only in the lower button, whose area is 0 to 200; the upper one starts
    // at 100.
    f.down(40, 40);
    f.up(40, 40);
    EXPECT_EQ(lower.clicks(), 1);
}

TEST(UiCanvas, ToggleSliderAndScrollViewFollowThePointer) {
    CanvasFixture f;
    auto& t = f.canvas.root().add<UiToggle>("Sound");
    t.place(0, 0, 40, 40);
    bool heard = false;
    t.onValueChanged = [&](bool v) { heard = v; };
    auto& s = f.canvas.root().add<UiSlider>("Volume");
    s.place(100, 0, 200, 20);  // pixels x 200..600
    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
    auto& view = f.canvas.root().add<UiScrollView>("List");
    view.place(0, 100, 200, 100);  // pixels y 200..400
    view.contentSize = {200, 400};
    auto& item = view.add<UiButton>("Item");
    item.place(0, 250, 200, 40);  // below the view until scrolled
    f.frame();
    f.down(20, 20);
    f.up(20, 20);
    EXPECT_TRUE(t.isOn);
    EXPECT_TRUE(heard);

    f.down(300, 10);
    EXPECT_EQ(s.value, 3.0f);  // a quarter along is 2.5; whole numbers round it to 3
    f.move(500, 10);
    // 300 of 400 pixels along is 7.5, rounded to 8.
    EXPECT_EQ(s.value, 8.0f);
    f.move(900, 10);  // dragging past the end clamps
    EXPECT_EQ(s.value, 10.0f);
    f.up(900, 10);

    // The item is clipped away: pressing where it would be hits nothing of it.
    EXPECT_GT(item.screenRect().y, 400.0f);
    f.down(100, 380);
    f.move(100, 80);  // drag up by 300 px = 150 units
    f.up(100, 80);
    EXPECT_FLOAT_EQ(view.scrollPosition.y, 150.0f);
    f.down(100, 300);
    // 1200 px would add 600 units to the 150 already there; the limit is 400 - 100 = 300.
    f.move(100, -900);  // far past the end: limited to content minus view
    f.up(100, -900);
    EXPECT_FLOAT_EQ(view.scrollPosition.y, 300.0f);
    // The item's rectangle takes in the final scroll position only when it is laid out again.
    f.frame();
    EXPECT_FLOAT_EQ(item.screenRect().y, 100.0f);  // view top 200 px + (250 - 300) units x 2
}

TEST(UiStateAnimator, TweensToNamedStatesAndChains) {
    CanvasFixture f;
    auto& points = f.canvas.root().add<UiImage>("Points");
    points.place(0, 0, 100, 40);
    auto& anim = points.animator();
    anim.addState("Idle", {glm::vec4(1.0f), 1.0f, {0, 0}, 0.2f, ""});
    // Takes half a second to reach its values, then goes on to Idle by itself.
    anim.addState("PointGood", {glm::vec4(0, 1, 0, 1), 1.5f, {0, -20}, 0.5f, "Idle"});
    anim.play("PointGood");
    for (int i = 0; i < 15; ++i) f.frame();  // 0.25 s: half-way in time, past half in value (ease out)
    // A linear tween would stand at exactly 1.25 after half the time, so the strict comparison
    // proves the easing.
    EXPECT_GT(points.scale, 1.25f);
    EXPECT_LT(points.scale, 1.5f);
    EXPECT_LT(points.color.x, 0.5f);
    // 31 frames in all, about 0.517 s, just past the 0.5 s of the tween.
    for (int i = 0; i < 16; ++i) f.frame();  // reached, chained to Idle
    EXPECT_EQ(anim.current(), "Idle");
    // A third of a second, longer than the 0.2 s that Idle takes to settle.
    for (int i = 0; i < 20; ++i) f.frame();
    EXPECT_FLOAT_EQ(points.scale, 1.0f);
    EXPECT_EQ(points.color, glm::vec4(1.0f));
    test::LogCapture logs;
    anim.play("Nope");
    EXPECT_EQ(logs.lines.size(), 1u);
    // An unknown name is logged and leaves the current state alone.
    EXPECT_EQ(anim.current(), "Idle");
}

TEST(UiStateAnimator, AnimatedTextDoesNotBakeAFontSizePerFrame) {
    CanvasFixture f;
    auto& text = f.canvas.root().add<engine::ui::UiText>("Score", "+500");
    text.place(0, 0, 200, 60);
    text.fontSize = 24.0f;
    text.animator().addState("Pop", {glm::vec4(1.0f), 2.0f, {0, 0}, 0.5f, ""});
    f.frame();
    f.frame();
    // Read once the atlas has settled, so any size added later comes from the animation.
    auto before = f.gui->fonts().sizes();
    text.animator().play("Pop");
    // 40 frames are 0.67 s, enough to finish the 0.5 s tween.
    for (int i = 0; i < 40; ++i) f.frame();
    // The growing text is drawn from glyphs already baked. Baking at the animated scale would add
    // sizes to the atlas and rebuild it again and again.
    EXPECT_EQ(f.gui->fonts().sizes(), before);
    EXPECT_FLOAT_EQ(text.scale, 2.0f);
}
