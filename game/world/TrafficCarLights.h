// The lamps of a traffic car that change while it drives: brake lamps lit while its driver brakes,
// indicators blinking on the side the traffic brain turns or changes lanes to. The lamps are
// objects of the car (lit faces); this switches them. On every traffic car, beside TSSimpleCar.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <vector>

class TSSimpleCar;

class TrafficCarLights : public engine::Component {
public:
    std::vector<engine::Handle<engine::Object>> brakeLamps, leftLamps, rightLamps;
    float blinkHz = 1.5f;  // indicator flashes per second

    bool turningLeft = false, turningRight = false;

    void onCreate() override;
    void onEnable() override;
    void onUpdate() override;

private:
    static void show(std::vector<engine::Handle<engine::Object>>& lamps, bool on);
    engine::Handle<TSSimpleCar> m_car;
    float m_blink = 0.0f;
    bool m_brakeShown = true, m_leftShown = true, m_rightShown = true;
};
