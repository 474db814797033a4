#include "game/ui/ControlLayout.h"

#include "game/ui/DashboardLayout.h"
#include "game/core/Config.h"

#include <algorithm>

ControlLayout::Input ControlLayout::Input::FromConfig(float screenWidth, float screenHeight, float rehausseControl) {
    Input in;
    in.screenWidth = screenWidth;
    in.screenHeight = screenHeight;
    in.WidthRatio = Config.WidthRatio;
    in.screenDPI = Config.screenDPI;
    in.Tablette = Config.Tablette;
    in.MiniTablette = Config.MiniTablette;
    in.Mini = Config.Mini;
    in.leftHand = Config.leftHand;
    in.PadMode = Config.PadMode;
    in.rehausseControl = rehausseControl;
    return in;
}

ControlLayout::Sizes ControlLayout::ComputeSizes(const Input& in) {
    const float W = in.WidthRatio;
    const float D = in.screenDPI;
    Sizes s;
    s.size_Pad = 198.0f * W;
    s.size_OneBTX = 96.0f * W;
    s.pad_32 = 32.0f * W;
    s.k = W;
    // On tablets the density decides: the width-based size would give palm-sized pads.
    if (in.Tablette) {
        s.k = D * 1.6f / 164.0f;
        s.size_Pad = std::min(s.size_Pad, 145.0f * s.k);
        s.size_OneBTX = std::min(s.size_OneBTX, 85.0f * s.k);
        s.pad_32 = std::min(s.pad_32, 32.0f * s.k);
    }
    if (in.MiniTablette) {
        s.k = D * 1.6f / 306.0f;
        s.size_Pad = std::min(s.size_Pad, 192.0f * s.k);
        s.size_OneBTX = std::min(s.size_OneBTX, 96.0f * s.k);
        s.pad_32 = std::min(s.pad_32, 32.0f * s.k);
    }
    // Small screens get fixed proportions of the last factor, larger or not.
    if (in.Mini) {
        s.size_Pad = 204.0f * s.k;
        s.size_OneBTX = 96.0f * s.k;
        s.pad_32 = 20.0f * s.k;
    }
    return s;
}

ControlLayout ControlLayout::Compute(const Input& in) {
    ControlLayout l;
    l.input = in;
    l.sizes = ComputeSizes(in);
    const float P = l.sizes.size_Pad;
    const float B = l.sizes.size_OneBTX;
    const float m = l.sizes.pad_32;
    const float r = in.rehausseControl;
    const float H = 1.35f * P;
    const float V = H / 2.7f;
    const float q = m / 4.0f;
    const float SW = in.screenWidth;
    const float SH = in.screenHeight;

    const float b = 0.72f * B;
    l.rectPause = {0.0f, 0.0f, b, b};
    l.rectCam = {1.25f * b, 0.0f, b, b};
    l.MapButton = {SW - 0.7f * P, SH - 0.7f * P, 0.7f * P, 0.7f * P};

    auto placeBottom = [&](float lift) {
        if (!in.leftHand) {
            l.LeftPad = {m + q, m + lift, V, 1.2f * P};
            l.RightPad = {SW - H - m, q + m + lift, H, V};
            l.SteerPad = {SW - 1.1f * P - m, m + lift, 1.1f * P, 1.1f * P};
            l.BreakButton = {2.0f * m + q + V, m + lift, B, B};
        } else {
            l.LeftPad = {SW - V - (q + m), m + lift, V, 1.2f * P};
            l.RightPad = {m, q + m + lift, H, V};
            l.SteerPad = {m, m + lift, 1.1f * P, 1.1f * P};
            l.BreakButton = {SW - V - 2.0f * m - q - B, m + lift, B, B};
        }
    };
    // The lift may not push a bottom control into the dashboard column under the pause button or
    // into the map: on short screens a scene's lift would otherwise put the throttle pad under the
    // missions button, and a touch there would both throttle and open the mission list.
    placeBottom(0.0f);
    const ScreenRect board = DashboardLayout::Compute(in.WidthRatio, l.rectPause).rectMissions.flippedY(SH);
    float maxLift = std::max(0.0f, r);
    for (const ScreenRect* c : {&l.LeftPad, &l.RightPad, &l.SteerPad, &l.BreakButton}) {
        for (const ScreenRect* above : {&board, static_cast<const ScreenRect*>(&l.MapButton)}) {
            if (c->x < above->xMax() && above->x < c->xMax()) maxLift = std::min(maxLift, above->y - c->yMax());
        }
    }
    l.rehausseControl = std::max(0.0f, maxLift);
    placeBottom(l.rehausseControl);

    // The look-around zone is invisible, so nothing shows where it meets a pad; a finger landing in
    // both would steer and swing the camera at once. Keep it clear of every control it spans,
    // whichever steering control the options switch to later.
    const float cx = 1.1f * P + 1.5f * m;
    const float cw = SW - 2.0f * cx;
    float bottom = 0.35f * SH;
    float top = 0.85f * SH;
    for (const ScreenRect* below : {&l.LeftPad, &l.RightPad, &l.SteerPad, &l.BreakButton}) {
        if (below->x < cx + cw && cx < below->xMax()) bottom = std::max(bottom, below->yMax());
    }
    if (l.MapButton.x < cx + cw && cx < l.MapButton.xMax()) top = std::min(top, l.MapButton.y);
    if (cx < l.rectCam.xMax()) top = std::min(top, SH - b);  // under the pause and garage buttons
    l.CenterPad = {cx, bottom, cw, std::max(0.0f, top - bottom)};
    return l;
}

std::vector<ControlLayout::Placed> ControlLayout::Controls() const {
    auto fromScreen = [this](std::string_view name, const ScreenRect& s, bool shown) {
        return Placed{name, s, ToGui(s), shown};
    };
    auto fromGui = [this](std::string_view name, const ScreenRect& g) { return Placed{name, ToScreen(g), g, true}; };
    return {
        fromScreen(kLeftPad, LeftPad, true),
        fromScreen(kRightPad, RightPad, input.PadMode == 1),
        fromScreen(kSteerPad, SteerPad, input.PadMode == 2),
        fromScreen(kBreakButton, BreakButton, true),
        fromScreen(kMapButton, MapButton, true),
        fromScreen(kCenterPad, CenterPad, true),
        fromGui(kPause, rectPause),
        fromGui(kGarage, rectCam),
    };
}
