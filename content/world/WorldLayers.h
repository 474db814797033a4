// Layers and tags of the city's objects. The wheel rays of the vehicle controller test every layer
// (triggers skipped), so ground and road may sit on the default layer; cameras cull layers 13-15
// at shorter distances than the far clip.
#pragma once

namespace content::world {

inline constexpr int kLayerGround = 0;          // terrain, road surface
inline constexpr int kLayerWater = 4;           // water volumes and their exception zones
inline constexpr int kLayerPlayer = 8;          // the player's car (the car's own assets set it)
inline constexpr int kLayerSmallScenery = 13;   // street furniture, course markers
inline constexpr int kLayerMediumScenery = 14;  // trees, props
inline constexpr int kLayerLargeScenery = 15;   // buildings
inline constexpr int kLayerFarScenery = 16;     // far mountains, drawn by the far camera only

// Cull distances of the normal quality level, m.
inline constexpr float kCullSmall = 140.0f;
inline constexpr float kCullMedium = 280.0f;
inline constexpr float kCullLarge = 500.0f;
inline constexpr float kFarClip = 800.0f;

}  // namespace content::world
