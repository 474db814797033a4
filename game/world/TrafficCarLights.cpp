/*
 * Turns the traffic car's state into lamp objects switched on and off. The callbacks hooked up in
 * onCreate only set flags; onUpdate combines them with the car's braking and crashed state. A lamp
 * group is touched only when its wanted state differs from the one last shown.
 */
#include "game/world/TrafficCarLights.h"

#include "game/world/TSSimpleCar.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"

#include <cmath>

void TrafficCarLights::onCreate() {
    if (auto* car = object().getComponent<TSSimpleCar>()) {
        m_car = car->handle<TSSimpleCar>();
        car->turnLeftLamp = [this](bool on) { turningLeft = on; };
        car->turnRightLamp = [this](bool on) { turningRight = on; };
    }
}

void TrafficCarLights::onEnable() {
    turningLeft = turningRight = false;
    m_blink = 0.0f;
    // Marking the groups as lit makes the onUpdate below switch off those that should be dark.
    m_brakeShown = m_leftShown = m_rightShown = true;
    onUpdate();
}

void TrafficCarLights::show(std::vector<engine::Handle<engine::Object>>& lamps, bool on) {
    for (auto& h : lamps) {
        if (engine::Object* o = h.get()) o->setActive(on);
    }
}

void TrafficCarLights::onUpdate() {
    const TSSimpleCar* car = m_car.get();
    const bool braking = car && car->isBreaking && !car->crashed;
    // The phase wraps within 0 to 1: at 1.5 Hz a 1/60 s frame adds 0.025, so about 20 frames lit,
    // then 20 dark.
    m_blink = std::fmod(m_blink + engine().time().deltaTime() * blinkHz, 1.0f);
    // A crashed car warns with both indicators.
    const bool hazard = car && car->crashed;
    const bool flash = m_blink < 0.5f;
    const bool left = (turningLeft || hazard) && flash;
    const bool right = (turningRight || hazard) && flash;
    if (braking != m_brakeShown) show(brakeLamps, m_brakeShown = braking);
    if (left != m_leftShown) show(leftLamps, m_leftShown = left);
    if (right != m_rightShown) show(rightLamps, m_rightShown = right);
}
