/*
 * Paints sprites into a texture's bytes by walking destination pixels and mapping each back into
 * the sprite, so scaling and turning leave no holes. drawSprite() takes its work area from
 * spriteBounds() and returns it, which lets a caller gather changed areas with PixelRect::add()
 * and pass them to the rectangle copies. Nothing here raises the texture's version, so the caller
 * must call apply() for the result to be uploaded. Both textures must still hold their CPU pixels.
 */
#include "engine/render/TextureBlit.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {

void PixelRect::add(const PixelRect& o) {
    // An empty rectangle must not take part in the min and max: joining {0,0,0,0} with {5,5,8,8}
    // that way would stretch the result to the origin.
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
}

PixelRect TextureBlit::spriteBounds(const Texture& dst, const glm::vec2& c, const glm::vec2& size, float rotationDeg) {
    const float a = glm::radians(rotationDeg);
    const float cs = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
    // Half extents of the upright box around the turned sprite: 40 x 20 turned by 90 degrees gives
    // hx of about 10 and hy of about 20.
    const float hx = 0.5f * (size.x * cs + size.y * sn), hy = 0.5f * (size.x * sn + size.y * cs);
    PixelRect r;
    r.x0 = std::max(0, static_cast<int>(std::floor(c.x - hx)));
    r.y0 = std::max(0, static_cast<int>(std::floor(c.y - hy)));
    // The far edges are exclusive; the extra pixel is slack, and drawSprite() rejects pixels the
    // sprite does not reach.
    r.x1 = std::min(dst.width(), static_cast<int>(std::ceil(c.x + hx)) + 1);
    r.y1 = std::min(dst.height(), static_cast<int>(std::ceil(c.y + hy)) + 1);
    // A sprite wholly off the texture leaves crossed edges; these become the plain empty
    // rectangle.
    if (r.empty()) r = {};
    return r;
}

PixelRect TextureBlit::drawSprite(Texture& dst, const Texture& sprite, const glm::vec2& c, const glm::vec2& size,
                                  float rotationDeg, const glm::vec4& tint) {
    // Also keeps the divisions by size below from dividing by zero.
    if (size.x <= 0.0f || size.y <= 0.0f || tint.w <= 0.0f) return {};
    const PixelRect r = spriteBounds(dst, c, size, rotationDeg);
    if (r.empty()) return r;
    const float a = glm::radians(rotationDeg);
    const float cs = std::cos(a), sn = std::sin(a);
    const int sw = sprite.width(), sh = sprite.height(), dw = dst.width();
    const std::uint8_t* sp = sprite.data();
    std::uint8_t* dp = dst.data();
    // Dividing by 255 here folds the byte-to-float conversion of the sprite's samples into the
    // tint.
    const float tr = tint.x / 255.0f, tg = tint.y / 255.0f, tb = tint.z / 255.0f, ta = tint.w / 255.0f;
    for (int y = r.y0; y < r.y1; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - c.y;
        for (int x = r.x0; x < r.x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c.x;
            // Into the sprite's frame: undo the turn (clockwise on a picture whose y runs down).
            const float lx = dx * cs + dy * sn, ly = -dx * sn + dy * cs;
            const float su = lx / size.x + 0.5f, sv = ly / size.y + 0.5f;
            // Skips the corners of the bounding box that lie outside the turned sprite.
            if (su < 0.0f || su >= 1.0f || sv < 0.0f || sv >= 1.0f) continue;
            // Clamping to texel centres repeats the border texel instead of reading past it: with
            // sw = 4, su = 0.05 gives -0.3, raised to 0. The value is never negative, so the
            // integer cast below rounds down.
            const float fx = std::clamp(su * sw - 0.5f, 0.0f, static_cast<float>(sw - 1));
            const float fy = std::clamp(sv * sh - 0.5f, 0.0f, static_cast<float>(sh - 1));
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const int x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
            const float wx = fx - static_cast<float>(x0), wy = fy - static_cast<float>(y0);
            const std::uint8_t* p00 = sp + (static_cast<size_t>(y0) * sw + x0) * 4;
            const std::uint8_t* p10 = sp + (static_cast<size_t>(y0) * sw + x1) * 4;
            const std::uint8_t* p01 = sp + (static_cast<size_t>(y1) * sw + x0) * 4;
            const std::uint8_t* p11 = sp + (static_cast<size_t>(y1) * sw + x1) * 4;
            float s[4];
            for (int k = 0; k < 4; ++k) {
                const float top = p00[k] + (p10[k] - p00[k]) * wx;
                const float bottom = p01[k] + (p11[k] - p01[k]) * wx;
                s[k] = top + (bottom - top) * wy;
            }
            const float alpha = s[3] * ta;
            if (alpha <= 0.0f) continue;
            std::uint8_t* d = dp + (static_cast<size_t>(y) * dw + x) * 4;
            const float keep = 1.0f - alpha;
            // Source over destination, in byte range: a sample of 200 with tint 1 and alpha 0.25
            // over 100 gives 50 + 75 = 125. A tint above 1 can overshoot, and the clamp stops the
            // byte from wrapping.
            d[0] = static_cast<std::uint8_t>(std::lround(std::clamp(s[0] * tr * 255.0f * alpha + d[0] * keep, 0.0f, 255.0f)));
            d[1] = static_cast<std::uint8_t>(std::lround(std::clamp(s[1] * tg * 255.0f * alpha + d[1] * keep, 0.0f, 255.0f)));
            d[2] = static_cast<std::uint8_t>(std::lround(std::clamp(s[2] * tb * 255.0f * alpha + d[2] * keep, 0.0f, 255.0f)));
            // Alpha builds up the same way, so an opaque destination stays at 255 under a
            // translucent sprite.
            d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(255.0f * alpha + d[3] * keep, 0.0f, 255.0f)));
        }
    }
    return r;
}

void TextureBlit::copyRect(const Texture& src, Texture& dst, const PixelRect& r) {
    // Equal sizes let one byte offset serve both textures. The rectangle is not clipped here and
    // must lie inside them, as those from spriteBounds() do.
    if (r.empty() || src.width() != dst.width() || src.height() != dst.height()) return;
    const size_t row = static_cast<size_t>(r.x1 - r.x0) * 4;
    for (int y = r.y0; y < r.y1; ++y) {
        const size_t at = (static_cast<size_t>(y) * src.width() + r.x0) * 4;
        std::memcpy(dst.data() + at, src.data() + at, row);
    }
}

// Packs the rows without gaps, so a 3 x 2 rectangle takes 24 bytes. restoreRect() expects this
// layout and the same rectangle.
std::vector<std::uint8_t> TextureBlit::saveRect(const Texture& src, const PixelRect& r) {
    std::vector<std::uint8_t> out;
    if (r.empty()) return out;
    const size_t row = static_cast<size_t>(r.x1 - r.x0) * 4;
    out.resize(row * static_cast<size_t>(r.y1 - r.y0));
    for (int y = r.y0; y < r.y1; ++y) {
        std::memcpy(out.data() + row * static_cast<size_t>(y - r.y0), src.data() + (static_cast<size_t>(y) * src.width() + r.x0) * 4, row);
    }
    return out;
}

void TextureBlit::restoreRect(Texture& dst, const PixelRect& r, const std::vector<std::uint8_t>& pixels) {
    const size_t row = static_cast<size_t>(r.x1 - r.x0) * 4;
    // Emptiness is tested first because crossed edges would make the row size meaningless. The
    // byte count is matched to the rectangle alone, which must also lie inside dst.
    if (r.empty() || pixels.size() != row * static_cast<size_t>(r.y1 - r.y0)) return;
    for (int y = r.y0; y < r.y1; ++y) {
        std::memcpy(dst.data() + (static_cast<size_t>(y) * dst.width() + r.x0) * 4, pixels.data() + row * static_cast<size_t>(y - r.y0), row);
    }
}

}  // namespace engine::render
