/*
 * Turns an accelerometer reading into steering values: Read scales it to degrees, then clamps to
 * -1..1, and a non-finite reading leaves the previous values in place.
 */
#include "game/car/InputGyro.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"

#include <algorithm>
#include <cmath>

void InputGyro::UpdateMe() { Read(engine().input().acceleration()); }

void InputGyro::Read(const glm::vec3& a) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) return;
    pitchReal = 90.0f * a.x;
    rollReal = -90.0f * a.y;
    // Past upright the angle is mirrored, so 45 becomes 135 and the range widens to 180 either
    // way.
    if (a.z > 0.0f) rollReal = rollReal > 0.0f ? 180.0f - rollReal : (rollReal < 0.0f ? -180.0f - rollReal : rollReal);
    if (Config.Step == ConfigState::stepInGameButNotReady) defaultRoll = rollReal;
    roll = rollReal - defaultRoll;
    // The difference of two angles can leave the half turn: 170 - (-170) = 340 wraps to -20.
    if (roll > 180.0f) roll -= 360.0f;
    if (roll < -180.0f) roll += 360.0f;
    pitch = std::clamp(pitchReal, -maxPitch, maxPitch) / maxPitch;
    roll = std::clamp(roll, -maxRoll, maxRoll) / maxRoll;
}
