/*
 * Turns changes in the finger's direction around the centre into wheel rotation. Landing stores a
 * reference angle, each held touch adds the difference from it and stores the new one, and the
 * base class then calls afterTouch() to derive position from the wheel angle. Touches are handled
 * with y up, while drawing uses a flipped copy of the zone, so StartMe() must run before either.
 */
#include "game/car/GuiSteerWheel.h"

#include "game/core/PlayerOptions.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/ui/Gui.h"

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
    // wheelAngle is left alone so that Return() can unwind it; from 200 degrees that takes 0.25 s.
    position = 0.0f;
}

bool GuiSteerWheel::angleOf(const glm::vec2& p, float& angle) const {
    const glm::vec2 d = p - guiCenter;
    const float len = glm::length(d);
    // The dead radius grows with the wheel: 4 px for a zone 200 px wide, never under 2 px. Past
    // this test len is above zero, so the division is valid.
    if (!(len > std::max(kCentreRadius, 0.02f * touchZone.width))) return false;
    angle = std::acos(std::clamp(d.y / len, -1.0f, 1.0f)) * 57.29578f;
    return true;
}

void GuiSteerWheel::onLanded(const engine::Touch& t) {
    float a;
    m_hasTempAngle = angleOf(t.position, a);
    if (m_hasTempAngle) wheelTempAngle = a;
}

void GuiSteerWheel::onHeld(const engine::Touch& t) {
    float a;
    if (!angleOf(t.position, a)) {
        // At the centre the finger has no direction: the next one it takes is a fresh start, not
        // a twist from wherever an earlier finger left off.
        m_hasTempAngle = false;
        return;
    }
    if (!m_hasTempAngle) {
        wheelTempAngle = a;
        m_hasTempAngle = true;
        return;
    }
    // Close to the centre a tiny move is a large angle, so the wheel holds still there (within 20
    // px for a 200 px zone). The reference below is still updated, which avoids a jump when the
    // finger moves out.
    if (glm::length(t.position - guiCenter) > 0.1f * touchZone.width) {
        const float delta = a - wheelTempAngle;
        // The angle is measured from straight up on both sides, so it grows clockwise on the right
        // and shrinks clockwise on the left. Going from 30 to 40 on the right adds 10, and so does
        // 40 to 30 on the left.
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

void GuiSteerWheel::onGui() {
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui || wheelPosition.width <= 0.0f || !PlayerOptions::TouchControlsShown(engine())) return;
    static const engine::render::TexturePtr kKnob = engine::render::Texture::solid({1.0f, 1.0f, 1.0f, 1.0f});
    static const engine::render::TexturePtr kRing = engine::render::Texture::solid({0.5f, 0.5f, 0.5f, 1.0f});
    const glm::vec4 saved = gui->color;
    gui->color = colorAlpha;
    const ScreenRect& r = wheelPosition;
    gui->drawTexture({r.x, r.y, r.width, r.height}, wheelTexture ? wheelTexture : kRing);
    const float a = wheelAngle * 0.017453292f;
    const float radius = 0.4f * r.width, knob = 0.14f * r.width;
    // GUI y grows downward, hence the minus: angle 0 puts the knob at the top, 90 at the right.
    const glm::vec2 c{wheelCenter.x + std::sin(a) * radius, wheelCenter.y - std::cos(a) * radius};
    gui->drawTexture({c.x - knob / 2.0f, c.y - knob / 2.0f, knob, knob}, kKnob);
    gui->color = saved;
}
