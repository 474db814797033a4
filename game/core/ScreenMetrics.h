// The screen's class (large tablet, small tablet, small screen) and the virtual GUI space of
// 800 x 480 widened or deepened to the screen's aspect, from the pixel size, DPI and UI scale. Pure;
// ScreenWatcher copies the result into Config at start and whenever the window or the scale changes.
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
    float uiScale = 1.0f;  // the scale applied, after the one-pixel limit; canvases shrink by it too

    // reportedDpi <= 0 (or not a number) means unknown: kDesktopDpi. Either orientation; a
    // degenerate size keeps the 800 x 480 space at ratio 1.
    // touchScreen false (a desktop driven by mouse, keys or pad): no tablet classes, whose
    // finger-sized controls would shrink beside the panels that scale with the window.
    // uiScale (0..1] shrinks everything by growing the virtual space, never to less than one
    // pixel a unit; 1 fills the screen as on a phone.
    static ScreenMetrics compute(int width, int height, float reportedDpi, bool touchScreen = true, float uiScale = 1.0f);
    // The scale a desktop window starts with: the phone's proportions up to a 1080-line window;
    // past it the pixels per unit stay as at 1080 lines, so a 4K monitor shows a desk-sized
    // interface instead of a poster.
    static float AutoUiScale(int width, int height);
    void applyToConfig() const;
};
