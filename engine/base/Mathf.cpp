/*
 * Scalar and vector helpers for clamping, interpolation, wrapping, angles and spring smoothing,
 * built on one another. Angle functions reduce to deltaAngle(), which rests on repeat(), and then
 * hand an unwrapped target to the plain versions, so their results may lie outside 0 to 360. The
 * only state is the velocity that smoothDamp() callers pass in and must keep between calls.
 */
#include "engine/base/Mathf.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::mathf {

float clamp(float value, float lo, float hi) { return value < lo ? lo : (value > hi ? hi : value); }
int clamp(int value, int lo, int hi) { return value < lo ? lo : (value > hi ? hi : value); }
float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return clamp01((value - a) / (b - a));
}

// floor rounds down for negative t too, so -30 with length 360 gives -30 + 360 = 330. The clamp
// keeps rounding errors within the range.
float repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    float r = t - std::floor(t / length) * length;
    return clamp(r, 0.0f, length);
}

// Wraps over a full round trip, then folds the second half back: with length 10, t = 13 gives 10 -
// |13 - 10| = 7.
float pingPong(float t, float length) {
    if (length == 0.0f) return 0.0f;
    float r = repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}

// From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // current + d is the target unwrapped to lie near current: going from 350 to 10 by at most 15
    // heads for 370 and gives 365.
    return moveTowards(current, current + d, maxDelta);
}

// Critically damped spring, integrated with the usual exponential approximation
// (omega = 2 / smoothTime; 1 / e^x ~ 1 / (1 + x + 0.48x^2 + 0.235x^3)).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // A floor on smoothTime keeps the division below finite.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // Kept because target is about to be moved closer by the speed limit, while the overshoot
    // guard needs the real one.
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to maxSpeed * smoothTime limits the pull of the spring; an infinite
    // maxSpeed leaves it untouched.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Overshoot guard: land on the target and stop.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        // result now equals the target, so this gives zero; the test on deltaTime avoids 0 / 0.
        velocity = deltaTime > 0.0f ? (result - originalTarget) / deltaTime : 0.0f;
    }
    return result;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    return smoothDamp(current, target, velocity, smoothTime, kInfinity, deltaTime);
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Restates target as the nearest equivalent angle, so the spring takes the short way round.
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

bool approximately(float a, float b) {
    // The tolerance is relative for large values (about 0.001 near 1000), with a floor of 8e-6
    // that takes over below a magnitude of 8.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

int roundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }
bool isFinite(float value) { return std::isfinite(value); }
bool isFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * clamp01(t); }

glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
    glm::vec3 d = target - current;
    float dist = glm::length(d);
    // The zero test matters when maxDistanceDelta is negative, where the first test fails and the
    // division would be by zero.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

// The scalar spring applied to whole vectors: speed is limited by length, so the direction is
// kept, which separate axes would not do.
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    glm::vec3 originalTarget = target;
    change = clampMagnitude(change, maxSpeed * smoothTime);
    glm::vec3 clampedTarget = current - change;
    glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 result = clampedTarget + (change + temp) * e;
    // A positive dot product means the result lies beyond the target as seen from current.
    if (glm::dot(originalTarget - current, result - originalTarget) > 0.0f) {
        result = originalTarget;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

float angle(const glm::vec3& from, const glm::vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    float c = clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    float a = angle(from, to);
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

// Dividing by the squared length lets the normal have any length; a near-zero normal leaves v
// unchanged.
glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal) {
    float sq = glm::dot(planeNormal, planeNormal);
    if (sq < 1e-12f) return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

glm::vec3 normalizedOrZero(const glm::vec3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : glm::vec3(0.0f);
}

glm::vec3 clampMagnitude(const glm::vec3& v, float maxLength) {
    float sq = glm::dot(v, v);
    // Comparing squares saves the root for vectors that are short enough.
    if (sq > maxLength * maxLength && sq > 0.0f) return v / std::sqrt(sq) * maxLength;
    return v;
}

}  // namespace engine::mathf
