// Rotations as unit quaternions, in the engine's frame: y up, z forward, x right, left-handed.
// Euler angles are degrees applied in z, x, y order (roll, then pitch, then yaw): q = qy * qx * qz.
// A positive yaw turns +z towards +x; a positive pitch tilts +z down towards -y.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::quat {

using Quat = glm::quat;

inline Quat identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
Quat euler(float xDeg, float yDeg, float zDeg);
inline Quat euler(const glm::vec3& deg) { return euler(deg.x, deg.y, deg.z); }
// Euler angles of q, each in [0, 360). At the poles (pitch +-90) roll is 0 and yaw takes it all.
glm::vec3 toEuler(const Quat& q);
Quat angleAxis(float angleDeg, const glm::vec3& axis);
// Rotation whose +z looks along forward and whose +y is as close to up as possible.
// A zero forward gives the identity; forward parallel to up picks a stable right axis.
Quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));
// Spherical interpolation along the shortest arc, t clamped to [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);
Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
// Smallest angle between two rotations, degrees in [0, 180].
float angle(const Quat& a, const Quat& b);
// a rotated towards b by at most maxDegrees.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Rotation that turns direction from onto direction to.
Quat fromToRotation(const glm::vec3& from, const glm::vec3& to);
Quat normalizedOrIdentity(const Quat& q);

}  // namespace engine::quat
