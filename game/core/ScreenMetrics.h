// The screen's class (large tablet, small tablet, small screen) and the virtual GUI space of
// 800 x 480 widened or deepened to the screen's aspect, from the pixel size and DPI. Pure; start-up
// copies the result into Config once per process.
#pragma once

struct ScreenMetrics {
    // The desktop reports no DPI; a typical desktop monitor's is assumed, so big windows class as
    // large tablets and small ones by their pixel size alone.
    static constexpr float kDesktopDpi = 149.0f;
    // Above this long/short ratio the virtual space is widened, below it deepened.
    static constexpr float kWideAspect = 1.82f;

    bool Tablette = false;
    bool MiniTablette = false;
    bool Mini = false;
    float screenDPI = kDesktopDpi;
    float FictifWidth = 800.0f;
    float FictifHeight = 480.0f;
    float WidthRatio = 1.0f;
    float HeightRatio = 1.0f;
    float WidthRealRatio = 1.0f;
    float HeightRealRatio = 1.0f;

    // reportedDpi <= 0 (or not a number) means unknown: kDesktopDpi. Either orientation; a
    // degenerate size keeps the 800 x 480 space at ratio 1.
    static ScreenMetrics compute(int width, int height, float reportedDpi);
    void applyToConfig() const;
};
