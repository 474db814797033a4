// The one-off effects the game makes where something happens, as packaged assets: the splash when
// the car falls into water, the burst where a bonus star is taken and the smoke of a dry tank.
// Each is a burst of particles that removes itself once spent.
#pragma once

namespace engine {
class Engine;
}

namespace content {

inline constexpr const char* kWaterSplash = "effect/WaterSplash";
inline constexpr const char* kStarBurst = "effect/StarBurst";
inline constexpr const char* kDryTank = "effect/DryTank";

void registerEffects(engine::Engine& engine);

}  // namespace content
