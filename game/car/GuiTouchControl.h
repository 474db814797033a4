// What every on-screen touch control shares: the touch zone (pixels, origin bottom-left), the
// finger that owns the control and its status (0 idle, 1 down, 2 held, 5 up). A finger that lands
// in the zone takes the control; from then on only that finger moves it, wherever it goes.
// Base of the pads, buttons and wheel; the input pass of InputTactil feeds it every touch.
#pragma once

#include "game/ui/ScreenRect.h"

#include "engine/input/Input.h"
#include "engine/scene/Component.h"

#include <vector>

class GuiTouchControl : public engine::Component {
public:
    int lastFingerId = -1;
    ScreenRect touchZone;
    int status = 0;
    bool isActive = true;

    // Takes the zone the controls layer placed (touch pixels).
    virtual void StartMe(const ScreenRect& zone);
    void UpdateMe(const engine::Touch& touch);
    // The owning finger is not among this frame's touches (it left the screen, the platform lost
    // it): treat it as lifted, so nothing stays held.
    void LoseMissingFinger(const std::vector<engine::Touch>& touches);
    virtual void ResetPad();
    void setActive(bool b);

protected:
    virtual void onLanded(const engine::Touch&) {}
    virtual void onHeld(const engine::Touch&) {}
    virtual void afterTouch() {}
    virtual bool inZone(const glm::vec2& p) const { return touchZone.contains(p.x, p.y); }
};
