// The usual game math on floats and vectors, with the exact semantics each function documents.
// Angles are in degrees unless the name says otherwise. Pure functions; no state.
// Used by engine and game code alike.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::mathf {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = __builtin_inff();
// Smallest difference two floats may have and still count as equal in approximately().
inline constexpr float kEpsilon = 1e-6f;

// value limited to [lo, hi]; if lo > hi, hi wins.
float clamp(float value, float lo, float hi);
int clamp(int value, int lo, int hi);
float clamp01(float value);
// a + (b - a) * t with t clamped to [0, 1].
float lerp(float a, float b, float t);
float lerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);
// Shortest signed difference target - current, in (-180, 180].
float deltaAngle(float current, float target);
// Interpolates angles along the shortest way; t clamped to [0, 1]. The result is not wrapped.
float lerpAngle(float a, float b, float t);
// current moved towards target by at most maxDelta (a negative maxDelta moves away).
float moveTowards(float current, float target, float maxDelta);
// Like moveTowards, but along the shortest way round the circle; lands exactly on target.
float moveTowardsAngle(float current, float target, float maxDelta);
// Critically damped spring towards target reaching it in about smoothTime seconds, speed limited to
// maxSpeed. velocity is the caller's state, updated on each call. Never overshoots the target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);
// Hermite ease between from and to: 3t^2 - 2t^3 with t clamped.
float smoothStep(float from, float to, float t);
// t wrapped into [0, length): like fmod but never negative.
float repeat(float t, float length);
// t bounced back and forth in [0, length].
float pingPong(float t, float length);
// 1 for values >= 0, else -1 (0 counts as positive).
float sign(float value);
bool approximately(float a, float b);
// Nearest integer, halves to even.
int roundToInt(float value);
bool isFinite(float value);
bool isFinite(const glm::vec3& v);

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 moveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
glm::vec3 smoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float maxSpeed, float deltaTime);
// Unsigned angle in degrees between two directions, 0..180; 0 if either is zero.
float angle(const glm::vec3& from, const glm::vec3& to);
// Signed angle from -> to around axis (left-handed: positive turns clockwise looking down the axis).
float signedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);
// Normalised copy, or zero for a (near) zero vector.
glm::vec3 normalizedOrZero(const glm::vec3& v);
glm::vec3 clampMagnitude(const glm::vec3& v, float maxLength);

}  // namespace engine::mathf
