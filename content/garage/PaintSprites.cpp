/*
 * Draws pictures by evaluating a colour function per pixel over a square that runs from -1 to 1
 * with y up. The stickers describe their shapes as signed distances (negative inside), turn these
 * into soft-edged coverage and stack the layers back to front. The brush, cursor and colour wheel
 * work from the distance to the centre instead. Each public function keeps its result in a
 * function-local static, so the first call does the drawing and later calls return the same
 * texture.
 */
#include "content/garage/PaintSprites.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace content::garage {
namespace {

using engine::render::Texture;
using engine::render::TexturePtr;
using glm::vec2;
using glm::vec4;

constexpr float kPi = 3.14159265f;

// Samples at pixel centres: with n = 64, column 0 gives p.x = -0.984 and column 63 gives 0.984,
// while row 0 is the top. The clamp lets a shade function overshoot 0..1.
TexturePtr make(int n, const std::function<vec4(vec2)>& shade) {
    auto t = Texture::create(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // p in -1..1, y up.
            const vec2 p{(x + 0.5f) / n * 2.0f - 1.0f, 1.0f - (y + 0.5f) / n * 2.0f};
            t->setPixel(x, y, glm::clamp(shade(p), vec4(0.0f), vec4(1.0f)));
        }
    }
    t->filter = engine::render::TextureFilter::Linear;
    t->wrap = engine::render::TextureWrap::Clamp;
    t->apply();
    return t;
}

// Signed distance to a polygon (negative inside), for anti-aliased edges.
float polygon(vec2 p, const std::vector<vec2>& v) {
    // Works in squared distances and takes one root at the end. The list needs at least one point,
    // and neighbouring points must differ, because a zero-length edge would divide by zero below.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * glm::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // Flips the sign for each edge that a ray from p towards +x crosses; an odd count means
        // inside. This holds for concave outlines and either winding. The >= and < pair counts a
        // corner at exactly the ray's height once, not twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }

// Coverage of a shape from its distance, about one pixel of a 256 px sprite wide.
float cover(float d) { return glm::clamp(0.5f - d * 128.0f, 0.0f, 1.0f); }

vec4 over(const vec4& top, const vec4& under) {
    const float a = top.w + under.w * (1.0f - top.w);
    if (a <= 0.0f) return vec4(0.0f);
    return {(glm::vec3(top) * top.w + glm::vec3(under) * under.w * (1.0f - top.w)) / a, a};
}

// A filled shape with a dark outline of the given width.
vec4 outlined(float d, const glm::vec3& fill, float outline = 0.05f) {
    // The outline grows outwards from the shape, and the body then covers its inner part. A shape
    // therefore needs that much spare room: a star tip at 0.9 with outline 0.06 reaches 0.96.
    const vec4 edge{0.05f, 0.05f, 0.07f, cover(d - outline)};
    const vec4 body{fill, cover(d)};
    return over(body, edge);
}

// Alternates outer and inner corners, starting straight up when turn is 0. Five points give ten
// corners, 36 degrees apart.
std::vector<vec2> star(int points, float outer, float inner, vec2 c = {0, 0}, float turn = 0.0f) {
    std::vector<vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = kPi / 2 + turn + i * kPi / points;
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + vec2(std::cos(a), std::sin(a)) * r);
    }
    return v;
}

vec4 starDecal(vec2 p) {
    const float d = polygon(p, star(5, 0.9f, 0.38f));
    const float shine = 0.85f + 0.15f * p.y;
    return outlined(d, glm::vec3(1.0f, 0.78f, 0.12f) * shine, 0.06f);
}

vec4 boltDecal(vec2 p) {
    const std::vector<vec2> bolt{{0.15f, 0.95f}, {-0.55f, 0.0f}, {-0.05f, 0.02f}, {-0.3f, -0.95f}, {0.55f, 0.12f}, {0.05f, 0.1f}};
    return outlined(polygon(p, bolt), {1.0f, 0.92f, 0.2f}, 0.06f);
}

vec4 flameDecal(vec2 p) {
    // Tongues streaming back (to +x) from a rounded base on the left, each tapering to a curled tip.
    float d = circle(p, {-0.72f, -0.05f}, 0.3f);
    // Tongue lengths measured from x = -0.8, so the first one ends at x = 0.55.
    const float lens[5] = {1.35f, 1.65f, 1.85f, 1.55f, 1.2f};
    for (int i = 0; i < 5; ++i) {
        const float y0 = -0.42f + i * 0.2f, len = lens[i], phase = i * 1.3f;
        std::vector<vec2> upper, lower;
        for (int k = 0; k <= 24; ++k) {
            const float t = k / 24.0f;
            const float x = -0.8f + t * len;
            // The sway is multiplied by t, so a tongue stays put at its root and bends more
            // towards the tip; phase makes neighbours bend differently.
            const float c = y0 + 0.12f * std::sin(t * kPi * 1.6f + phase) * t;
            // The extra 0.004 keeps the tip from closing completely. Without it the last upper and
            // lower points would coincide and give polygon() a zero-length edge.
            const float half = 0.13f * std::pow(1.0f - t, 0.9f) + 0.004f;
            upper.push_back({x, c + half});
            lower.push_back({x, c - half});
        }
        std::vector<vec2> poly(upper.begin(), upper.end());
        // The lower side is added in reverse, so the outline runs out along the top and back along
        // the bottom instead of crossing itself.
        poly.insert(poly.end(), lower.rbegin(), lower.rend());
        // Taking the smaller distance merges the shapes, so the outline follows the whole flame
        // and not each tongue.
        d = std::min(d, polygon(p, poly));
    }
    // Heat runs from 0 at x = -0.9 to 1 at x = 0.8: pale yellow at the base, orange at x = -0.05,
    // red at the tips.
    const float heat = glm::clamp((p.x + 0.9f) / 1.7f, 0.0f, 1.0f);
    const glm::vec3 fill = heat < 0.5f ? glm::mix(glm::vec3(1.0f, 0.97f, 0.55f), glm::vec3(1.0f, 0.62f, 0.08f), heat * 2.0f)
                                       : glm::mix(glm::vec3(1.0f, 0.62f, 0.08f), glm::vec3(0.85f, 0.12f, 0.04f), heat * 2.0f - 1.0f);
    return outlined(d, fill, 0.035f);
}

vec4 shieldDecal(vec2 p) {
    std::vector<vec2> shield;
    for (int i = 0; i <= 16; ++i) {
        const float t = i / 16.0f;
        shield.push_back({-0.75f + 1.5f * t, 0.8f - 0.08f * std::sin(t * kPi)});
    }
    for (int i = 0; i <= 16; ++i) {
        const float t = i / 16.0f;  // right side down to the point and back up the left
        const float a = t * kPi;
        shield.push_back({0.75f * std::cos(a), 0.1f - 0.85f * std::sin(a)});
    }
    const float d = polygon(p, shield);
    vec4 c = outlined(d, {0.1f, 0.25f, 0.7f}, 0.07f);
    // A gold band centred 0.1 inside the edge and 0.05 wide, covering depths 0.075 to 0.125.
    const vec4 rim{0.95f, 0.8f, 0.25f, cover(std::abs(d + 0.1f) - 0.025f) * cover(d)};
    c = over(rim, c);
    const vec4 s{1.0f, 0.85f, 0.2f, cover(polygon(p, star(5, 0.42f, 0.17f, {0.0f, 0.12f})))};
    return over(s, c);
}

vec4 roundelDecal(vec2 p) {
    const float r = glm::length(p);
    vec4 c{0.05f, 0.05f, 0.07f, cover(r - 0.95f)};
    const glm::vec3 rings[3] = {{0.12f, 0.3f, 0.85f}, {0.97f, 0.97f, 0.97f}, {0.9f, 0.12f, 0.12f}};
    // Discs of radius 0.88, 0.6 and 0.32, painted largest first; in another order the big one
    // would hide the rest. The dark disc beneath shows as a rim out to 0.95.
    for (int i = 0; i < 3; ++i) c = over({rings[i], cover(r - (0.88f - i * 0.28f))}, c);
    return c;
}

vec4 checkDecal(vec2 p) {
    // A waving chequered flag.
    const float wave = 0.08f * std::sin(p.x * 4.0f);
    const vec2 q{p.x, p.y - wave};
    // Both the border and the checks use the shifted q, so they ripple together. The 1.8 by 1.2
    // flag holds six by four squares of 0.3.
    const float d = std::max(std::abs(q.x) - 0.9f, std::abs(q.y) - 0.6f);
    const int cx = static_cast<int>(std::floor((q.x + 0.9f) / 0.3f)), cy = static_cast<int>(std::floor((q.y + 0.6f) / 0.3f));
    const glm::vec3 fill = (cx + cy) % 2 == 0 ? glm::vec3(0.97f) : glm::vec3(0.06f);
    return outlined(d, fill, 0.04f);
}

vec4 wingsDecal(vec2 p) {
    // Two swept wings of three feathers each around a small disc.
    const vec2 a{std::abs(p.x), p.y};
    float d = circle(p, {0.0f, 0.05f}, 0.2f);
    for (int i = 0; i < 3; ++i) {
        const float y = 0.25f - i * 0.22f;
        const float len = 0.95f - i * 0.17f;
        std::vector<vec2> f{{0.12f, y - 0.08f}, {len, y + 0.18f - i * 0.04f}, {len - 0.08f, y + 0.02f}, {0.12f, y - 0.22f}};
        // Feathers are measured from the mirrored point, so one right-hand polygon draws both
        // wings.
        d = std::min(d, polygon(a, f));
    }
    return outlined(d, glm::mix(glm::vec3(0.85f, 0.88f, 0.95f), glm::vec3(0.55f, 0.6f, 0.7f), glm::clamp(-p.y, 0.0f, 1.0f)), 0.04f);
}

vec4 clawDecal(vec2 p) {
    float d = 1e9f;
    for (int i = -1; i <= 1; ++i) {
        const vec2 c{i * 0.35f, 0.0f};
        const vec2 q = p - c;
        // A slash: thick in the middle, sharp at both ends, leaning right.
        const float along = q.y * 0.94f + q.x * 0.34f, across = q.x * 0.94f - q.y * 0.34f;
        // Half the width falls off as a parabola: 0.12 in the middle, 0.09 at along = 0.45 and 0
        // at 0.9.
        const float half = 0.12f * (1.0f - std::pow(glm::clamp(std::abs(along) / 0.9f, 0.0f, 1.0f), 2.0f));
        d = std::min(d, std::max(std::abs(across) - half, std::abs(along) - 0.9f));
    }
    return outlined(d, {0.85f, 0.08f, 0.1f}, 0.035f);
}

}  // namespace

TexturePtr paintBrushSprite() {
    static const TexturePtr t = make(64, [](vec2 p) {
        const float r = glm::length(p);
        // Opaque out to radius 0.65, then an S-shaped fade that passes 0.5 at 0.825 and reaches 0
        // at the rim without a visible crease.
        const float a = glm::clamp((1.0f - r) / 0.35f, 0.0f, 1.0f);
        return vec4(1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a));
    });
    return t;
}

TexturePtr paintCursorSprite() {
    static const TexturePtr t = make(64, [](vec2 p) {
        const float r = glm::length(p);
        // A white ring at radius 0.9 sits just outside a 60% black one at 0.8, so one of them
        // contrasts with a light or a dark background.
        const float ring = glm::clamp(1.0f - std::abs(r - 0.9f) / 0.06f, 0.0f, 1.0f);
        const float dark = glm::clamp(1.0f - std::abs(r - 0.8f) / 0.05f, 0.0f, 1.0f);
        return over({1.0f, 1.0f, 1.0f, ring}, {0.0f, 0.0f, 0.0f, 0.6f * dark});
    });
    return t;
}

TexturePtr repaintSprite() {
    static const TexturePtr t = make(8, [](vec2) { return vec4(1.0f); });
    return t;
}

TexturePtr colourWheel() {
    static const TexturePtr t = [] {
        const int n = 281;
        auto w = Texture::create(n, n);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                // 281 is 2 * 140 + 1, so pixel 140 is the exact centre and the outermost pixels
                // land on -1 and 1. Unlike make(), no half-pixel offset is wanted here.
                const vec2 p{(x - 140.0f) / 140.0f, (140.0f - y) / 140.0f};
                const float r = glm::length(p);
                // Red lies to the left, where hue wraps from 1 to 0, and cyan (hue 0.5) to the
                // right. The angle at the exact centre doesn't matter, since saturation is 0
                // there.
                const float hue = std::atan2(p.y, p.x) / (2.0f * kPi) + 0.5f;
                const glm::vec3 pure = glm::clamp(glm::abs(glm::mod(hue * 6.0f + glm::vec3(0, 4, 2), 6.0f) - 3.0f) - 1.0f, 0.0f, 1.0f);
                // White in the middle, full colour at half the radius, then deeper to the rim.
                const float sat = glm::clamp(r * 2.0f, 0.0f, 1.0f);
                // Brightness drops from 1 at half the radius to 0.15 at the rim.
                const float val = r < 0.5f ? 1.0f : 1.0f - (r - 0.5f) * 1.7f;
                const glm::vec3 c = glm::mix(glm::vec3(1.0f), pure, sat) * val;
                // One unit of radius is 140 pixels, so this fades the rim over about one pixel and
                // leaves the corners clear.
                const float a = glm::clamp((1.0f - r) * 140.0f + 0.5f, 0.0f, 1.0f);
                w->setPixel(x, y, {c, a});
            }
        }
        w->filter = engine::render::TextureFilter::Linear;
        w->wrap = engine::render::TextureWrap::Clamp;
        w->apply();
        return w;
    }();
    return t;
}

const std::vector<TexturePtr>& decalSprites() {
    static const std::vector<TexturePtr> all = [] {
        std::vector<TexturePtr> v;
        // The returned vector keeps this order, so inserting a sticker in the middle shifts the
        // index of those after it. The functions must share one signature for the list to compile.
        for (auto* f : {starDecal, flameDecal, boltDecal, shieldDecal, roundelDecal, checkDecal, wingsDecal, clawDecal}) {
            v.push_back(make(256, f));
        }
        return v;
    }();
    return all;
}

}  // namespace content::garage
