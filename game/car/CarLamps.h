// The player car's rear lamps follow the pedals: the tail lamps brighten while the car brakes and
// the reversing lamps light white in reverse. The lamps are unlit materials of the car's own copy;
// this sets their colours from the vehicle controller each frame. On the city police cars.
#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

class CarLamps : public engine::Component {
public:
    engine::render::MaterialPtr tail, reverse;
    glm::vec4 tailColor{0.55f, 0.03f, 0.03f, 1.0f};
    glm::vec4 brakeColor{1.0f, 0.16f, 0.1f, 1.0f};
    glm::vec4 reverseOffColor{0.35f, 0.35f, 0.36f, 1.0f};
    glm::vec4 reverseColor{1.0f, 1.0f, 0.97f, 1.0f};
    float brakeThreshold = 0.05f;  // 0..1 pedal; below it a resting foot shows no brake lamps

    bool braking() const { return m_braking; }
    bool reversing() const { return m_reversing; }

    void onUpdate() override;

private:
    bool m_braking = false, m_reversing = false;
};
