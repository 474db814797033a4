// The garage's showroom "garage/GarageSet" (floor, turntable, lights, smoke emitters and the camera
// stops the garage camera flies to) and the menu's 3D set "menu/MenuSet" (a dusk police lot with a
// turntable holding three car models and an officer), plus the viewing scenes "GarageSetTest" and
// "MenuSetTest" that put a car on each with the camera where the game's scenes place it.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace content::garage {

inline constexpr const char* kGarageSet = "garage/GarageSet";
inline constexpr const char* kMenuSet = "menu/MenuSet";
inline constexpr const char* kGarageSetScene = "GarageSetTest";
inline constexpr const char* kMenuSetScene = "MenuSetTest";

// The garage camera's rest pose in the car view: the orbit of the shown car at its start yaw.
glm::vec3 garageCarViewPosition();
inline constexpr glm::vec3 kGarageTarget{0.0f, 0.5f, 0.0f};

engine::Object& buildGarageSet(engine::Scene& scene);
engine::Object& buildMenuSet(engine::Scene& scene);
void registerGarageSets(engine::Engine& engine);

}  // namespace content::garage
