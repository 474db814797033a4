#include "game/car/GuiSteerWheel.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/app/Mathf.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {
// Below this distance from the centre (px) the finger's direction is noise, or undefined at 0.
constexpr float kCentreRadius = 2.0f;
}  // namespace

void GuiSteerWheel::StartMe(const ScreenRect& zone) {
    GuiTouchControl::StartMe(zone);
    guiCenter = {zone.centerX(), zone.centerY()};
    const float sh = static_cast<float>(engine().screen().height);
    wheelCenter = {guiCenter.x, sh - guiCenter.y};
    wheelPosition = zone.flippedY(sh);
    wheelAngle = 0.0f;
}

void GuiSteerWheel::ResetPad() {
    GuiTouchControl::ResetPad();
    position = 0.0f;
}

bool GuiSteerWheel::angleOf(const glm::vec2& p, float& angle) const {
    const glm::vec2 d = p - guiCenter;
    const float len = glm::length(d);
    if (!(len > std::max(kCentreRadius, 0.02f * touchZone.width))) return false;
    angle = std::acos(std::clamp(d.y / len, -1.0f, 1.0f)) * 57.29578f;
    return true;
}

void GuiSteerWheel::onLanded(const engine::Touch& t) {
    float a;
    if (angleOf(t.position, a)) wheelTempAngle = a;
}

void GuiSteerWheel::onHeld(const engine::Touch& t) {
    float a;
    if (!angleOf(t.position, a)) return;
    if (glm::length(t.position - guiCenter) > 0.1f * touchZone.width) {
        const float delta = a - wheelTempAngle;
        wheelAngle += t.position.x > guiCenter.x ? delta : -delta;
        wheelAngle = std::clamp(wheelAngle, -maximumAngle, maximumAngle);
    }
    wheelTempAngle = a;
}

void GuiSteerWheel::Return(float dt) {
    if (status == ConfigState::touchNone && !engine::mathf::approximately(wheelAngle, 0.0f)) {
        wheelAngle = engine::mathf::moveTowards(wheelAngle, 0.0f, wheelFreeSpeed * dt);
    }
}

void GuiSteerWheel::onUpdate() { Return(engine().time().deltaTime()); }
