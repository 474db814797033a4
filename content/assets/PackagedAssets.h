// Packaged assets shared by every scene that are neither a car nor a scene of their own: the wheel
// sets "tire/Tire0".."tire/Tire5", the reflection styles "renderer/cuberenderer0".."3" and the
// button click "ClicButton", and the one-off effects (content/assets/Effects.h). Deterministic;
// built in code at start.
#pragma once

namespace engine {
class Engine;
}

namespace content {

inline constexpr int kWheelSetCount = 6;
inline constexpr int kReflectionStyleCount = 4;

void registerPackagedAssets(engine::Engine& engine);

}  // namespace content
