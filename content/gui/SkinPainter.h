// Paints the skin's pictures in code: rounded panels and buttons with gradients and rims (corners in
// the outer quarter, for nine-slicing), stars, coins and the round HUD icons. Antialiased by
// supersampling. Deterministic; used by MainGuiSkin when the skin is built.
#pragma once

#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <vector>

namespace content {

class SkinPainter {
public:
    // Coverage in 0..1 of a shape at a point of the unit square (y down).
    using Shape = std::function<float(glm::vec2)>;

    // A rounded rectangle filling the texture: top colour to bottom colour, a rim, a soft top gloss.
    static engine::render::TexturePtr Panel(int side, const glm::vec4& top, const glm::vec4& bottom,
                                            const glm::vec4& rim, float rimWidth = 0.03f, float gloss = 0.18f);
    static engine::render::TexturePtr Star(int side, const glm::vec4& fill, const glm::vec4& outline);
    static engine::render::TexturePtr Coin(int side);
    // A round dark button with a white glyph drawn by `glyph`.
    static engine::render::TexturePtr RoundIcon(int side, const glm::vec4& face, const Shape& glyph);
    // Glyphs for RoundIcon and plain icons.
    static float PauseGlyph(glm::vec2 p);
    static float GarageGlyph(glm::vec2 p);
    static float CrossGlyph(glm::vec2 p);
    static float CheckGlyph(glm::vec2 p);
    static float WarningGlyph(glm::vec2 p);
    static float PlayGlyph(glm::vec2 p);
    static float RetryGlyph(glm::vec2 p);
    static float HomeGlyph(glm::vec2 p);
    static float SpeakerGlyph(glm::vec2 p);
    static float NoteGlyph(glm::vec2 p);
    static float LeftHandGlyph(glm::vec2 p);
    static engine::render::TexturePtr Icon(int side, const glm::vec4& color, const Shape& glyph);
    // A firework spark: a soft round glow.
    static engine::render::TexturePtr Glow(int side, const glm::vec4& color);

    // A course seen from above, fitted into w x h: the driving line as a road on grass, start dot.
    static engine::render::TexturePtr TrackThumb(const std::vector<glm::vec2>& line, int w, int h);

    static float RoundRect(glm::vec2 p, glm::vec2 halfSize, float radius);  // signed distance
    static float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b);            // distance
};

}  // namespace content
