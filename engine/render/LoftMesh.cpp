/*
 * Builds a closed, rounded solid and thin panels for it by sweeping a cross-section along z. The
 * section at each z is first resolved into an outline with consistent sizes, and a single "around"
 * parameter then walks that outline from the top's middle to the bottom's. The solid and the
 * panels take their rings and their points per ring from the same two helpers, which is what lets
 * a panel follow the solid's facets. No state is kept between calls, and the section callback is
 * asked again for every outline, so it must give the same answer for the same z. The profile curve
 * stands apart, as a smooth function a caller can evaluate.
 */
#include "engine/render/LoftMesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace engine::render {

// Sorting comes first because at() searches the points by x. With fewer than two points the slopes
// stay zero and at() answers from its end checks alone.
ProfileCurve::ProfileCurve(std::vector<glm::vec2> points) : m_points(std::move(points)) {
    std::sort(m_points.begin(), m_points.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    const size_t n = m_points.size();
    m_slopes.assign(n, 0.0f);
    if (n < 2) return;
    // Fritsch-Carlson: secant slopes, zeroed at every turn and limited so no span overshoots.
    std::vector<float> secant(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        // The floor keeps two points at the same x from dividing by zero.
        const float dx = std::max(m_points[i + 1].x - m_points[i].x, 1e-6f);
        secant[i] = (m_points[i + 1].y - m_points[i].y) / dx;
    }
    m_slopes[0] = secant[0];
    m_slopes[n - 1] = secant[n - 2];
    // An inner slope is the mean of its two secants, or zero where they differ in sign or one is
    // flat. For (0,0), (1,1), (2,1) the secants are 1 and 0, so the curve reaches the middle point
    // level.
    for (size_t i = 1; i + 1 < n; ++i) m_slopes[i] = secant[i - 1] * secant[i] <= 0.0f ? 0.0f : 0.5f * (secant[i - 1] + secant[i]);
    for (size_t i = 0; i + 1 < n; ++i) {
        if (secant[i] == 0.0f) {
            m_slopes[i] = m_slopes[i + 1] = 0.0f;
            continue;
        }
        const float a = m_slopes[i] / secant[i], b = m_slopes[i + 1] / secant[i];
        const float r = a * a + b * b;
        // Secants of 1 and 9 give a middle slope of 5. On the first span a = 1 and b = 5, so r =
        // 26 and both slopes are scaled by 3 / sqrt(26) = 0.588, to 0.59 and 2.94. The next span
        // then starts from the reduced slope.
        if (r > 9.0f) {
            const float t = 3.0f / std::sqrt(r);
            m_slopes[i] = t * a * secant[i];
            m_slopes[i + 1] = t * b * secant[i];
        }
    }
}

float ProfileCurve::at(float along) const {
    if (m_points.empty()) return 0.0f;
    if (along <= m_points.front().x) return m_points.front().y;
    if (along >= m_points.back().x) return m_points.back().y;
    const auto hi = std::upper_bound(m_points.begin(), m_points.end(), along,
                                     [](float v, const glm::vec2& p) { return v < p.x; });
    // The end checks above leave along strictly inside the range, so hi is neither the first point
    // nor the end, and both i and i + 1 are valid.
    const size_t i = static_cast<size_t>(hi - m_points.begin()) - 1;
    const glm::vec2 p0 = m_points[i], p1 = m_points[i + 1];
    const float h = p1.x - p0.x;
    if (h <= 1e-6f) return p1.y;
    const float t = (along - p0.x) / h, t2 = t * t, t3 = t2 * t;
    // Cubic Hermite form. The slopes are per unit of x while t runs from 0 to 1, hence the factor
    // h on both of them.
    return (2 * t3 - 3 * t2 + 1) * p0.y + (t3 - 2 * t2 + t) * h * m_slopes[i] + (-2 * t3 + 3 * t2) * p1.y +
        (t3 - t2) * h * m_slopes[i + 1];
}

namespace {

constexpr float kHalfPi = 1.5707963f;

// The section at z with the ends rounded off and every part kept a little above zero size, so
// no ring ever folds two points onto one.
struct Outline {
    // Heights of top and bottom, half widths of the flanks and the top, radii of the top and
    // bottom corners, height of the shoulder, and the angle at which the top corner hands over to
    // the leaning part.
    float yt, yb, w, wt, rt, rb, yS, phi;
};

Outline outline(const LoftDef& def, float z) {
    LoftSection s = def.section ? def.section(z) : LoftSection{};
    const float r = std::max(def.endRadius, 0.0f);
    const float e = std::clamp(std::min(z - def.back, def.front - z), 0.0f, r);
    // A quarter circle of radius r: the section loses the full r at the very end and nothing from
    // r inwards. With r = 0.1 and a depth of 0.05 it loses 0.1 - sqrt(0.0075) = 0.013.
    const float shrink = r > 0.0f ? r - std::sqrt(std::max(r * r - (r - e) * (r - e), 0.0f)) : 0.0f;
    Outline o;
    // Every part keeps a share of the section's size, so a small bar rounds as a big body does.
    o.w = std::max(s.halfWidth - shrink, 0.01f);
    o.yt = s.top - shrink;
    o.yb = std::min(s.bottom + shrink, o.yt - 0.02f);
    const float h = o.yt - o.yb;
    const float g = o.yt - s.shoulder;
    // Share of the narrowing reached, eased at both ends. With the default sizes, away from the
    // ends, a top 0.075 above the shoulder gives k = 0.5 and a half width midway between 0.495 and
    // 0.4, about 0.448.
    const float k = std::clamp(g / std::max(def.narrowingHeight, 1e-3f), 0.0f, 1.0f);
    const float blend = k * k * (3.0f - 2.0f * k);
    const float upright = o.w * 0.99f;
    const float lean = std::min(s.topHalfWidth - shrink, upright);
    o.wt = std::max(upright + (lean - upright) * blend, 0.3f * o.w);
    // The minimum sizes above matter here, since std::clamp needs its upper bound to be no less
    // than the lower. The smallest top half width is 0.003 and the smallest height 0.02, so the
    // bound never falls below 0.0024.
    o.rt = std::clamp(def.topRadius, 0.001f, std::min(0.8f * o.wt, 0.3f * h));
    const float yTopCorner = o.yt - o.rt;
    o.rb = std::clamp(def.bottomRadius, 0.001f, 0.15f * h);
    // The bounds cannot cross: the lower is at most a quarter of the height above the bottom, and
    // the upper at least 0.62 of it. The shoulder thus leaves room for an upright flank below and
    // a leaning part above.
    o.yS = std::clamp(s.shoulder, o.yb + o.rb + 0.1f * h, yTopCorner - 0.08f * h);
    // The top corner turns until it runs along the leaning part, so the outline stays convex.
    o.phi = std::atan2(o.w - o.wt, yTopCorner - o.yS);
    return o;
}

// (x, y) of the right half at around in [0, 1].
glm::vec2 outlinePoint(const Outline& o, float a) {
    auto lerp = [](glm::vec2 p, glm::vec2 q, float t) { return p + (q - p) * t; };
    const glm::vec2 topCentre{o.wt - o.rt, o.yt - o.rt};
    const glm::vec2 cornerEnd = topCentre + o.rt * glm::vec2(std::cos(o.phi), std::sin(o.phi));
    if (a <= LoftMesh::kTopCorner) return {(a / LoftMesh::kTopCorner) * (o.wt - o.rt), o.yt};
    if (a <= LoftMesh::kUpperFlank) {
        const float t = (a - LoftMesh::kTopCorner) / (LoftMesh::kUpperFlank - LoftMesh::kTopCorner);
        const float ang = kHalfPi + (o.phi - kHalfPi) * t;
        return topCentre + o.rt * glm::vec2(std::cos(ang), std::sin(ang));
    }
    if (a <= LoftMesh::kShoulder) {
        return lerp(cornerEnd, {o.w, o.yS}, (a - LoftMesh::kUpperFlank) / (LoftMesh::kShoulder - LoftMesh::kUpperFlank));
    }
    if (a <= LoftMesh::kLowerCorner) {
        const float t = (a - LoftMesh::kShoulder) / (LoftMesh::kLowerCorner - LoftMesh::kShoulder);
        return {o.w, o.yS + (o.yb + o.rb - o.yS) * t};
    }
    if (a <= LoftMesh::kUnderside) {
        const float t = (a - LoftMesh::kLowerCorner) / (LoftMesh::kUnderside - LoftMesh::kLowerCorner);
        const float ang = -kHalfPi * t;
        return glm::vec2(o.w - o.rb, o.yb + o.rb) + o.rb * glm::vec2(std::cos(ang), std::sin(ang));
    }
    const float t = std::min((a - LoftMesh::kUnderside) / (1.0f - LoftMesh::kUnderside), 1.0f);
    return {(o.w - o.rb) * (1.0f - t), o.yb};
}

// The around values of one ring, right half from the top's middle to the bottom's middle (both
// included); the left half mirrors it.
std::vector<float> halfRing(int roundness) {
    const float ends[] = {0.0f, LoftMesh::kTopCorner, LoftMesh::kUpperFlank, LoftMesh::kShoulder, LoftMesh::kLowerCorner,
                          LoftMesh::kUnderside, 1.0f};
    const std::array<int, 6> fine{2, 3, 2, 3, 1, 2};
    const std::array<int, 6> coarse{1, 1, 1, 1, 1, 1};
    const auto& steps = roundness > 0 ? fine : coarse;
    if (roundness < 0) {
        // Eight points round: the corners cut off, the flank still upright below the shoulder.
        return {0.0f, LoftMesh::kUpperFlank, LoftMesh::kShoulder, LoftMesh::kLowerCorner, 1.0f};
    }
    std::vector<float> out{0.0f};
    for (size_t p = 0; p < steps.size(); ++p) {
        for (int k = 1; k <= steps[p]; ++k) out.push_back(ends[p] + (ends[p + 1] - ends[p]) * static_cast<float>(k) / steps[p]);
    }
    return out;
}

std::vector<float> stationsOf(const LoftDef& def) {
    std::vector<float> z;
    const int n = std::max(def.stations, 2);
    for (int i = 0; i <= n; ++i) z.push_back(def.back + (def.front - def.back) * static_cast<float>(i) / n);
    for (float c : def.creases) {
        if (c > def.back && c < def.front) z.push_back(c);
    }
    // Rings bunched into the rounded ends so they read round, not faceted.
    const int endRings = std::max(def.endRings, 0);
    for (int k = 1; k <= endRings; ++k) {
        // Cosine spacing packs the rings towards the tip, where the rounding is steepest. With
        // endRadius 0.1 and three rings they sit about 0.008, 0.029 and 0.062 in from each end.
        const float d = def.endRadius * (1.0f - std::cos(kHalfPi * static_cast<float>(k) / (endRings + 1)));
        z.push_back(def.back + d);
        z.push_back(def.front - d);
    }
    std::sort(z.begin(), z.end());
    std::vector<float> out;
    for (float v : z) {
        // Keeps the first of any rings that crowd together, so a crease can also give way to a
        // ring just behind it.
        if (out.empty() || v - out.back() > std::max(def.minRingGap, 0.004f)) out.push_back(v);
    }
    // The front itself may have been dropped as too close. Moving the last kept ring there makes
    // the solid reach its full length.
    if (out.back() < def.front) out.back() = def.front;
    return out;
}

}  // namespace

// Only the section lookup is clamped; the returned z is the one passed in. Beyond an end the
// surface runs on straight, so the differences in normal() still have a length along z there.
glm::vec3 LoftMesh::point(const LoftDef& def, float z, float around) {
    const float a = std::clamp(std::fabs(around), 0.0f, 1.0f);
    const glm::vec2 p = outlinePoint(outline(def, std::clamp(z, def.back, def.front)), a);
    return {around < 0.0f ? -p.x : p.x, p.y, z};
}

// Crosses central differences taken along z and around. That order points outward on both halves,
// because around rises from the left flank over the top to the right one. Where the differences
// vanish the result is straight up.
glm::vec3 LoftMesh::normal(const LoftDef& def, float z, float around) {
    const float dz = 2e-3f, da = 1e-3f;
    const glm::vec3 tz = point(def, z + dz, around) - point(def, z - dz, around);
    const glm::vec3 ta = point(def, z, around + da) - point(def, z, around - da);
    const glm::vec3 n = glm::cross(tz, ta);
    const float len = glm::length(n);
    return len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
}

MeshPtr LoftMesh::build(const LoftDef& def, const UvMap& uvMap) {
    const std::vector<float> zs = stationsOf(def);
    const std::vector<float> half = halfRing(def.roundness);
    std::vector<float> ring(half.begin(), half.end());
    // The left half runs back from bottom to top, leaving out the two middle points that both
    // halves share.
    for (size_t k = half.size() - 2; k >= 1; --k) ring.push_back(-half[k]);
    const size_t rn = ring.size(), sn = zs.size();

    std::vector<glm::vec3> grid(sn * rn);
    for (size_t i = 0; i < sn; ++i) {
        const Outline o = outline(def, zs[i]);
        for (size_t j = 0; j < rn; ++j) {
            const glm::vec2 p = outlinePoint(o, std::fabs(ring[j]));
            grid[i * rn + j] = {ring[j] < 0.0f ? -p.x : p.x, p.y, zs[i]};
        }
    }
    auto at = [&](size_t i, size_t j) { return i * rn + (j % rn); };

    // Which part of the section a quad belongs to decides how it may be laid out.
    enum class Part { Top,
                      TopCorner,
                      Flank,
                      Under };
    struct Tri {
        std::array<size_t, 3> v;
        Part part;
    };
    std::vector<Tri> tris;
    std::vector<glm::vec3> smooth(grid.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 1 < sn; ++i) {
        for (size_t j = 0; j < rn; ++j) {
            // The mean tells the part even across the mirror line, where the signs differ. In the
            // eight-point form the first span runs from 0 to 0.3, so its mean of 0.15 counts as
            // TopCorner and there is no Top at all.
            const float mid = 0.5f * (std::fabs(ring[j]) + std::fabs(ring[(j + 1) % rn]));
            const Part part = mid >= kLowerCorner ? Part::Under
                : mid >= kUpperFlank              ? Part::Flank
                : mid >= kTopCorner               ? Part::TopCorner
                                                  : Part::Top;
            // Both triangles go first along z and then around, so their cross products point
            // outward like normal().
            const std::array<std::array<size_t, 3>, 2> quad{{{at(i, j), at(i + 1, j), at(i, j + 1)},
                                                             {at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)}}};
            for (const auto& t : quad) {
                const glm::vec3 n = glm::cross(grid[t[1]] - grid[t[0]], grid[t[2]] - grid[t[0]]);
                // The cross product is left unnormalised, so larger triangles weigh more. Summing
                // per grid point, before the faces are split, keeps the shading smooth across the
                // seams of the layout.
                for (size_t v : t) smooth[v] += n;
                tris.push_back({t, part});
            }
        }
    }

    auto mesh = Mesh::create();
    // One vertex per grid point and face: triangles of one face share it, while a point on a seam
    // is repeated because its uv differs from face to face.
    std::map<std::pair<size_t, int>, std::uint32_t> made;
    auto vertex = [&](size_t g, LoftFace face) {
        const auto key = std::make_pair(g, static_cast<int>(face));
        if (auto it = made.find(key); it != made.end()) return it->second;
        const auto index = static_cast<std::uint32_t>(mesh->positions.size());
        mesh->positions.push_back(grid[g]);
        const float len = glm::length(smooth[g]);
        if (def.surfaceNormals) {
            mesh->normals.push_back(normal(def, zs[g / rn], ring[g % rn]));
        } else {
            mesh->normals.push_back(len > 1e-12f ? smooth[g] / len : glm::vec3(0.0f, 1.0f, 0.0f));
        }
        mesh->uvs.push_back(uvMap ? uvMap(face, grid[g]) : glm::vec2(0.0f));
        made.emplace(key, index);
        return index;
    };
    for (const Tri& t : tris) {
        const glm::vec3 n = glm::cross(grid[t.v[1]] - grid[t.v[0]], grid[t.v[2]] - grid[t.v[0]]);
        // A flank seen along x is crossed once on each side of any convex section, so whatever
        // faces sideways may go to a side; likewise anything facing up to the top. Only the top's
        // middle may go to the nose or tail: where the top leans in it can face forward or back
        // and would land on the same place of the layout as the nose or tail.
        const glm::vec3 c = (grid[t.v[0]] + grid[t.v[1]] + grid[t.v[2]]) / 3.0f;
        // A triangle with no sideways tilt takes the side its centre lies on.
        const LoftFace side = (std::fabs(n.x) > 1e-9f ? n.x : c.x) > 0.0f ? LoftFace::Right : LoftFace::Left;
        const float ax = std::fabs(n.x), up = n.y, az = std::fabs(n.z);
        LoftFace face = side;
        switch (t.part) {
            case Part::Under: face = LoftFace::Bottom; break;
            case Part::Flank: face = side; break;
            // A normal of (0.8, 0.5, 0.1) goes to the right side, (0.5, 0.8, 0.1) to the top.
            case Part::TopCorner: face = ax >= std::max(up, az) || up <= 0.0f ? side : LoftFace::Top; break;
            case Part::Top:
                if (up >= az) {
                    face = LoftFace::Top;
                } else {
                    face = n.z > 0.0f ? LoftFace::Front : LoftFace::Back;
                }
                break;
        }
        for (size_t v : t.v) mesh->indices.push_back(vertex(v, face));
    }

    // The two end caps, flat fans around the middle of the end rings.
    for (const bool front : {false, true}) {
        const size_t i = front ? sn - 1 : 0;
        const glm::vec3 n{0.0f, 0.0f, front ? 1.0f : -1.0f};
        const LoftFace face = front ? LoftFace::Front : LoftFace::Back;
        // Caps get vertices of their own, so their flat normals do not blend with those of the
        // body.
        auto capVertex = [&](const glm::vec3& p) {
            mesh->positions.push_back(p);
            mesh->normals.push_back(n);
            mesh->uvs.push_back(uvMap ? uvMap(face, p) : glm::vec2(0.0f));
            return static_cast<std::uint32_t>(mesh->positions.size() - 1);
        };
        const Outline o = outline(def, zs[i]);
        const std::uint32_t centre = capVertex({0.0f, 0.5f * (o.yt + o.yb), zs[i]});
        const auto first = static_cast<std::uint32_t>(mesh->positions.size());
        for (size_t j = 0; j < rn; ++j) capVertex(grid[at(i, j)]);
        for (size_t j = 0; j < rn; ++j) {
            const std::uint32_t a = first + static_cast<std::uint32_t>(j);
            const std::uint32_t b = first + static_cast<std::uint32_t>((j + 1) % rn);
            // The ring runs clockwise seen from the front and anticlockwise seen from the back, so
            // the front fan swaps its last two corners to face outward too.
            if (front) {
                mesh->indices.insert(mesh->indices.end(), {centre, b, a});
            } else {
                mesh->indices.insert(mesh->indices.end(), {centre, a, b});
            }
        }
    }
    mesh->markChanged();
    return mesh;
}

MeshPtr LoftMesh::panel(const LoftDef& def, float z0, float z1, float around0, float around1, float lift) {
    // The panel follows the body's own facets, not the smooth surface they stand for: where the
    // body is hollow between two rings its facets stand proud of that surface, and a panel on the
    // surface would sink through them.
    const std::vector<float> zs = stationsOf(def);
    const std::vector<float> half = halfRing(def.roundness);
    std::vector<float> along{z0}, around{around0};
    for (float z : zs) {
        // The panel gets a row at each body ring it crosses. The 1 mm margin avoids sliver quads
        // beside its own edges.
        if (z > z0 + 1e-3f && z < z1 - 1e-3f) along.push_back(z);
    }
    along.push_back(z1);
    std::vector<float> ring;
    for (float h : half) {
        ring.push_back(h);
        if (h > 0.0f) ring.push_back(-h);
    }
    std::sort(ring.begin(), ring.end());
    for (float a : ring) {
        if (a > around0 + 1e-3f && a < around1 - 1e-3f) around.push_back(a);
    }
    around.push_back(around1);

    // Finds the body quad that holds (z, a) and blends its four corners, with t along z and u
    // around.
    auto facet = [&](float z, float a) {
        // The clamp keeps a valid pair of rings at both ends: a z on the last ring runs off the
        // search and falls back to the final pair.
        const auto zi = std::clamp<size_t>(static_cast<size_t>(std::upper_bound(zs.begin(), zs.end(), z) - zs.begin()), 1, zs.size() - 1);
        const float za = zs[zi - 1], zb = zs[zi];
        const float t = std::clamp((z - za) / std::max(zb - za, 1e-6f), 0.0f, 1.0f);
        const float m = std::clamp(std::fabs(a), 0.0f, 1.0f);
        const auto ri = std::clamp<size_t>(static_cast<size_t>(std::upper_bound(half.begin(), half.end(), m) - half.begin()), 1, half.size() - 1);
        const float ha = half[ri - 1], hb = half[ri];
        const float u = std::clamp((m - ha) / std::max(hb - ha, 1e-6f), 0.0f, 1.0f);
        const Outline oa = outline(def, za), ob = outline(def, zb);
        const glm::vec2 p = (1.0f - t) * ((1.0f - u) * outlinePoint(oa, ha) + u * outlinePoint(oa, hb)) +
            t * ((1.0f - u) * outlinePoint(ob, ha) + u * outlinePoint(ob, hb));
        return glm::vec3(a < 0.0f ? -p.x : p.x, p.y, z);
    };

    auto mesh = Mesh::create();
    for (size_t i = 0; i < along.size(); ++i) {
        for (size_t k = 0; k < around.size(); ++k) {
            // The position comes from the facet, but the lift and the shading use the normal of
            // the smooth surface.
            const glm::vec3 n = normal(def, along[i], around[k]);
            mesh->positions.push_back(facet(along[i], around[k]) + n * lift);
            mesh->normals.push_back(n);
            // The uvs count rows, not distance: a panel from z 0 to 1 with one body ring at 0.1
            // has u = 0.5 at that ring. Both lists hold at least their two ends, so neither
            // divisor is zero.
            mesh->uvs.push_back({static_cast<float>(i) / static_cast<float>(along.size() - 1),
                                 static_cast<float>(k) / static_cast<float>(around.size() - 1)});
        }
    }
    const auto row = static_cast<std::uint32_t>(around.size());
    for (std::uint32_t i = 0; i + 1 < along.size(); ++i) {
        for (std::uint32_t k = 0; k + 1 < row; ++k) {
            const std::uint32_t v = i * row + k;
            // Same order as the body, along z and then around, so the panel faces outward only
            // while z0 < z1 and around0 < around1.
            mesh->indices.insert(mesh->indices.end(), {v, v + row, v + 1, v + 1, v + row, v + row + 1});
        }
    }
    mesh->markChanged();
    return mesh;
}

}  // namespace engine::render
