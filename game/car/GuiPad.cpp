/*
 * Converts the owning finger's place into the pad value on landing and while held.
 */
#include "game/car/GuiPad.h"

#include <algorithm>

void GuiPad::StartMe(const ScreenRect& zone) {
    GuiTouchControl::StartMe(zone);
    guiCenter = {zone.centerX(), zone.centerY()};
    // At least 1 px, so that a zero-size zone cannot make track() divide by zero.
    touchZoneWDiv2 = std::max(zone.width * 0.5f, 1.0f);
    touchZoneHDiv2 = std::max(zone.height * 0.5f, 1.0f);
}

void GuiPad::ResetPad() {
    GuiTouchControl::ResetPad();
    position = glm::vec2(0.0f);
}

void GuiPad::track(const engine::Touch& t) {
    if (!Normalize) {
        position = t.position;
        return;
    }
    // The owning finger may leave the zone, hence the clamp.
    position = {std::clamp((t.position.x - guiCenter.x) / touchZoneWDiv2, -1.0f, 1.0f),
                std::clamp((t.position.y - guiCenter.y) / touchZoneHDiv2, -1.0f, 1.0f)};
}
