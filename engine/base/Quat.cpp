/*
 * Builds, converts and blends rotations on top of glm, taking and returning degrees where glm uses
 * radians. Degenerate input to the axis and direction builders, such as a zero vector, gives the
 * identity instead of NaN. Interpolation and rotateTowards() both end in slerpUnclamped(), which
 * picks the short arc and renormalises.
 */
#include "engine/base/Quat.h"

#include "engine/base/Mathf.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <cmath>

namespace engine::quat {

Quat euler(float xDeg, float yDeg, float zDeg) {
    Quat qx = glm::angleAxis(xDeg * mathf::kDeg2Rad, glm::vec3(1, 0, 0));
    Quat qy = glm::angleAxis(yDeg * mathf::kDeg2Rad, glm::vec3(0, 1, 0));
    Quat qz = glm::angleAxis(zDeg * mathf::kDeg2Rad, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 toEuler(const Quat& q) {
    // R = Ry Rx Rz; with R[row][col]: R12 = -sin(x), R02/R22 give yaw, R10/R11 give roll.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm indexes matrices by column first; this restores the row, column order of the formulas.
    auto r = [&](int row, int col) { return m[col][row]; };
    float sx = mathf::clamp(-r(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about a quarter degree of the poles cos(x) nears zero, and so do all four elements
    // read here. The other branch fixes roll at 0 and takes yaw from the first column.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        y = std::atan2(-r(2, 0), r(0, 0));
        z = 0.0f;
    }
    glm::vec3 deg = glm::vec3(x, y, z) * mathf::kRad2Deg;
    return {mathf::repeat(deg.x, 360.0f), mathf::repeat(deg.y, 360.0f), mathf::repeat(deg.z, 360.0f)};
}

Quat angleAxis(float angleDeg, const glm::vec3& axis) {
    glm::vec3 n = mathf::normalizedOrZero(axis);
    if (n == glm::vec3(0.0f)) return identity();
    return glm::angleAxis(angleDeg * mathf::kDeg2Rad, n);
}

Quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = mathf::normalizedOrZero(forward);
    if (f == glm::vec3(0.0f)) return identity();
    glm::vec3 right = glm::cross(up, f);
    if (glm::dot(right, right) < 1e-10f) {
        // Looking straight along up: any right axis perpendicular to f will do; take a stable one.
        right = glm::cross(std::fabs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
        right = glm::cross(glm::cross(f, right), f);
    }
    right = glm::normalize(right);
    glm::vec3 u = glm::cross(f, right);
    glm::mat3 m(right, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat slerpUnclamped(const Quat& a, const Quat& b, float t) {
    // q and -q are the same rotation, so b is replaced by whichever of the two lies nearer a.
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, mathf::clamp01(t)); }

float angle(const Quat& a, const Quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = mathf::clamp(d, 0.0f, 1.0f);
    // The dot product is the cosine of half the angle: 0.7071 gives 45, doubled to 90.
    return 2.0f * std::acos(d) * mathf::kRad2Deg;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float total = angle(from, to);
    if (total <= 1e-4f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; fmin stops the turn at to.
    return slerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / total));
}

Quat fromToRotation(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 a = mathf::normalizedOrZero(from);
    glm::vec3 b = mathf::normalizedOrZero(to);
    if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) return identity();
    float d = glm::dot(a, b);
    // For opposite directions both 1 + d and the cross product below vanish, so this makes a half
    // turn about an axis perpendicular to a. The second cross product serves when a lies along x.
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), a);
        if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(glm::vec3(0, 1, 0), a);
        return glm::angleAxis(mathf::kPi, glm::normalize(axis));
    }
    glm::vec3 c = glm::cross(a, b);
    // Adding 1 to the cosine halves the angle once normalised: for a right angle, (1, axis)
    // becomes (0.7071, 0.7071 * axis).
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat normalizedOrIdentity(const Quat& q) {
    float len = glm::length(q);
    // Written as a negated test so that a NaN length is also caught.
    if (!(len > 1e-6f) || !std::isfinite(len)) return identity();
    return q / len;
}

}  // namespace engine::quat
