#include "game/ui/ControlLayout.h"

#include "game/drive/ToolBoard.h"

#include "game/core/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <utility>
#include <string>
#include <vector>

namespace {

enum class Class { None,
                   Mini,
                   MiniTablette,
                   Tablette };

struct Device {
    int width;
    int height;
    float dpi;
    Class expected;
};

// Real screens of every class, phones and tablets.
const std::vector<Device> kDevices = {
    {640, 360, 160.0f, Class::Mini},
    {800, 480, 240.0f, Class::None},
    {1280, 720, 320.0f, Class::MiniTablette},
    {1920, 1080, 440.0f, Class::MiniTablette},
    {2340, 1080, 400.0f, Class::Tablette},
    {2400, 1080, 400.0f, Class::Tablette},
    {2560, 1600, 300.0f, Class::Tablette},
    {1280, 800, 160.0f, Class::Tablette},
};

Class classOf(const ScreenMetrics& m) {
    if (m.Tablette) return Class::Tablette;
    if (m.MiniTablette) return Class::MiniTablette;
    if (m.Mini) return Class::Mini;
    return Class::None;
}

ControlLayout::Input inputFor(const Device& d, bool leftHand, int padMode, float rehausse = 0.0f) {
    const ScreenMetrics m = ScreenMetrics::compute(d.width, d.height, d.dpi);
    ControlLayout::Input in;
    in.screenWidth = static_cast<float>(d.width);
    in.screenHeight = static_cast<float>(d.height);
    in.WidthRatio = m.WidthRatio;
    in.screenDPI = m.screenDPI;
    in.Tablette = m.Tablette;
    in.MiniTablette = m.MiniTablette;
    in.Mini = m.Mini;
    in.leftHand = leftHand;
    in.PadMode = padMode;
    in.rehausseControl = rehausse;
    return in;
}

bool near(const ScreenRect& a, const ScreenRect& b) {
    constexpr float e = 1e-3f;
    return std::abs(a.x - b.x) < e && std::abs(a.y - b.y) < e && std::abs(a.width - b.width) < e &&
        std::abs(a.height - b.height) < e;
}

std::string str(const ScreenRect& r) { return fmt::format("({:.1f}, {:.1f}, {:.1f} x {:.1f})", r.x, r.y, r.width, r.height); }

}  // namespace

// Every screen class x handedness x steering control: each shown control on the screen, none on
// another, and the drawn rectangle the same pixels as the touch zone.
TEST(ControlLayoutTest, EveryScreenClassAndHandPlacesControlsInsideWithoutOverlap) {
    for (const Device& d : kDevices) {
        // Lifted by up to 8 % of the height, as scene data may do on phones with a gesture bar.
        for (float lift : {0.0f, 0.08f}) {
            const float rehausse = lift * static_cast<float>(d.height);
            for (bool leftHand : {false, true}) {
                for (int padMode : {0, 1, 2}) {
                    const std::string where = fmt::format("{}x{}@{} left={} pad={} lift={}", d.width, d.height, d.dpi,
                                                          leftHand, padMode, rehausse);
                    const ControlLayout::Input in = inputFor(d, leftHand, padMode, rehausse);
                    ASSERT_EQ(classOf(ScreenMetrics::compute(d.width, d.height, d.dpi)), d.expected) << where;
                    const ControlLayout l = ControlLayout::Compute(in);
                    std::vector<ControlLayout::Placed> shown;
                    for (const auto& c : l.Controls()) {
                        if (c.shown) shown.push_back(c);
                    }
                    ASSERT_EQ(shown.size(), padMode == 0 ? 6u : 7u) << where;
                    // The dashboard column hangs under the pause button (its plate tucked 2 px
                    // under the button's edge on purpose); the rest of it must stay clear.
                    const ToolBoard::Layout board = ToolBoard::ComputeLayout(in.WidthRatio, l.rectPause);
                    for (auto [name, gui] : {std::pair{"SpeedPlate", board.rectImgSpeed},
                                             {"FuelGauge", board.rectTexture},
                                             {"MissionsBT", board.rectMissions}}) {
                        shown.push_back({name, gui.flippedY(in.screenHeight), gui, true});
                    }
                    for (const auto& c : shown) {
                        EXPECT_GT(c.touch.width, 0.0f) << where << " " << c.name;
                        EXPECT_GT(c.touch.height, 0.0f) << where << " " << c.name;
                        EXPECT_TRUE(c.touch.insideOf(in.screenWidth, in.screenHeight))
                            << where << " " << c.name << " " << str(c.touch);
                        EXPECT_TRUE(c.gui.insideOf(in.screenWidth, in.screenHeight)) << where << " " << c.name;
                        EXPECT_TRUE(near(c.gui.flippedY(in.screenHeight), c.touch)) << where << " " << c.name;
                    }
                    for (size_t i = 0; i < shown.size(); ++i) {
                        for (size_t j = i + 1; j < shown.size(); ++j) {
                            const bool buttonOverPlate =
                                (shown[i].name == ControlLayout::kPause || shown[i].name == ControlLayout::kGarage) &&
                                shown[j].name == "SpeedPlate";
                            if (buttonOverPlate) {
                                const float depth = shown[i].gui.yMax() - shown[j].gui.y;
                                EXPECT_LE(depth, 2.0f * in.WidthRatio + 1e-3f) << where << " " << shown[i].name;
                                continue;
                            }
                            EXPECT_FALSE(shown[i].touch.overlaps(shown[j].touch))
                                << where << " " << shown[i].name << " " << str(shown[i].touch) << " overlaps "
                                << shown[j].name << " " << str(shown[j].touch);
                        }
                    }
                }
            }
        }
    }
}

// The left-hand option mirrors the throttle pad, both steering controls and the lights button
// across the screen; the map button, the look-around zone and the two GUI buttons stay.
TEST(ControlLayoutTest, LeftHandMirrorsTheHandControlsOnly) {
    for (const Device& d : kDevices) {
        const ControlLayout right = ControlLayout::Compute(inputFor(d, false, 1));
        const ControlLayout left = ControlLayout::Compute(inputFor(d, true, 1));
        const float SW = static_cast<float>(d.width);
        const std::string where = fmt::format("{}x{}", d.width, d.height);
        for (auto member : {&ControlLayout::LeftPad, &ControlLayout::RightPad, &ControlLayout::SteerPad,
                            &ControlLayout::BreakButton}) {
            const ScreenRect& a = right.*member;
            const ScreenRect& b = left.*member;
            EXPECT_NEAR(b.x, SW - a.xMax(), 1e-3f) << where << " " << str(a) << " vs " << str(b);
            EXPECT_EQ(b.y, a.y) << where;
            EXPECT_EQ(b.width, a.width) << where;
            EXPECT_EQ(b.height, a.height) << where;
        }
        // The throttle pad really changes sides.
        EXPECT_LT(right.LeftPad.centerX(), SW / 2) << where;
        EXPECT_GT(left.LeftPad.centerX(), SW / 2) << where;
        EXPECT_EQ(left.MapButton, right.MapButton) << where;
        EXPECT_EQ(left.CenterPad, right.CenterPad) << where;
        EXPECT_EQ(left.rectPause, right.rectPause) << where;
        EXPECT_EQ(left.rectCam, right.rectCam) << where;
    }
}

// Known sizes: the width-based size on a plain phone, the density winning on a low-density
// tablet, and the small-screen proportions set outright.
TEST(ControlLayoutTest, SizesFollowWidthDensityAndSmallScreenRules) {
    struct Case {
        Device d;
        float pad, button, margin;
    };
    const float tabletK = 160.0f * 1.6f / 164.0f;
    const std::vector<Case> cases = {
        {{800, 480, 240.0f, Class::None}, 198.0f, 96.0f, 32.0f},
        {{1280, 800, 160.0f, Class::Tablette}, 145.0f * tabletK, 85.0f * tabletK, 32.0f * tabletK},
        // 1280 x 720 at 320 DPI: width factor 1.6 but the small-tablet density factor 1.673 is larger.
        {{1280, 720, 320.0f, Class::MiniTablette}, 198.0f * 1.6f, 96.0f * 1.6f, 32.0f * 1.6f},
        {{640, 360, 160.0f, Class::Mini}, 204.0f * 0.8f, 96.0f * 0.8f, 20.0f * 0.8f},
    };
    for (const Case& c : cases) {
        const ControlLayout l = ControlLayout::Compute(inputFor(c.d, false, 1));
        EXPECT_NEAR(l.sizes.size_Pad, c.pad, 1e-3f) << c.d.width;
        EXPECT_NEAR(l.sizes.size_OneBTX, c.button, 1e-3f) << c.d.width;
        EXPECT_NEAR(l.sizes.pad_32, c.margin, 1e-3f) << c.d.width;
    }
    const ControlLayout phone = ControlLayout::Compute(inputFor(cases[0].d, false, 1));
    // A lift is applied as given while there is room above the throttle pad for it (12.7 px up to
    // the missions button on this phone), and cut to that room beyond.
    EXPECT_EQ(ControlLayout::Compute(inputFor(cases[0].d, false, 1, 10.0f)).LeftPad.y, 32.0f + 10.0f);
    const ControlLayout lifted = ControlLayout::Compute(inputFor(cases[0].d, false, 1, 40.0f));
    EXPECT_NEAR(lifted.rehausseControl, 480.0f - 177.72f - 32.0f - 237.6f, 1e-2f);
    EXPECT_NEAR(phone.rectPause.width, 69.12f, 1e-3f);
    EXPECT_EQ(phone.rectPause.x, 0.0f);
    EXPECT_EQ(phone.rectPause.y, 0.0f);
    EXPECT_NEAR(phone.rectCam.x, 86.4f, 1e-3f);
    // The map button is the top-right square of 0.7 pad sides.
    const ScreenRect map = phone.ToGui(phone.MapButton);
    EXPECT_NEAR(map.x, 800.0f - 138.6f, 1e-3f);
    EXPECT_NEAR(map.y, 0.0f, 1e-3f);
    EXPECT_NEAR(map.width, 138.6f, 1e-3f);
}

// A desktop window is no tablet, whatever DPI it reports: the pause button and the pads keep the
// size they have beside the panels on an 800 x 480 screen, at any window size and UI scale.
TEST(ControlLayoutTest, OnADesktopTheControlsScaleWithThePanels) {
    for (auto [w, h] : {std::pair{800, 480}, {1280, 720}, {1920, 1080}, {2400, 1080}, {3440, 1440}}) {
        for (float uiScale : {1.0f, 0.6f}) {
            for (float dpi : {0.0f, 96.0f, 400.0f}) {
                const std::string where = fmt::format("{}x{}@{} scale {}", w, h, dpi, uiScale);
                const ScreenMetrics m = ScreenMetrics::compute(w, h, dpi, false, uiScale);
                ControlLayout::Input in = inputFor({w, h, dpi, Class::None}, false, 1);
                in.WidthRatio = m.WidthRatio;
                in.Tablette = m.Tablette;
                in.MiniTablette = m.MiniTablette;
                in.Mini = m.Mini;
                const ControlLayout l = ControlLayout::Compute(in);
                EXPECT_NEAR(l.rectPause.width / m.WidthRatio, 69.12f, 1e-2f) << where;
                EXPECT_NEAR(l.sizes.size_Pad / m.WidthRatio, 198.0f, 1e-2f) << where;
            }
        }
    }
}

// The rectangles themselves on an 800 x 480 phone (pads 198, buttons 96, margin 32), both hands,
// in touch pixels from the bottom left.
TEST(ControlLayoutTest, KnownRectanglesOnAPlainPhone) {
    struct Row {
        bool leftHand;
        ScreenRect ControlLayout::*member;
        ScreenRect expected;
    };
    const std::vector<Row> rows = {
        {false, &ControlLayout::LeftPad, {40.0f, 32.0f, 99.0f, 237.6f}},
        {false, &ControlLayout::RightPad, {500.7f, 40.0f, 267.3f, 99.0f}},
        {false, &ControlLayout::SteerPad, {550.2f, 32.0f, 217.8f, 217.8f}},
        {false, &ControlLayout::BreakButton, {171.0f, 32.0f, 96.0f, 96.0f}},
        {false, &ControlLayout::MapButton, {661.4f, 341.4f, 138.6f, 138.6f}},
        {false, &ControlLayout::CenterPad, {265.8f, 168.0f, 268.4f, 240.0f}},
        {true, &ControlLayout::LeftPad, {661.0f, 32.0f, 99.0f, 237.6f}},
        {true, &ControlLayout::RightPad, {32.0f, 40.0f, 267.3f, 99.0f}},
        {true, &ControlLayout::SteerPad, {32.0f, 32.0f, 217.8f, 217.8f}},
        {true, &ControlLayout::BreakButton, {533.0f, 32.0f, 96.0f, 96.0f}},
        {true, &ControlLayout::MapButton, {661.4f, 341.4f, 138.6f, 138.6f}},
        {true, &ControlLayout::CenterPad, {265.8f, 168.0f, 268.4f, 240.0f}},
    };
    for (const Row& row : rows) {
        const ControlLayout l = ControlLayout::Compute(inputFor({800, 480, 240.0f, Class::None}, row.leftHand, 1));
        EXPECT_TRUE(near(l.*row.member, row.expected)) << "left=" << row.leftHand << " " << str(l.*row.member)
                                                       << " expected " << str(row.expected);
    }
}
