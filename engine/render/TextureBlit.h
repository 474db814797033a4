// Draws tinted, scaled and turned sprites into a Texture on the CPU, alpha over what is there,
// sampling the sprite bilinearly; copies and restores rectangles of pixels. For pictures that must
// come out the same with or without a GPU (the paint shop's canvas). Stateless.
#pragma once

#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine::render {

// Pixels [x0, x1) x [y0, y1), rows from the top.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const PixelRect& o);
};

class TextureBlit {
public:
    // The sprite's centre at centrePx, stretched to sizePx, turned rotationDeg clockwise as the
    // picture is seen, multiplied by tint. Returns the pixels it may have changed.
    static PixelRect drawSprite(Texture& dst, const Texture& sprite, const glm::vec2& centrePx, const glm::vec2& sizePx,
                                float rotationDeg, const glm::vec4& tint);
    // The pixels such a sprite covers, clipped to the texture.
    static PixelRect spriteBounds(const Texture& dst, const glm::vec2& centrePx, const glm::vec2& sizePx, float rotationDeg);
    // Copies a rectangle of src into dst (same size) or out into a buffer and back.
    static void copyRect(const Texture& src, Texture& dst, const PixelRect& r);
    static std::vector<std::uint8_t> saveRect(const Texture& src, const PixelRect& r);
    static void restoreRect(Texture& dst, const PixelRect& r, const std::vector<std::uint8_t>& pixels);
};

}  // namespace engine::render
