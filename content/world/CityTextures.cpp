/*
 * Paints the city's surface textures and its sky from formulas, with no picture files. make calls
 * a function for each texel, and the texture functions pass it their pattern; irregularity comes
 * from grain, an integer hash, so the same texel gets the same value in every run. Dividing the
 * coordinates before calling grain gives a whole block one value, which is how slabs, patches and
 * window bays get a tone of their own.
 */
#include "content/world/CityTextures.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>

namespace content::world {
namespace {

using engine::render::Texture;
using engine::render::TexturePtr;

// 0..1 from a texel position and a salt.
float grain(int x, int y, std::uint32_t salt) {
    // Unsigned arithmetic, because these products overflow and only unsigned wrapping is defined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits over 65535, so both 0 and 1 can occur.
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

TexturePtr make(int w, int h, auto&& texel) {
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->setPixel(x, y, texel(x, y));
    return t;
}

}  // namespace

TexturePtr roadTexture() {
    constexpr int kW = 64, kH = 128;
    return make(kW, kH, [](int x, int y) {
        const float u = (static_cast<float>(x) + 0.5f) / kW, v = (static_cast<float>(y) + 0.5f) / kH;
        float g = 0.30f + 0.06f * grain(x, y, 1) + 0.03f * grain(x / 4, y / 4, 2);
        const bool edge = (u > 0.035f && u < 0.06f) || (u > 0.94f && u < 0.965f);
        // Two texels wide and painted on half of the tile's length, so repeating the tile along
        // the road gives dashes and gaps of equal length.
        const bool dash = std::abs(u - 0.5f) < 0.015f && v < 0.5f;
        if (edge || dash) g = 0.85f;
        const bool kerb = u < 0.012f || u > 0.988f;
        if (kerb) g = 0.55f;
        return glm::vec4(g, g, g * 1.02f, 1.0f);
    });
}

TexturePtr pavingTexture() {
    constexpr int kS = 64;
    return make(kS, kS, [](int x, int y) {
        // Grout on the first row and column only of each 16 texels: repeated tiles then meet with
        // a single line, not a double one.
        const bool grout = x % 16 == 0 || y % 16 == 0;
        const float slab = 0.9f + 0.1f * grain(x / 16, y / 16, 3);
        const float g = grout ? 0.62f : slab * (0.95f + 0.05f * grain(x, y, 4));
        return glm::vec4(g, g, g, 1.0f);
    });
}

TexturePtr facadeTexture() {
    constexpr int kS = 128, kBay = 32;
    auto t = make(kS, kS, [](int x, int y) {
        const int bx = x / kBay, by = y / kBay, lx = x % kBay, ly = y % kBay;
        // A pane of 20 by 18 texels in each 32-texel bay, with y counted from the top; the sill
        // below is one texel wider at either side.
        const bool window = lx >= 6 && lx < 26 && ly >= 7 && ly < 25;
        const bool sill = lx >= 5 && lx < 27 && ly >= 25 && ly < 27;
        if (sill) return glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
        if (!window) {
            const float g = 0.93f + 0.07f * grain(x / 2, y / 2, 5);
            return glm::vec4(g, g, g, 1.0f);
        }
        // Dark panes with a sky sheen towards the top, some with the blinds down.
        const float r = grain(bx, by, 6);
        // About one bay in five has blinds, and r also sets how far they hang: 0.9 covers 7 of the
        // 18 rows, 1.0 covers 14. Tested before the frame, so they hide the middle bar too.
        if (r > 0.8f && ly < 7 + static_cast<int>(18.0f * (r - 0.8f) * 4.0f)) return glm::vec4(0.82f, 0.8f, 0.74f, 1.0f);
        const float sheen = 0.55f - 0.25f * static_cast<float>(ly - 7) / 18.0f;
        const bool frame = lx == 16;
        if (frame) return glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
        return glm::vec4(sheen * 0.55f, sheen * 0.7f, sheen * 0.85f + 0.1f * r, 1.0f);
    });
    return t;
}

TexturePtr groundTexture() {
    constexpr int kS = 128;
    return make(kS, kS, [](int x, int y) {
        const float g = 0.86f + 0.1f * grain(x, y, 7) + 0.08f * grain(x / 8, y / 8, 8);
        return glm::vec4(g, g, g * 0.98f, 1.0f);
    });
}

engine::render::CubeMapPtr skyCube() {
    return engine::render::CubeMap::fromFunction(32, [](const glm::vec3& d) {
        const float t = std::clamp(d.y, -1.0f, 1.0f);
        const glm::vec3 top(0.25f, 0.45f, 0.82f), horizon(0.78f, 0.84f, 0.9f), ground(0.3f, 0.32f, 0.3f);
        // Both branches give the horizon colour at t 0, so there is no seam. The root lets the
        // blue come in fast, half of it at t 0.25, and below the horizon the ground colour is
        // reached in full at -0.25.
        const glm::vec3 c = t >= 0.0f ? horizon + (top - horizon) * std::sqrt(t) : horizon + (ground - horizon) * std::min(1.0f, -t * 4.0f);
        return glm::vec4(c, 1.0f);
    });
}

}  // namespace content::world
