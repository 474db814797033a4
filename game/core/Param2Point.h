// Where one point lies seen from another: the planar distance, the height difference, the bearing
// relative to the observer's own heading (-180..180 degrees) and the elevation angle.
// A plain object, one per user; calculParam() fills every field.
#pragma once

#include <glm/vec3.hpp>

class Param2Point {
public:
    glm::vec3 vDiff{0.0f};  // p2 - p1
    float distanceXZ = 0.0f;
    float distanceY = 0.0f;
    float angleXZ = 0.0f;  // degrees from the observer's heading, + towards +x
    float angleXY = 0.0f;  // degrees, positive when p2 is below p1

    // initAngle: the observer's yaw in degrees.
    void calculParam(const glm::vec3& p1, const glm::vec3& p2, float initAngle);
    float maxDistance() const;
};
