// The paint shop's pictures, drawn in code: the soft round brush and its cursor ring, the square
// repaint stamp, the colour wheel (281 px: hue round the circle, white at the centre, deeper
// towards the rim) and the stickers (star, flames, lightning, shield, roundel, checks, wings,
// claw marks). Made once per process and shared.
#pragma once

#include "engine/render/Texture.h"

#include <vector>

namespace content::garage {

engine::render::TexturePtr paintBrushSprite();
engine::render::TexturePtr paintCursorSprite();
engine::render::TexturePtr repaintSprite();
engine::render::TexturePtr colourWheel();
const std::vector<engine::render::TexturePtr>& decalSprites();

}  // namespace content::garage
