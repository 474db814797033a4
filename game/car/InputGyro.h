// Tilt steering from the accelerometer: pitch (the phone turned like a steering wheel in landscape)
// -1..1 at +-35 degrees, and a roll, recalibrated while the game waits for the first throttle,
// that the car does not use. On the player car; updated by InputTactil in tilt mode.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

class InputGyro : public engine::Component {
public:
    float defaultRoll = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    float pitchReal = 0.0f, rollReal = 0.0f;  // degrees
    float maxPitch = 35.0f;
    float maxRoll = 20.0f;

    void UpdateMe();
    // The reading for an acceleration a in g (what UpdateMe does with the sensor's value).
    void Read(const glm::vec3& a);
    void ResetRoll() { defaultRoll = rollReal; }
};
