// Textures of the city made in code at scene build: asphalt with lane markings, paving slabs,
// facades with windows, ground grain, and the sky cube that water and glass reflect.
// Deterministic (a hash of the texel position, no random state).
#pragma once

#include "engine/render/CubeMap.h"
#include "engine/render/Texture.h"

namespace content::world {

// u across the road 0..1 (edge lines, dashed centre line), v one repeat per road width along it.
engine::render::TexturePtr roadTexture();
// Four by four slabs with grout lines.
engine::render::TexturePtr pavingTexture();
// Four by four storey bays, one window each; white walls for the vertex colour to tint.
engine::render::TexturePtr facadeTexture();
// Light grain around 1 so vertex colours keep their tone.
engine::render::TexturePtr groundTexture();
engine::render::CubeMapPtr skyCube();

}  // namespace content::world
