/*
 * Paints the HUD's arrow and disc pictures in code and converts pixel rectangles to GUI units.
 * Both kinds of picture are built pixel by pixel on first use and kept in function statics, so
 * later calls return a reference to the same texture. Arrow snaps its angle to one of 36 turns,
 * ten degrees apart, which bounds the number of arrow textures.
 */
#include "game/ui/HudPainter.h"

#include "game/core/Config.h"
#include "game/ui/ScreenPainter.h"

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int kArrowTurns = 36;
constexpr int kArrowSide = 48;

// One arrow picture pointing up, turned clockwise: a white dart with a dark rim, antialiased.
engine::render::TexturePtr paintArrow(float clockwiseDeg) {
    const float a = clockwiseDeg * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    std::vector<std::uint8_t> rgba(kArrowSide * kArrowSide * 4, 0);
    // The dart in its own frame (x right, y up, unit half-side): tip, right wing, notch, left wing.
    const float px[4] = {0.0f, 0.62f, 0.0f, -0.62f};
    const float py[4] = {0.85f, -0.7f, -0.35f, -0.7f};
    auto inside = [&](float x, float y) {
        // Two triangles: tip-right-notch and tip-notch-left.
        auto tri = [&](int i, int j, int k) {
            auto side = [&](int p, int q) {
                return (px[q] - px[p]) * (y - py[p]) - (py[q] - py[p]) * (x - px[p]);
            };
            const float d0 = side(i, j), d1 = side(j, k), d2 = side(k, i);
            // Three cross products of one sign put the point inside whichever way the triangle
            // winds; a zero, on an edge, counts as inside.
            return (d0 <= 0 && d1 <= 0 && d2 <= 0) || (d0 >= 0 && d1 >= 0 && d2 >= 0);
        };
        return tri(0, 1, 2) || tri(0, 2, 3);
    };
    for (int row = 0; row < kArrowSide; ++row) {
        for (int col = 0; col < kArrowSide; ++col) {
            int fill = 0, rim = 0;
            // Nine samples per pixel, in a 3 x 3 grid, give the edges their smooth coverage.
            for (int sy = 0; sy < 3; ++sy) {
                for (int sx = 0; sx < 3; ++sx) {
                    // Screen point (y up) turned back by the angle into the dart's frame.
                    const float x = ((col + (sx + 0.5f) / 3.0f) / kArrowSide) * 2.0f - 1.0f;
                    const float y = 1.0f - ((row + (sy + 0.5f) / 3.0f) / kArrowSide) * 2.0f;
                    // At 90 degrees c is 0 and s is 1, so the screen's right side (1, 0) maps to
                    // (0, 1), towards the tip: the arrow points right.
                    const float lx = x * c - y * s, ly = x * s + y * c;
                    // Dividing by 0.78 tests against a smaller dart, shifted down by 0.04. Samples
                    // in it are body; those only in the full outline are rim.
                    if (inside(lx / 0.78f, (ly + 0.04f) / 0.78f))
                        ++fill;
                    else if (inside(lx, ly))
                        ++rim;
                }
            }
            std::uint8_t* p = &rgba[(row * kArrowSide + col) * 4];
            const float f = fill / 9.0f, r = rim / 9.0f;
            // Colour is averaged over the covered samples only and coverage goes into alpha, so
            // edges do not darken. With 3 body and 3 rim samples, red is 255 * 0.55, about 140,
            // and alpha about 170.
            const float alpha = f + r;
            // Skipping empty pixels leaves them transparent and avoids dividing by zero.
            if (alpha <= 0.0f) continue;
            // Police blue rim, white body.
            p[0] = static_cast<std::uint8_t>(255.0f * (f + r * 0.10f) / alpha);
            p[1] = static_cast<std::uint8_t>(255.0f * (f + r * 0.25f) / alpha);
            p[2] = static_cast<std::uint8_t>(255.0f * (f + r * 0.75f) / alpha);
            p[3] = static_cast<std::uint8_t>(255.0f * alpha);
        }
    }
    auto tex = engine::render::Texture::fromRgba(kArrowSide, kArrowSide, std::move(rgba));
    tex->filter = engine::render::TextureFilter::Linear;
    tex->wrap = engine::render::TextureWrap::Clamp;
    return tex;
}

}  // namespace

void HudPainter::Begin(engine::ui::Gui& gui, int depth) {
    ScreenPainter::Begin(gui, depth);
    // The arrows steer the car: the HUD's buttons are for the mouse and the finger.
    gui.navigable = false;
}

engine::ui::Rect HudPainter::FromPixels(const ScreenRect& px) {
    // The floor keeps a zero ratio from dividing by zero. At a width ratio of 2, 100 px become 50
    // units.
    const float kx = std::max(Config.WidthRatio, 1e-4f), ky = std::max(Config.HeightRatio, 1e-4f);
    return {px.x / kx, px.y / ky, px.width / kx, px.height / ky};
}

const engine::render::TexturePtr& HudPainter::Arrow(float clockwiseDeg) {
    static std::array<engine::render::TexturePtr, kArrowTurns> turns;
    float d = std::fmod(clockwiseDeg, 360.0f);
    // fmod of an infinity or NaN is NaN, which must not reach the index below.
    if (!std::isfinite(d)) d = 0.0f;
    if (d < 0.0f) d += 360.0f;
    // The modulo closes the circle: 357 degrees rounds to turn 36, which becomes turn 0.
    const int i = static_cast<int>(std::lround(d / (360.0f / kArrowTurns))) % kArrowTurns;
    if (!turns[i]) turns[i] = paintArrow(i * (360.0f / kArrowTurns));
    return turns[i];
}

const engine::render::TexturePtr& HudPainter::Disc() {
    static const engine::render::TexturePtr disc = [] {
        constexpr int n = 96;
        std::vector<std::uint8_t> rgba(n * n * 4, 0);
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col) {
                const float x = (col + 0.5f) / n * 2.0f - 1.0f, y = (row + 0.5f) / n * 2.0f - 1.0f;
                const float r = std::sqrt(x * x + y * y);
                // A filled disc with a brighter ring at its edge, soft outside.
                const float edge = std::clamp((1.0f - r) * n * 0.5f, 0.0f, 1.0f);
                const float ring = r > 0.9f ? 1.0f : 0.55f;
                std::uint8_t* p = &rgba[(row * n + col) * 4];
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(255.0f * ring);
                // The soft edge spans the last 1/48 of the radius, one picture pixel. Inside the
                // ring the disc is 60% opaque.
                p[3] = static_cast<std::uint8_t>(255.0f * edge * (r > 0.9f ? 1.0f : 0.6f));
            }
        }
        auto tex = engine::render::Texture::fromRgba(n, n, std::move(rgba));
        tex->filter = engine::render::TextureFilter::Linear;
        tex->wrap = engine::render::TextureWrap::Clamp;
        return tex;
    }();
    return disc;
}
