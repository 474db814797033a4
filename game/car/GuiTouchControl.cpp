/*
 * Tracks one finger through landing, holding and lifting, calling the subclass hooks along the
 * way. Lifting only marks the control touchUp; the finger id stays until ResetPad() clears it, so
 * the owner of the control must reset it after reading that status.
 */
#include "game/car/GuiTouchControl.h"

#include "game/core/Config.h"

#include <algorithm>
#include <cmath>

void GuiTouchControl::StartMe(const ScreenRect& zone) {
    isActive = true;
    touchZone = zone;
}

void GuiTouchControl::UpdateMe(const engine::Touch& touch) {
    if (!isActive) return;
    if (!std::isfinite(touch.position.x) || !std::isfinite(touch.position.y)) return;
    // Ownership is not checked here, so a second finger landing in the zone takes the control over
    // from the first.
    if (touch.phase == engine::TouchPhase::Began && inZone(touch.position)) {
        status = ConfigState::touchDown;
        lastFingerId = touch.fingerId;
        onLanded(touch);
    } else if (touch.fingerId == lastFingerId && lastFingerId >= 0) {
        if (touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Stationary) {
            status = ConfigState::touchMove;
            onHeld(touch);
        } else {
            status = ConfigState::touchUp;
        }
    } else {
        // Touches of other fingers leave before afterTouch(), so they cannot refresh the derived
        // value.
        return;
    }
    afterTouch();
}

void GuiTouchControl::LoseMissingFinger(const std::vector<engine::Touch>& touches) {
    if (lastFingerId < 0 || status == ConfigState::touchNone || status == ConfigState::touchUp) return;
    const bool present = std::any_of(touches.begin(), touches.end(),
                                     [this](const engine::Touch& t) { return t.fingerId == lastFingerId; });
    if (!present) status = ConfigState::touchUp;
}

void GuiTouchControl::ResetPad() {
    status = ConfigState::touchNone;
    lastFingerId = -1;
}

void GuiTouchControl::setActive(bool b) {
    isActive = b;
    if (!b) ResetPad();
}
