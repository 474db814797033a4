/*
 * Splits the throttle 35 % up the zone: y 100 and height 200 split at 170.
 */
#include "game/car/GuiPadVertical.h"

void GuiPadVertical::StartMe(const ScreenRect& zone) {
    GuiTouchControl::StartMe(zone);
    m_positionY0 = zone.y + 0.35f * zone.height;
}

void GuiPadVertical::ResetPad() {
    GuiTouchControl::ResetPad();
    position = glm::vec2(0.0f);
    m_targetY = 0.0f;
}
