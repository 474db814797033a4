/*
 * Drives the immediate-mode GUI through a headless engine, one frame at a time, and checks its
 * input handling, text, skins and draw list. Each test installs a function that declares the
 * controls again on every pass and collects their return values in captured variables. Touches and
 * keys are queued and reach the input at the start of the next frame, before that frame's pass
 * reads them. Tests that press something run a plain frame first, so the controls have been
 * declared once before the pointer or key arrives.
 */
#include "engine/ui/Gui.h"

#include "engine/LogCapture.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GuiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::ui::Rect;

namespace {

// The game lays its GUI out in an 800x480 virtual space; this screen is twice that.
glm::mat4 virtualSpace() {
    // Only x and y are scaled: the point (100, 50) of the virtual space lands on pixel (200, 100).
    glm::mat4 m(1.0f);
    m[0][0] = 2.0f;
    m[1][1] = 2.0f;
    return m;
}

}  // namespace

TEST(Gui, ButtonIsTrueOnReleaseInsideAfterAPressOnIt) {
    struct Case {
        const char* name;
        glm::vec2 press, release;  // screen pixels; the button covers (200..400, 200..300)
        bool clicked;
    };
    // The last case presses the button's first corner and releases at (399, 299), one pixel short
    // of the far edges at 400 and 300.
    for (const Case& c : {Case{"press and release inside", {300, 250}, {310, 260}, true},
                          Case{"released outside", {300, 250}, {500, 250}, false},
                          Case{"pressed outside, released inside", {500, 250}, {300, 250}, false},
                          Case{"edge just inside", {200, 200}, {399, 299}, true}}) {
        // A new fixture for each case, so no press or click count carries over from the one
        // before.
        test::GuiFixture f(1600, 960);
        int clicks = 0;
        std::vector<bool> perFrame;
        f.pass->fn = [&](engine::ui::Gui& g) {
            g.matrix = virtualSpace();
            bool b = g.button({100, 100, 100, 50}, "开始");
            perFrame.push_back(b);
            // Summed over all passes, so a button that stayed true for two frames would count as
            // two clicks.
            clicks += b;
        };
        f.frame();
        f.down(c.press.x, c.press.y);
        f.move(c.release.x, c.release.y);
        EXPECT_EQ(clicks, 0) << c.name << ": nothing before the release";
        f.up(c.release.x, c.release.y);
        // A further pass after the release, to show that the click is reported once and does not
        // repeat.
        f.frame();
        EXPECT_EQ(clicks, c.clicked ? 1 : 0) << c.name;
    }
}

TEST(Gui, DisabledButtonsIgnoreThePointerAndLowerDepthWins) {
    test::GuiFixture f;
    int back = 0, front = 0, disabled = 0;
    f.pass->fn = [&](engine::ui::Gui& g) {
        // The back button is declared first and is also the larger one, so neither declaration
        // order nor size explains the result: (100, 100) lies in both rectangles and depth 1 beats
        // depth 5.
        g.depth = 5;
        back += g.button({0, 0, 200, 200}, "back");
        g.depth = 1;
        front += g.button({50, 50, 100, 100}, "front");
        g.depth = 0;
        // The pass never sets this back to true, so the clicks expected from the other two buttons
        // on later frames also rely on it being enabled again when a new pass begins.
        g.enabled = false;
        disabled += g.button({300, 0, 100, 100}, "off");
    };
    f.frame();
    f.down(100, 100);
    f.up(100, 100);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    f.down(20, 20);  // only the back one there
    f.up(20, 20);
    EXPECT_EQ(back, 1);
    f.down(350, 50);
    f.up(350, 50);
    EXPECT_EQ(disabled, 0);
}

TEST(Gui, RepeatButtonFiresWhileHeldAndControlsTakeTheirTouches) {
    test::GuiFixture f;
    int repeats = 0;
    f.pass->fn = [&](engine::ui::Gui& g) {
        repeats += g.repeatButton({10, 10, 100, 100}, "+");
        g.label({300, 300, 100, 30}, "标签");  // not interactive: does not take touches
    };
    f.frame();
    // The answer comes from the controls declared in the last pass, which is why a frame has to
    // run before asking.
    EXPECT_TRUE(f.gui->takesPoint({50, 50}));
    EXPECT_FALSE(f.gui->takesPoint({320, 310}));
    EXPECT_FALSE(f.gui->takesPoint({500, 400}));
    f.down(50, 50);
    // The press frame and these five make six passes with the finger down. At least five must
    // fire, which leaves room for one that does not.
    for (int i = 0; i < 5; ++i) f.frame();
    EXPECT_GE(repeats, 5);
    EXPECT_TRUE(f.gui->pointerHeld());
    // Read before the move, so neither the move's own frame nor the one after it may add a repeat.
    int held = repeats;
    f.move(200, 200);  // slid off: stops repeating but keeps the pointer
    f.frame();
    EXPECT_EQ(repeats, held);
    // No control lies at (600, 400). While a press that began on a control is held, the GUI claims
    // the whole screen, so the game does not react to a finger that slid off a button.
    EXPECT_TRUE(f.gui->takesPoint({600, 400}));
    f.up(200, 200);
    f.frame();
    EXPECT_FALSE(f.gui->pointerHeld());
}

TEST(Gui, ToggleFlipsOnClick) {
    test::GuiFixture f;
    bool on = false;
    // The state lives in the test's variable: it is passed in and overwritten with the result, so
    // a flip on the release frame is what the next pass starts from.
    f.pass->fn = [&](engine::ui::Gui& g) { on = g.toggle({0, 0, 100, 40}, on, "声音"); };
    f.frame();
    f.down(10, 10);
    f.up(10, 10);
    EXPECT_TRUE(on);
    f.down(10, 10);
    f.up(10, 10);
    EXPECT_FALSE(on);
}

TEST(Gui, AnUnseenRunAnswersThePointerAsASeenOneButDrawsNothing) {
    struct Run {
        int clicks = 0;
        bool covered = false;
        std::vector<int> sizes;
        std::size_t glyphs = 0;
        std::size_t vertices = 0;
    };
    // Runs the same pass and the same touches with drawing on or off, and copies the results out
    // because the fixture ends with the call.
    auto run = [](bool unseen) {
        test::GuiFixture f(1600, 960, unseen);
        Run r;
        f.pass->fn = [&](engine::ui::Gui& g) {
            g.matrix = virtualSpace();
            g.label({0, 0, 300, 40}, "漂移");
            g.pushClip({0, 0, 400, 400});
            r.clicks += g.button({100, 100, 100, 50}, "开始");
            g.popClip();
            g.paintRect({0, 0, 50, 50}, glm::vec4(1.0f));
        };
        f.frame();
        // Pixel (300, 250) is unit (150, 125), inside both the button and the clip rectangle
        // around it.
        r.covered = f.gui->takesPoint({300, 250});
        f.down(300, 250);
        f.up(300, 250);
        f.frame();
        r.sizes = f.gui->fonts().sizes();
        r.glyphs = f.gui->fonts().glyphCount();
        // The draw list of the last frame, after the release, so this counts what one pass drew
        // and not the whole run.
        r.vertices = f.gui->drawList().vertices.size();
        return r;
    };
    const Run seen = run(false), unseen = run(true);
    EXPECT_EQ(seen.clicks, 1);
    EXPECT_EQ(unseen.clicks, 1);
    EXPECT_TRUE(unseen.covered);
    // The same atlas either way, so text measured for layout is the same.
    EXPECT_EQ(unseen.sizes, seen.sizes);
    // Glyphs must be collected even when nothing is drawn; if an unseen run skipped them, its text
    // would be measured against another atlas.
    EXPECT_EQ(unseen.glyphs, seen.glyphs);
    EXPECT_GT(seen.vertices, 0u);
    EXPECT_EQ(unseen.vertices, 0u);
}

TEST(GuiSkin, UnknownStyleFallsBackToDefaultWithOneLogLine) {
    test::GuiFixture f;
    auto skin = engine::ui::GuiSkin::create("MainGui");
    engine::ui::GuiStyle big;
    big.name = "Title";
    big.fontSize = 40.0f;
    big.alignment = engine::ui::TextAnchor::MiddleCenter;
    skin->add(big);
    // Registering makes the skin available to loadSkin by name; it becomes the current one only
    // through setSkin.
    f.gui->registerSkin(skin);
    f.gui->setSkin(f.gui->loadSkin("MainGui"));
    // Opened after the successful load and cleared before the frames, so each count covers one
    // kind of miss: first the skin, then the style.
    test::LogCapture logs;
    EXPECT_EQ(f.gui->loadSkin("NoSuchSkin"), nullptr);
    EXPECT_EQ(logs.lines.size(), 1u);
    logs.lines.clear();
    f.pass->fn = [&](engine::ui::Gui& g) {
        g.label({0, 0, 100, 30}, "a", "Title");
        g.label({0, 0, 100, 30}, "b", "NoSuchStyle");
    };
    // Five passes ask for the missing style, but a single line is expected: the miss is reported
    // once, not once per frame, which would flood the log.
    for (int i = 0; i < 5; ++i) f.frame();
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("NoSuchStyle"), std::string::npos);
    // This lookup repeats the unknown name after the log was checked, so it cannot disturb that
    // count.
    EXPECT_EQ(f.gui->skin().style("NoSuchStyle").fontSize, f.gui->skin().defaultStyle().fontSize);
    EXPECT_EQ(f.gui->skin().style("Title").fontSize, 40.0f);
}

TEST(Gui, TextIsBakedAtTheDrawnPixelSizeWithItsGlyphs) {
    test::GuiFixture f(1600, 960);
    // Registered text is never drawn here; it only asks for its glyphs ahead of use.
    f.gui->registerText("任务完成");
    f.pass->fn = [&](engine::ui::Gui& g) {
        g.matrix = virtualSpace();
        g.label({0, 0, 300, 40}, "漂移");
    };
    f.frame();
    f.frame();  // the atlas is rebuilt between passes
    auto sizes = f.gui->fonts().sizes();
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end()) << "16 units at 2x must be baked at 32 px";
    // The 95 printable ASCII characters, plus four from the registered text and two from the
    // label, all six different.
    EXPECT_GE(f.gui->fonts().glyphCount(), 95u + 6u);
    EXPECT_TRUE(f.gui->fonts().missingGlyphs().empty());
    test::LogCapture logs;
    // Registering the character is enough to have it reported; no label uses it.
    f.gui->registerText("\xEE\x80\x81");  // U+E001: not in the font
    f.frame();
    EXPECT_EQ(f.gui->fonts().missingGlyphs().count(U'\uE001'), 1u);
    EXPECT_EQ(logs.lines.size(), 1u);
    // The label made triangles with the atlas texture.
    const auto& list = f.gui->drawList();
    ASSERT_FALSE(list.commands.empty());
    EXPECT_EQ(list.commands.back().texture, f.gui->fonts().texture());
    // Each glyph is a quad of two triangles, six indices, so the label's two glyphs need at least
    // 12.
    EXPECT_GE(list.commands.back().indexCount, 12u);
}

TEST(Gui, LabelsAlignAndWrapInsideTheirRectangles) {
    test::GuiFixture f;
    auto skin = engine::ui::GuiSkin::create("Layout");
    engine::ui::GuiStyle centred;
    centred.name = "centred";
    centred.alignment = engine::ui::TextAnchor::MiddleCenter;
    centred.fontSize = 20.0f;
    skin->add(centred);
    // Copied from the centred style, so the size stays 20. Clipping is turned off so that a line
    // running past the box would not be hidden by it.
    engine::ui::GuiStyle wrapped = centred;
    wrapped.name = "wrapped";
    wrapped.alignment = engine::ui::TextAnchor::UpperLeft;
    wrapped.wordWrap = true;
    wrapped.clipping = false;
    skin->add(wrapped);
    f.gui->setSkin(skin);
    const Rect box{100, 100, 300, 80};
    std::string which;
    // One variable picks both the text and the style, so the test switches layouts without
    // replacing the pass.
    f.pass->fn = [&](engine::ui::Gui& g) { g.label(box, which == "centred" ? "漂移积分" : "漂移 积分 金币 任务 完成 开始 漂移 积分 金币 任务 完成 开始", which); };
    auto textBounds = [&] {
        // The bounds start inside out, so the first vertex sets both ends. The label is all that
        // the pass draws, so they are the bounds of its text; with no vertices the centre would
        // come out as 0 and fail against 250.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const auto& v : f.gui->drawList().vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        return std::pair{lo, hi};
    };
    which = "centred";
    f.frame();
    f.frame();  // glyphs baked at 20 px after the first pass
    auto [lo, hi] = textBounds();
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, box.center().x, 2.0f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, box.center().y, 4.0f);
    EXPECT_NEAR(hi.x - lo.x, 72.0f, 12.0f);  // four full-width glyphs of about 20 px

    which = "wrapped";
    // Again two frames: the first may meet glyphs that are not in the atlas yet, the second draws
    // with them.
    f.frame();
    f.frame();
    auto [wlo, whi] = textBounds();
    EXPECT_GE(wlo.x, box.x - 0.5f);
    EXPECT_LE(whi.x, box.x + box.width + 0.5f);
    // Twelve words of two 20 px glyphs take 480 px even without the spaces, so they cannot fit on
    // one line of 300. One line is about 20 px high, so more than 30 proves a second one.
    EXPECT_GT(whi.y - wlo.y, 30.0f) << "the text needs two lines; width " << whi.x - wlo.x;
}

TEST(Gui, DrawTextureScaleModesKeepTheAspect) {
    test::GuiFixture f;
    auto wide = engine::render::Texture::create(200, 100);
    engine::ui::ScaleMode mode = engine::ui::ScaleMode::StretchToFill;
    f.pass->fn = [&](engine::ui::Gui& g) {
        g.color = {1, 1, 1, 0.5f};
        g.drawTexture({0, 0, 100, 100}, wide, mode);
    };
    struct Case {
        engine::ui::ScaleMode mode;
        glm::vec2 lo, hi;    // on screen
        glm::vec2 uv0, uv1;  // of the texture
    };
    // The image is twice as wide as high and the target is square. Fitting the width of 100 gives
    // a height of 50, centred from 25 to 75. Cropping fills the height, which makes the image 200
    // wide, so only its middle half shows, u from 0.25 to 0.75.
    for (const Case& c : {Case{engine::ui::ScaleMode::StretchToFill, {0, 0}, {100, 100}, {0, 0}, {1, 1}},
                          Case{engine::ui::ScaleMode::ScaleToFit, {0, 25}, {100, 75}, {0, 0}, {1, 1}},
                          Case{engine::ui::ScaleMode::ScaleAndCrop, {0, 0}, {100, 100}, {0.25f, 0}, {0.75f, 1}}}) {
        // The pass captured this variable by reference, so the next frame already draws in the new
        // mode.
        mode = c.mode;
        f.frame();
        const auto& l = f.gui->drawList();
        // One quad and nothing else, so the smallest and largest values below are its corners.
        ASSERT_EQ(l.vertices.size(), 4u);
        glm::vec2 lo(1e9f), hi(-1e9f), uvLo(1e9f), uvHi(-1e9f);
        for (const auto& v : l.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            uvLo = glm::min(uvLo, v.uv);
            uvHi = glm::max(uvHi, v.uv);
            // Alpha sits in the top byte: 0.5 of 255 is 127.5, rounded to 128.
            EXPECT_EQ(v.color >> 24, 128u);  // GUI colour tints the image
        }
        EXPECT_EQ(lo, c.lo) << static_cast<int>(c.mode);
        EXPECT_EQ(hi, c.hi) << static_cast<int>(c.mode);
        EXPECT_EQ(uvLo, c.uv0) << static_cast<int>(c.mode);
        EXPECT_EQ(uvHi, c.uv1) << static_cast<int>(c.mode);
        EXPECT_EQ(l.commands.back().texture, wide);
    }
}

TEST(Gui, AHugeGuiPassKeepsEveryVertex) {
    test::GuiFixture f;
    f.pass->fn = [&](engine::ui::Gui& g) {
        // A grid of 50 by 50 labels with nine glyphs each, at four vertices per glyph: 90000
        // vertices if none were culled. Labels near the right edge lose some, since the last
        // column starts at x = 784 of 800.
        for (int i = 0; i < 2500; ++i) g.label({float(i % 50) * 16, float(i / 50) * 9, 200, 20}, "漂移积分12345");
    };
    f.frame();
    f.frame();
    const auto& l = f.gui->drawList();
    EXPECT_GT(l.vertices.size(), 70000u);  // past what 16-bit indices reach (glyphs off screen are culled)
    std::uint32_t maxIndex = 0;
    for (auto i : l.indices) maxIndex = std::max(maxIndex, i);
    // Both bounds matter: an index must point at an existing vertex, and the largest must pass
    // 65535, which indices cut down to 16 bits could never do.
    EXPECT_LT(maxIndex, l.vertices.size());
    EXPECT_GT(maxIndex, 65535u);
}

TEST(Gui, AControlThatIsGoneNoLongerTakesTouches) {
    test::GuiFixture f;
    bool shown = true;
    f.pass->fn = [&](engine::ui::Gui& g) {
        if (shown) g.button({0, 0, 100, 100}, "x");
    };
    f.frame();
    EXPECT_TRUE(f.gui->takesPoint({50, 50}));
    shown = false;
    // Hiding the button shows only after another pass, when the areas that take touches are
    // collected again without it.
    f.frame();
    EXPECT_FALSE(f.gui->takesPoint({50, 50}));
    // Bottom-left touch coordinates, as Input reports them: (50, 430) is (50, 50) from the top.
    shown = true;
    f.frame();
    engine::Touch t;
    t.position = {50, 430};
    EXPECT_TRUE(f.gui->takesTouch(t));
    // 50 from the bottom is 430 from the top, well below the button, which ends at 100. Without
    // the flip of y this point would wrongly count as a hit.
    t.position = {50, 50};
    EXPECT_FALSE(f.gui->takesTouch(t));
}

namespace {

// Presses a key (or pad button) for one frame, as the platform would, then lets it go.
void tap(test::GuiFixture& f, std::function<void(engine::Input&, bool)> key) {
    // A tap takes two frames, one with the key down and one with it up, so that a second tap of
    // the same key is a new press and not a held key.
    f.feeder->pending.push_back([key](engine::Input& in) { key(in, true); });
    f.frame();
    f.feeder->pending.push_back([key](engine::Input& in) { key(in, false); });
    f.frame();
}

// Wraps a key in the form that tap expects; padTap does the same for a pad button, so one helper
// serves both.
auto keyTap(engine::Key k) {
    return [k](engine::Input& in, bool down) { in.keyEvent(k, down); };
}

auto padTap(engine::PadButton b) {
    return [b](engine::Input& in, bool down) { in.padButtonEvent(b, down); };
}

}  // namespace

// Without a mouse: the first arrow shows the focus where it is, the next ones move it to the
// control in that direction, Enter or the pad's A presses it. Controls that are not navigable (a
// HUD's) are never reached, and only the topmost layer of navigable controls is (a dialog over a menu).
TEST(Gui, ArrowsAndThePadMoveTheFocusAndPressTheFocusedControl) {
    test::GuiFixture f;
    std::vector<std::string> clicked;
    bool dialog = false;
    f.pass->fn = [&](engine::ui::Gui& g) {
        // The HUD button is declared first, so the focus would start on it if it counted as
        // navigable.
        g.navigable = false;
        if (g.button({700, 0, 100, 40}, "hud")) clicked.push_back("hud");
        g.navigable = true;
        g.depth = 2;
        for (const char* name : {"top", "middle", "bottom"}) {
            const float y = name[0] == 't' ? 100.0f : name[0] == 'm' ? 200.0f
                                                                     : 300.0f;
            if (g.button({100, y, 200, 60}, name)) clicked.push_back(name);
        }
        if (g.button({400, 200, 200, 60}, "right")) clicked.push_back("right");
        if (dialog) {
            // The other buttons are at depth 2, so depth 0 puts this one in a layer above them.
            g.depth = 0;
            if (g.button({300, 400, 100, 40}, "ok")) clicked.push_back("ok");
        }
    };
    f.frame();
    EXPECT_FALSE(f.gui->focusShown());
    tap(f, keyTap(engine::Key::Down));  // shows the focus on the first control, moves nothing
    EXPECT_TRUE(f.gui->focusShown());
    tap(f, keyTap(engine::Key::Return));
    ASSERT_EQ(clicked, std::vector<std::string>{"top"});
    // From top to middle, then right to the button in the same row, which A presses.
    tap(f, keyTap(engine::Key::Down));
    tap(f, padTap(engine::PadButton::DpadRight));
    tap(f, padTap(engine::PadButton::A));
    // Back to middle and down to bottom; the second Down finds nothing there, so Space presses
    // bottom.
    tap(f, keyTap(engine::Key::Left));
    tap(f, keyTap(engine::Key::Down));
    tap(f, keyTap(engine::Key::Down));  // nothing below the bottom: stays
    tap(f, keyTap(engine::Key::Space));
    EXPECT_EQ(clicked, (std::vector<std::string>{"top", "right", "bottom"}));
    dialog = true;
    f.frame();
    // Only ok is in the top layer, so Up has nowhere else to take the focus and Return must press
    // it.
    tap(f, keyTap(engine::Key::Up));
    tap(f, keyTap(engine::Key::Return));
    EXPECT_EQ(clicked.back(), "ok") << "only the dialog's layer is reachable";
    // A mouse click hides the highlight again.
    f.down(10, 470);
    f.up(10, 470);
    EXPECT_FALSE(f.gui->focusShown());
}

// A value row that asks for left and right gets them instead of the focus moving sideways.
TEST(Gui, AValueRowTakesLeftAndRight) {
    test::GuiFixture f;
    int value = 0, sideways = 0;
    f.pass->fn = [&](engine::ui::Gui& g) {
        g.navigable = true;
        // Asked for before the button, because the request applies to the control declared next.
        g.wantsSideways();
        g.button({100, 100, 200, 40}, "value");
        // lastFocused speaks of the control just declared, so it has to be read before the beside
        // button follows.
        if (g.lastFocused()) sideways += g.sideways();
        value += g.button({400, 100, 100, 40}, "beside");
    };
    f.frame();
    tap(f, keyTap(engine::Key::Right));  // shows the focus
    tap(f, keyTap(engine::Key::Right));
    tap(f, keyTap(engine::Key::Right));
    tap(f, keyTap(engine::Key::Left));
    tap(f, keyTap(engine::Key::Return));
    // The first Right only shows the focus; the rest add up as 1 + 1 - 1 = 1.
    EXPECT_EQ(sideways, 1);
    EXPECT_EQ(value, 0) << "the focus stayed on the row";
}
