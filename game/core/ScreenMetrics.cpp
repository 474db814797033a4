/*
 * Derives the screen class and the virtual GUI size from the pixel size, treating the longer side
 * as the width in either orientation. AutoUiScale runs compute at full scale to get the pixels per
 * unit, and its result can be passed back in as uiScale. Only applyToConfig writes to Config.
 */
#include "game/core/ScreenMetrics.h"

#include "game/core/Config.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels per virtual unit on a 1080-line screen.
constexpr float kMaxAutoRatio = 1080.0f / 480.0f;

}  // namespace

// DPI affects only the screen class, so 0 will do here. A 3840 x 2160 window has 4.8 pixels a unit
// against a limit of 2.25, giving a scale of about 0.47.
float ScreenMetrics::AutoUiScale(int width, int height) {
    const float ratio = compute(width, height, 0.0f).WidthRatio;
    return ratio > kMaxAutoRatio ? kMaxAutoRatio / ratio : 1.0f;
}

ScreenMetrics ScreenMetrics::compute(int width, int height, float reportedDpi, bool touchScreen, float uiScale) {
    ScreenMetrics m;
    m.screenDPI = (std::isfinite(reportedDpi) && reportedDpi > 0.0f) ? reportedDpi : kDesktopDpi;
    const float L = static_cast<float>(std::max(width, height));
    const float S = static_cast<float>(std::min(width, height));
    if (S <= 0.0f) return m;

    if (touchScreen && L >= 1280.0f && m.screenDPI != 0.0f) {
        const float inches = L / m.screenDPI;
        if (inches > 5.5f) {
            m.Tablette = true;
        } else if (inches >= 4.0f) {
            m.MiniTablette = true;
        }
    }
    if (L <= 699.0f) m.Mini = true;

    m.WidthRealRatio = L / 800.0f;
    // 2400 x 1080 (2.22) gives about 1067 x 480 units; 1280 x 720 (1.78) gives 800 x 450.
    if (L / S > kWideAspect) {
        m.FictifWidth = m.FictifHeight * L / S;
    } else {
        m.FictifHeight = m.FictifWidth * S / L;
    }
    const float full = L / m.FictifWidth;
    float scale = std::isfinite(uiScale) ? std::clamp(uiScale, 0.0f, 1.0f) : 1.0f;
    // Keeps a unit at one pixel or more: 1280 x 720 has full = 1.6, so 0.5 is raised to 0.625.
    // This also lifts a scale of 0 before the divisions below.
    if (full * scale < 1.0f) scale = std::min(1.0f, 1.0f / full);
    m.uiScale = scale;
    m.FictifWidth /= scale;
    m.FictifHeight /= scale;
    m.WidthRatio = L / m.FictifWidth;
    m.HeightRatio = S / m.FictifHeight;
    m.HeightRealRatio = S / 480.0f;
    return m;
}

// uiScale is not copied; ScreenWatcher passes it to the Gui instead.
void ScreenMetrics::applyToConfig() const {
    Config.Tablette = Tablette;
    Config.MiniTablette = MiniTablette;
    Config.Mini = Mini;
    Config.screenDPI = screenDPI;
    Config.FictifWidth = FictifWidth;
    Config.FictifHeight = FictifHeight;
    Config.WidthRatio = WidthRatio;
    Config.HeightRatio = HeightRatio;
    Config.WidthRealRatio = WidthRealRatio;
    Config.HeightRealRatio = HeightRealRatio;
}
