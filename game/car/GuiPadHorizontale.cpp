/*
 * Steers in two separate ways. The owning finger, fed in through the base class, ramps position.x,
 * which falls back frame by frame after a reset. DirectCheck() instead polls the mouse and every
 * touch itself, whoever owns the pad, and passes a steering input straight to the car found by
 * StartMe().
 */
#include "game/car/GuiPadHorizontale.h"

#include "game/car/CarPhysics.h"
#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace {
float signOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }
bool strictlyInside(const ScreenRect& r, const glm::vec2& p) {
    return p.x > r.x && p.x < r.xMax() && p.y > r.y && p.y < r.yMax();
}
}  // namespace

void GuiPadHorizontale::StartMe(const ScreenRect& zone) {
    GuiTouchControl::StartMe({zone.x, zone.y, zone.width, zone.height + 30.0f});
    guiCenter = {touchZone.centerX(), touchZone.centerY()};
    if (engine::Object* player = scene().findWithTag("Player")) {
        if (auto* car = player->getComponent<CarPhysics>()) myCar = car->handle<CarPhysics>();
    }
}

void GuiPadHorizontale::ResetPad() {
    GuiTouchControl::ResetPad();
    // position.x is kept, so Decay() can bring it down gradually.
    targetPosition = glm::vec2(0.0f);
}

void GuiPadHorizontale::track(const engine::Touch& t) {
    targetPosition.x = signOf(t.position.x - guiCenter.x);
    // Changing sides drops the old ramp first: at 0.6 with the finger now on the left and a 0.02 s
    // frame, the value goes to 0 and then to -0.044.
    if (targetPosition.x != signOf(position.x)) position.x = 0.0f;
    position.x = engine::mathf::moveTowards(position.x, targetPosition.x, 2.2f * engine().time().deltaTime());
}

void GuiPadHorizontale::DirectCheck() {
    // The wheels stay straight until the drive starts, whatever the fingers do.
    if (!isActive || !myCar || Config.Step != ConfigState::stepInGame) return;
    const engine::Input& in = engine().input();
    auto steerFrom = [this](const glm::vec2& p) {
        if (strictlyInside(touchZone, p)) myCar->InputSteer(p.x > touchZone.x + touchZone.width / 2.0f ? 10.0f : -10.0f);
    };
    if (in.mouseButton(0) && !in.mouseAsTouch()) steerFrom(in.mousePosition());
    for (const engine::Touch& t : in.touches()) {
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) steerFrom(t.position);
    }
}

void GuiPadHorizontale::Decay(float dt) {
    // A lifted finger leaves the status at touchUp, so the fall starts only after ResetPad() has
    // set touchNone.
    if (status == ConfigState::touchNone && !engine::mathf::approximately(position.x, 0.0f)) {
        position.x = engine::mathf::moveTowards(position.x, 0.0f, 8.0f * dt);
    }
}

void GuiPadHorizontale::onUpdate() { Decay(engine().time().deltaTime()); }
