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
        EXPECT_FLOAT_EQ(m.WidthRealRatio, L / 800);
        EXPECT_FLOAT_EQ(m.HeightRealRatio, S / 480);
        EXPECT_FALSE(m.Tablette && m.MiniTablette);
    }
}

TEST(ScreenMetricsTest, UnknownDpiAndDegenerateSizes) {
    EXPECT_EQ(ScreenMetrics::compute(1280, 720, 0).screenDPI, 149.0f);
    EXPECT_EQ(ScreenMetrics::compute(1280, 720, -5).screenDPI, 149.0f);
    EXPECT_EQ(ScreenMetrics::compute(1280, 720, 320).screenDPI, 320.0f);
    for (auto [w, h] : {std::pair{0, 0}, std::pair{1920, 0}, std::pair{-5, 100}}) {
        ScreenMetrics m = ScreenMetrics::compute(w, h, 300);
        EXPECT_FLOAT_EQ(m.FictifWidth, 800) << w << "x" << h;
        EXPECT_FLOAT_EQ(m.FictifHeight, 480);
        EXPECT_FLOAT_EQ(m.WidthRatio, 1);
        EXPECT_FALSE(m.Tablette || m.MiniTablette || m.Mini);
    }
}

}  // namespace
