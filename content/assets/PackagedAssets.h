// Packaged assets shared by every scene that are neither a car nor a scene of their own: the wheel
// sets "tire/Tire0".."tire/Tire5", the reflection styles "renderer/cuberenderer0".."3" and the
// button click "ClicButton", and the one-off effects (content/assets/Effects.h). Deterministic;
// built in code at start.
#pragma once

#include "engine/render/CubeMap.h"

namespace engine {
class Engine;
}

namespace content {

inline constexpr int kWheelSetCount = 6;
// m from the camera past which a wheel set shows its far form (under two dozen triangles in the
// rim's colours; the child kFarWheelName); a vehicle that mounts it moves the switch to its own.
inline constexpr float kWheelFarForm = 45.0f;
inline constexpr const char* kFarWheelName = "FarWheel";
inline constexpr int kReflectionStyleCount = 4;

void registerPackagedAssets(engine::Engine& engine);
// Reflection style n's cube (made once), for surfaces that keep one style, such as car glass.
engine::render::CubeMapPtr reflectionCube(int style);
// What car glass reflects: the clear day, darkened by the tint.
engine::render::CubeMapPtr glassReflectionCube();

}  // namespace content
