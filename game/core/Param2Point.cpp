/*
 * Resolves the step from one point to another into distances and two angles in degrees, with yaw 0
 * facing +z and 90 facing +x.
 */
#include "game/core/Param2Point.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kRadToDeg = 57.29578f;
}

void Param2Point::calculParam(const glm::vec3& p1, const glm::vec3& p2, float initAngle) {
    vDiff = p2 - p1;
    const float dx = vDiff.x;
    const float dz = vDiff.z;
    distanceXZ = std::sqrt(dx * dx + dz * dz);
    distanceY = vDiff.y;
    // One point straight above the other, or the same point, has no bearing; returning here also
    // avoids dividing by zero.
    if (distanceXZ == 0.0f) {
        angleXZ = 0.0f;
        angleXY = 0.0f;
        return;
    }
    float b;
    if (dx != 0.0f) {
        // Clamped: rounding can put dz / distance a hair outside acos's domain.
        b = std::acos(std::clamp(dz / distanceXZ, -1.0f, 1.0f)) * kRadToDeg;
        // acos covers only 0..180, so the -x side is mirrored: dx = -1, dz = 0 gives 270.
        if (dx < 0.0f) b = 360.0f - b;
    } else {
        b = dz <= 0.0f ? 180.0f : 0.0f;
    }
    b -= initAngle;
    // Wraps by a single turn, which suffices while initAngle lies within -180..540; 350 becomes
    // -10.
    if (b > 180.0f) b -= 360.0f;
    if (b < -180.0f) b += 360.0f;
    angleXZ = b;
    angleXY = -std::atan(distanceY / distanceXZ) * kRadToDeg;
}

float Param2Point::maxDistance() const { return std::max(distanceXZ, std::fabs(distanceY)); }
