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
inline constexpr int kReflectionStyleCount = 4;

void registerPackagedAssets(engine::Engine& engine);
// Reflection style n's cube (made once), for surfaces that keep one style, such as car glass.
engine::render::CubeMapPtr reflectionCube(int style);
// What car glass reflects: the clear day, darkened by the tint.
engine::render::CubeMapPtr glassReflectionCube();

}  // namespace content
