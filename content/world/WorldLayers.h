// How far the city's cameras draw each scenery layer (the layers themselves: game/core/Layers.h).
// The wheel rays of the vehicle controller test every layer (triggers skipped), so ground and road
// may sit on the default layer; the three scenery layers are culled nearer than the far clip.
#pragma once

namespace content::world {

// Cull distances of the normal quality level, m.
inline constexpr float kCullSmall = 140.0f;
inline constexpr float kCullMedium = 280.0f;
inline constexpr float kCullLarge = 500.0f;
inline constexpr float kTreeDistance = 650.0f;
inline constexpr float kFarClip = 800.0f;

}  // namespace content::world
