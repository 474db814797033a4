/*
 * Stretches the touch zone upward and records which half of the stretched zone a finger lands in.
 */
#include "game/car/GuiButton.h"

void GuiButton::StartMe(const ScreenRect& zone) {
    GuiTouchControl::StartMe({zone.x, zone.y, zone.width, zone.height + extraHeight});
}

void GuiButton::onLanded(const engine::Touch& t) {
    left = t.position.x < touchZone.centerX();
    up = t.position.y < touchZone.centerY();
}
