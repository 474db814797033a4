/*
 * Checks how ScreenMetrics::compute turns a window size and a DPI into a virtual space, pixel
 * ratios and size classes. The first test uses the default arguments, under which tablet classes
 * apply; the second passes a desktop without touch and varies the UI scale; the third covers an
 * unknown DPI and sizes that are not positive. The expected values are worked out from the long
 * and the short side, so portrait and landscape give the same result.
 */
#include "game/core/ScreenMetrics.h"

#include "CoreTestSupport.h"

#include <limits>

namespace {

TEST(ScreenMetricsTest, ClassesAndVirtualSpace) {
    struct Case {
        const char* name;
        int w, h;
        float dpi;
        bool tablette, miniTablette, mini;
        float fictifW, fictifH, ratio;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Up to 1.82:1 the virtual width stays 800 and the height follows: 1920x1080 gives 800 * 1080
    // / 1920 = 450 at 1920 / 800 = 2.4 px a unit. Wider screens keep the height at 480 instead:
    // 2340x1080 gives a width of 1040 at 2.25. The classes use the long side in inches: 1280 / 320
    // = 4 and 1320 / 240 = 5.5 are both MiniTablette, and above that comes Tablette. Pixels count
    // too, so 1024 at 149 DPI gets no class despite its 6.9 inches.
    const Case cases[] = {
        {"phone 1080p 440dpi", 1920, 1080, 440, false, true, false, 800, 450, 2.4f},
        {"tablet 2560x1600 300dpi", 2560, 1600, 300, true, false, false, 800, 500, 3.2f},
        {"720p 320dpi, exactly 4 in", 1280, 720, 320, false, true, false, 800, 450, 1.6f},
        {"qHD", 960, 540, 240, false, false, false, 800, 450, 1.2f},
        {"WVGA", 800, 480, 240, false, false, false, 800, 480, 1.0f},
        {"nHD", 640, 360, 240, false, false, true, 800, 450, 0.8f},
        {"699 is small", 699, 400, 160, false, false, true, 800, 800.0f * 400 / 699, 699.0f / 800},
        {"wide phone", 2340, 1080, 480, false, true, false, 1040, 480, 2.25f},
        {"portrait wide phone", 1080, 2340, 400, true, false, false, 1040, 480, 2.25f},
        {"3.9 in at 1280 px", 1280, 720, 328, false, false, false, 800, 450, 1.6f},
        {"5.5 in is still small", 1320, 760, 240, false, true, false, 800, 800.0f * 760 / 1320, 1.65f},
        // Desktops report no DPI: 149 is assumed.
        {"desktop 1080p", 1920, 1080, 0, true, false, false, 800, 450, 2.4f},
        {"desktop 720p window", 1280, 720, 0, true, false, false, 800, 450, 1.6f},
        {"desktop 1280x800", 1280, 800, nan, true, false, false, 800, 500, 1.6f},
        {"desktop 1024x768", 1024, 768, 0, false, false, false, 800, 600, 1.28f},
        {"ultrawide 3440x1440", 3440, 1440, 110, true, false, false, 480.0f * 3440 / 1440, 480, 3.0f},
        {"exactly 1.82:1 deepens", 1820, 1000, 0, true, false, false, 800, 800.0f * 1000 / 1820, 2.275f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenMetrics m = ScreenMetrics::compute(c.w, c.h, c.dpi);
        EXPECT_EQ(m.Tablette, c.tablette);
        EXPECT_EQ(m.MiniTablette, c.miniTablette);
        EXPECT_EQ(m.Mini, c.mini);
        EXPECT_FLOAT_EQ(m.FictifWidth, c.fictifW);
        EXPECT_FLOAT_EQ(m.FictifHeight, c.fictifH);
        EXPECT_FLOAT_EQ(m.WidthRatio, c.ratio);
        EXPECT_FLOAT_EQ(m.HeightRatio, c.ratio) << "both ratios agree on every screen";
        const float L = static_cast<float>(std::max(c.w, c.h));
        const float S = static_cast<float>(std::min(c.w, c.h));
        // The real ratios divide each side by 800 and 480 separately, so unlike WidthRatio and
        // HeightRatio they may differ from each other.
        EXPECT_FLOAT_EQ(m.WidthRealRatio, L / 800);
        EXPECT_FLOAT_EQ(m.HeightRealRatio, S / 480);
        EXPECT_FALSE(m.Tablette && m.MiniTablette);
    }
}

// A desktop (no touch screen) has no tablet classes; the UI scale grows the virtual space, never
// past one pixel a unit, and its automatic value stops the growth of the units at 1080 lines.
TEST(ScreenMetricsTest, DesktopWindowsAndTheUiScale) {
    struct Case {
        const char* name;
        int w, h;
        float uiScale;
        float fictifW, fictifH, ratio;
    };
    // The scale multiplies the ratio and divides the virtual size, so 2400x1080 at 0.5 goes from
    // 2.25 to 1.125 px a unit and from 480 to 960 units high. The ratio stops at 1: 1280x720 at
    // 0.5 would reach 0.8, so it gets one unit per pixel.
    const Case cases[] = {
        {"2400x1080 full", 2400, 1080, 1.0f, 480.0f * 2400 / 1080, 480, 2.25f},
        {"2400x1080 half", 2400, 1080, 0.5f, 960.0f * 2400 / 1080, 960, 1.125f},
        {"1280x720 at 70 %", 1280, 720, 0.7f, 800 / 0.7f, 450 / 0.7f, 1.6f * 0.7f},
        {"800x480 cannot shrink", 800, 480, 0.5f, 800, 480, 1.0f},
        {"1280x720 stops at a pixel a unit", 1280, 720, 0.5f, 1280, 720, 1.0f},
        {"scale above one is one", 1920, 1080, 3.0f, 800, 450, 2.4f},
        {"a zero scale is the finest", 1920, 1080, 0.0f, 1920, 1080, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenMetrics m = ScreenMetrics::compute(c.w, c.h, 149.0f, false, c.uiScale);
        EXPECT_FALSE(m.Tablette || m.MiniTablette);
        EXPECT_NEAR(m.FictifWidth, c.fictifW, 1e-2f);
        EXPECT_NEAR(m.FictifHeight, c.fictifH, 1e-2f);
        EXPECT_NEAR(m.WidthRatio, c.ratio, 1e-4f);
        EXPECT_NEAR(m.HeightRatio, c.ratio, 1e-4f);
    }
    EXPECT_FLOAT_EQ(ScreenMetrics::AutoUiScale(800, 480), 1.0f);
    EXPECT_FLOAT_EQ(ScreenMetrics::AutoUiScale(2400, 1080), 1.0f);
    // A ratio of 2.25, that of 1080 lines at 480 units, is the most the automatic scale lets
    // through; 3840 / 800 = 4.8 is brought down to it.
    EXPECT_FLOAT_EQ(ScreenMetrics::AutoUiScale(3840, 2160), 2.25f / 4.8f);  // 16:9 deepens: 4.8 px a unit at full size
    EXPECT_TRUE(ScreenMetrics::compute(2400, 1080, 149.0f, true).Tablette) << "a touch screen keeps its class";
}

TEST(ScreenMetricsTest, UnknownDpiAndDegenerateSizes) {
    EXPECT_EQ(ScreenMetrics::compute(1280, 720, 0).screenDPI, 149.0f);
    EXPECT_EQ(ScreenMetrics::compute(1280, 720, -5).screenDPI, 149.0f);
    EXPECT_EQ(ScreenMetrics::compute(1280, 720, 320).screenDPI, 320.0f);
    // A side of zero or less gives the base space of 800x480 at ratio 1 and no size class,
    // although 1920 px at 300 DPI would be 6.4 inches. It also keeps the divisions by a side away
    // from zero.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{1920, 0}, std::pair{-5, 100}}) {
        ScreenMetrics m = ScreenMetrics::compute(w, h, 300);
        EXPECT_FLOAT_EQ(m.FictifWidth, 800) << w << "x" << h;
        EXPECT_FLOAT_EQ(m.FictifHeight, 480);
        EXPECT_FLOAT_EQ(m.WidthRatio, 1);
        EXPECT_FALSE(m.Tablette || m.MiniTablette || m.Mini);
    }
}

}  // namespace
