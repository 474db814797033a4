/*
 * Builds the round shapes by walking around the y axis in equal angular steps and adding vertices
 * and triangles through a small builder, which settles the winding from the normals. Segments
 * don't share their rim vertices, which lets u end at its full value where the ring closes and
 * lets faces meeting at an edge keep separate normals. The textures are filled pixel by pixel from
 * plain formulas, so the same arguments give the same picture. Each call creates a new mesh or
 * texture; nothing is cached here.
 */
#include "content/garage/SetMeshes.h"

#include "engine/base/Mathf.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content::garage {
namespace {

using engine::render::Mesh;
using engine::render::MeshPtr;
using engine::render::Texture;
using engine::render::TexturePtr;

constexpr float kTwoPi = engine::mathf::kPi * 2.0f;

// Collects one mesh. vert() returns the index that tri() and quad() take, so vertices come first,
// and done() comes last. The builder still holds the mesh it hands back, so don't add to it after
// done().
struct Builder {
    MeshPtr m = Mesh::create();
    std::uint32_t vert(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        m->positions.push_back(p);
        m->normals.push_back(n);
        m->uvs.push_back(uv);
        return static_cast<std::uint32_t>(m->positions.size() - 1);
    }
    // Winds the triangle so its face agrees with its vertex normals (front faces follow the normal).
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = m->positions;
        glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        glm::vec3 n = m->normals[a] + m->normals[b] + m->normals[c];
        // A negative dot product means the corners run the wrong way for their normals, so two are
        // swapped. Callers may thus list corners in either direction, but wrong normals turn the
        // face round.
        if (glm::dot(face, n) < 0.0f) std::swap(b, c);
        m->indices.insert(m->indices.end(), {a, b, c});
    }
    // The corners must follow the outline, since the quad is split along a-c; a zigzag order would
    // make the two triangles overlap.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    MeshPtr done() {
        m->markChanged();
        return m;
    }
};

// Angle 0 points to +z and a quarter turn to +x. With r = 1 or -1 it also gives outward or inward
// normals.
glm::vec3 around(float r, float a, float y) { return {r * std::sin(a), y, r * std::cos(a)}; }

// Scrambles the bits so that neighbouring inputs give unrelated results. Keeping 24 bits means the
// value fits a float exactly and stays below 1.
float hash01(unsigned x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffffU) / static_cast<float>(0x1000000);
}

}  // namespace

MeshPtr discMesh(float radius, float height, int segments) {
    Builder b;
    // Fewer than three segments would enclose no area.
    segments = std::max(segments, 3);
    std::uint32_t top = b.vert({0, height, 0}, {0, 1, 0}, {0.5f, 0.5f});
    std::uint32_t bottom = b.vert({0, 0, 0}, {0, -1, 0}, {0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
        float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        // Maps the cap onto the circle inscribed in the texture: the rim at +z gets (0.5, 0), the
        // one at +x gets (1, 0.5).
        auto uvOf = [&](float a) { return glm::vec2(0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)); };
        b.tri(top, b.vert(around(radius, a0, height), {0, 1, 0}, uvOf(a0)),
              b.vert(around(radius, a1, height), {0, 1, 0}, uvOf(a1)));
        b.tri(bottom, b.vert(around(radius, a0, 0), {0, -1, 0}, uvOf(a0)), b.vert(around(radius, a1, 0), {0, -1, 0}, uvOf(a1)));
        // The side gets its own vertices with outward normals, which keeps the edge to the caps
        // sharp. Adjoining segments use the same normal at their shared angle, so the side shades
        // as round.
        glm::vec3 n0 = around(1, a0, 0), n1 = around(1, a1, 0);
        float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        b.quad(b.vert(around(radius, a0, 0), n0, {u0, 1}), b.vert(around(radius, a1, 0), n1, {u1, 1}),
               b.vert(around(radius, a1, height), n1, {u1, 0}), b.vert(around(radius, a0, height), n0, {u0, 0}));
    }
    return b.done();
}

MeshPtr tubeMesh(float radius, float height, int segments, bool inward, float uTiles) {
    Builder b;
    segments = std::max(segments, 3);
    // Only the normals are reversed for an inward tube; tri() then turns the faces to match.
    const float s = inward ? -1.0f : 1.0f;
    for (int i = 0; i < segments; ++i) {
        float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        glm::vec3 n0 = around(s, a0, 0), n1 = around(s, a1, 0);
        // u runs from 0 to uTiles over the full turn. Use a whole number with a repeating texture,
        // or the pattern won't meet where the tube closes.
        float u0 = uTiles * i / segments, u1 = uTiles * (i + 1) / segments;
        // C++ leaves the order in which these arguments are evaluated open, so vertices may be
        // stored in a different order between compilers. The returned indices still join the right
        // corners.
        b.quad(b.vert(around(radius, a0, 0), n0, {u0, 1}), b.vert(around(radius, a1, 0), n1, {u1, 1}),
               b.vert(around(radius, a1, height), n1, {u1, 0}), b.vert(around(radius, a0, height), n0, {u0, 0}));
    }
    return b.done();
}

MeshPtr frustumMesh(float bottomRadius, float topRadius, float height, int segments) {
    Builder b;
    segments = std::max(segments, 3);
    // The side leans by the radius change, so its normals tilt up or down by the same slope.
    const float slope = (bottomRadius - topRadius) / std::max(height, 1e-4f);
    for (int i = 0; i < segments; ++i) {
        float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        // With radii 2 and 1 and height 2 the slope is 0.5, so the normal (1 out, 0.5 up) leans
        // upwards; a wider top makes it lean down. The height floor above avoids dividing by zero.
        glm::vec3 n0 = glm::normalize(around(1, a0, slope)), n1 = glm::normalize(around(1, a1, slope));
        float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
        b.quad(b.vert(around(bottomRadius, a0, 0), n0, {u0, 1}), b.vert(around(bottomRadius, a1, 0), n1, {u1, 1}),
               b.vert(around(topRadius, a1, height), n1, {u1, 0}), b.vert(around(topRadius, a0, height), n0, {u0, 0}));
    }
    return b.done();
}

MeshPtr ringMesh(float innerRadius, float outerRadius, int segments, bool facingDown) {
    Builder b;
    segments = std::max(segments, 3);
    glm::vec3 n(0, facingDown ? -1.0f : 1.0f, 0);
    for (int i = 0; i < segments; ++i) {
        float a0 = kTwoPi * i / segments, a1 = kTwoPi * (i + 1) / segments;
        // u goes from the inner to the outer edge, while v covers 0 to 1 in every segment, so a
        // texture repeats once per segment.
        b.quad(b.vert(around(innerRadius, a0, 0), n, {0, 0}), b.vert(around(outerRadius, a0, 0), n, {1, 0}),
               b.vert(around(outerRadius, a1, 0), n, {1, 1}), b.vert(around(innerRadius, a1, 0), n, {0, 1}));
    }
    return b.done();
}

MeshPtr starMesh(float outerRadius, float innerRadius, float thickness) {
    Builder b;
    const glm::vec3 front(0, 0, -1), back(0, 0, 1);
    auto point = [&](int k, float z) {
        // Steps of 36 degrees starting straight up, with even k on the outer radius. Point 10
        // falls back on point 0, which closes the outline.
        float a = engine::mathf::kPi * k / 5.0f;
        float r = (k % 2 == 0) ? outerRadius : innerRadius;
        return glm::vec3(r * std::sin(a), r * std::cos(a), z);
    };
    const float hz = thickness * 0.5f;
    // Each face is a fan around its own centre vertex. The rim uvs are all (0, 0), so the star
    // suits a plain colour, not a picture.
    std::uint32_t cf = b.vert({0, 0, -hz}, front, {0.5f, 0.5f});
    std::uint32_t cb = b.vert({0, 0, hz}, back, {0.5f, 0.5f});
    for (int k = 0; k < 10; ++k) {
        glm::vec3 p0 = point(k, -hz), p1 = point(k + 1, -hz);
        b.tri(cf, b.vert(p0, front, {0, 0}), b.vert(p1, front, {0, 0}));
        glm::vec3 q0 = point(k, hz), q1 = point(k + 1, hz);
        b.tri(cb, b.vert(q0, back, {0, 0}), b.vert(q1, back, {0, 0}));
        glm::vec3 edge = glm::normalize(glm::cross(p1 - p0, glm::vec3(0, 0, 1)));
        // The cross product is perpendicular to the edge but may point either way. Comparing it
        // with the edge's midpoint, seen from the star's centre, turns it outwards. All four
        // corners share it, so each side is flat shaded.
        if (glm::dot(edge, (p0 + p1) * 0.5f) < 0.0f) edge = -edge;
        b.quad(b.vert(p0, edge, {0, 0}), b.vert(p1, edge, {0, 0}), b.vert(q1, edge, {0, 0}), b.vert(q0, edge, {0, 0}));
    }
    return b.done();
}

TexturePtr showroomTileTexture() {
    constexpr int kSize = 128;
    auto t = Texture::create(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Grout is drawn on two sides only; when the texture repeats, the neighbouring tile
            // supplies the other two, giving joints two pixels wide.
            bool grout = x < 2 || y < 2;
            // A faint sheen across each tile keeps the big floor from reading as flat paint.
            float sheen = 0.03f * std::sin((x + y) * 0.03f);
            glm::vec4 c = grout ? glm::vec4(0.34f, 0.36f, 0.4f, 1) : glm::vec4(0.13f + sheen, 0.135f + sheen, 0.15f + sheen, 1);
            t->setPixel(x, y, c);
        }
    }
    t->apply();
    return t;
}

TexturePtr wallPanelTexture() {
    constexpr int kSize = 64;
    auto t = Texture::create(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float v = 0.1f + 0.04f * static_cast<float>(y) / kSize;
            // A dark two-pixel gap followed by a light two-pixel edge reads as a seam. The rest
            // brightens slightly with y, from 0.1 to nearly 0.14.
            if (x < 2) v = 0.05f;
            if (x >= 2 && x < 4) v = 0.2f;
            t->setPixel(x, y, {v, v * 1.02f, v * 1.1f, 1});
        }
    }
    t->apply();
    return t;
}

TexturePtr windowTexture(unsigned seed, int floors, int bays) {
    constexpr int kCell = 16;
    floors = std::max(floors, 1);
    bays = std::max(bays, 1);
    auto t = Texture::create(bays * kCell, floors * kCell);
    for (int f = 0; f < floors; ++f) {
        for (int bay = 0; bay < bays; ++bay) {
            // f * 131 + bay differs for every window as long as there are at most 131 bays.
            // Unsigned arithmetic lets a large seed wrap harmlessly.
            float r = hash01(seed * 7919u + static_cast<unsigned>(f * 131 + bay));
            // About 35% of the windows are lit. The same number sets their brightness, from 0.75
            // at r = 0 up to nearly 1 at r = 0.35.
            glm::vec4 glass = r < 0.35f ? glm::vec4(1.0f, 0.82f, 0.5f, 1) * (0.75f + 0.25f * r / 0.35f)
                                        : glm::vec4(0.08f, 0.1f, 0.16f, 1);
            // The brightness factor scaled alpha as well, so it is set back to opaque.
            glass.w = 1.0f;
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    // Leaves a 10 by 10 pane, x 3 to 12 and y 4 to 13, in each 16-pixel cell.
                    bool frame = x < 3 || x > kCell - 4 || y < 4 || y > kCell - 3;
                    t->setPixel(bay * kCell + x, f * kCell + y, frame ? glm::vec4(0.16f, 0.15f, 0.17f, 1) : glass);
                }
            }
        }
    }
    t->apply();
    return t;
}

TexturePtr glowTexture() {
    constexpr int kSize = 64;
    auto t = Texture::create(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
            // Distances beyond 1, in the corners, clamp to zero. Squaring softens the falloff:
            // halfway out alpha is 0.25, not 0.5.
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Colour stays white even where alpha is zero, so filtering between pixels brings in
            // no dark fringe.
            t->setPixel(x, y, {1, 1, 1, a * a});
        }
    }
    t->wrap = engine::render::TextureWrap::Clamp;
    t->apply();
    return t;
}

}  // namespace content::garage
