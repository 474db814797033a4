// The test police car: a 1400 kg rear-wheel-drive body with four visual wheel nodes, driven by the
// vehicle controller with the given preset. Used by the drive test scene, the vehicle tests and the
// physics benchmark. Returns the car's root object.
#pragma once

#include "engine/vehicle/VehiclePresets.h"

#include <glm/vec3.hpp>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace content {

engine::Object& buildTestCar(engine::Scene& scene, const glm::vec3& position, float headingDeg = 0.0f,
                             engine::vehicle::VehiclePreset preset = engine::vehicle::VehiclePreset::Drift);

}  // namespace content
