// An on-screen button (police lights "BreakButton", map "MapButton"): status only. The lights
// button's zone reaches 30 px above its picture; the map button takes its rectangle as it is.
#pragma once

#include "game/car/GuiTouchControl.h"

class GuiButton : public GuiTouchControl {
public:
    float extraHeight = 30.0f;  // px added above the picture (0 for a rectangle button)
    bool left = false;          // landed in the left half (recorded, not used)
    bool up = false;            // landed in the lower half (recorded, not used)

    void StartMe(const ScreenRect& zone) override;
    void ResetButton() { ResetPad(); }

protected:
    void onLanded(const engine::Touch& t) override;
};
