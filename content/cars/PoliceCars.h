// The ten player police cars "car/Car1" .. "car/Car10": body, cabin, light bar with two beacons,
// wheels, colliders, the vehicle controller with each car's handling, and every component the
// driving scene puts on the player car. Also builds one car directly for tests and test grounds.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace content {

constexpr int kPoliceCarCount = 10;

void registerPoliceCars(engine::Engine& engine);
// Car n (1..10, others read as 1) at a pose; the handling preset follows Config.MODE_DRIFT.
engine::Object& buildPoliceCar(engine::Scene& scene, int n, const glm::vec3& position = glm::vec3(0.0f),
                               float headingDeg = 0.0f);

}  // namespace content
