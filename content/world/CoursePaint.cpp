#include "content/world/CoursePaint.h"

#include "content/city/CityLayout.h"
#include "content/city/CityTypes.h"
#include "content/city/PathShape.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::world {
namespace {

using city::PathShape;

glm::vec2 flat(const glm::vec3& p) { return {p.x, p.z}; }

const glm::vec4 kKerbRed(0.78f, 0.08f, 0.06f, 1.0f);
const glm::vec4 kKerbWhite(0.93f, 0.93f, 0.9f, 1.0f);
const glm::vec4 kChevron(1.0f, 0.8f, 0.1f, 1.0f);

// A flat quad facing up whatever order the corners came in.
void groundQuad(city::MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec4& colour) {
    if (glm::cross(b - a, c - a).y < 0.0f) std::swap(b, d);
    m.addQuad(a, b, c, d, {0, 0}, {1, 1}, colour);
}

// The nearest any pass of the course comes to q. With skip > 0 the stretch within `skip` m of
// station `around` (q's own pass) is left out, and so are passes running the same way within a
// metre of q: a course driven twice over the same line is one line on the ground.
float distanceToCourse(const std::vector<glm::vec3>& path, const std::vector<float>& st, glm::vec2 q, float around = 0.0f,
                       float skip = 0.0f, glm::vec2 heading = {0.0f, 0.0f}) {
    float best = 1e9f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const glm::vec2 a = flat(path[i - 1]), b = flat(path[i]);
        const float d = PathShape::distanceToSegment(q, a, b);
        if (skip > 0.0f) {
            if (st[i] > around - skip && st[i - 1] < around + skip) continue;
            if (d < 1.0f && glm::dot(glm::normalize(b - a), heading) > 0.9f) continue;
        }
        best = std::min(best, d);
    }
    return best;
}

// True when a piece of paint already lies within `d` m of q (a repeated pass of the course).
bool painted(const std::vector<glm::vec2>& done, glm::vec2 q, float d) {
    for (const glm::vec2& p : done) {
        if (glm::length(p - q) < d) return true;
    }
    return false;
}

}  // namespace

city::MeshData CoursePaint::paint(const city::CourseDef& c, const city::CityLayout& city) {
    city::MeshData m;
    m.material = "zebra";
    if (c.path.size() < 2) return m;
    const std::vector<float> st = PathShape::stations(c.path);
    const float length = st.back(), hw = c.roadWidth * 0.5f;
    const float outer = hw - 0.1f, inner = outer - kKerbWidth;

    std::vector<glm::vec2> kerbs, chevrons;
    int block = 0;
    for (float s = 0.0f; s + kKerbLength <= length; s += kKerbLength, ++block) {
        glm::vec2 d0, d1;
        const glm::vec3 p0 = PathShape::pointAt(c.path, st, s, &d0);
        const glm::vec3 p1 = PathShape::pointAt(c.path, st, s + kKerbLength, &d1);
        float sign = 1.0f;
        const float r = PathShape::bendRadius(c.path, st, s + kKerbLength * 0.5f, &sign);
        for (float side : {1.0f, -1.0f}) {
            if (!c.onArea) {
                const bool inside = (side > 0.0f) == (sign < 0.0f);
                if (!inside || r > kKerbBendRadius) continue;
            }
            const glm::vec2 r0 = glm::vec2(d0.y, -d0.x) * side, r1 = glm::vec2(d1.y, -d1.x) * side;
            // Where another pass runs through, its corridor stays clear of paint.
            const glm::vec2 mid = (flat(p0) + flat(p1)) * 0.5f + (r0 + r1) * 0.5f * (outer + inner) * 0.5f;
            if (distanceToCourse(c.path, st, mid) < inner - 0.2f || painted(kerbs, mid, 1.5f)) continue;
            kerbs.push_back(mid);
            auto at = [&](const glm::vec3& p, glm::vec2 right, float off) {
                const glm::vec2 q = flat(p) + right * off;
                return glm::vec3(q.x, city.surfaceHeight(q) + kLift, q.y);
            };
            groundQuad(m, at(p0, r0, inner), at(p1, r1, inner), at(p1, r1, outer), at(p0, r0, outer),
                       block % 2 ? kKerbWhite : kKerbRed);
        }
    }

    // A chevron at every node, pointing the way, unless another pass crosses there.
    for (const city::TrackNodeDef& n : c.nodes) {
        std::size_t k = 0;
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            if (glm::length(flat(c.path[i]) - flat(n.position)) < glm::length(flat(c.path[k]) - flat(n.position))) k = i;
        }
        const glm::vec3 f = glm::normalize(glm::vec3(n.forward.x, 0.0f, n.forward.z));
        const glm::vec2 q = flat(n.position);
        if (distanceToCourse(c.path, st, q, st[k], 25.0f, {f.x, f.z}) < 6.0f || painted(chevrons, q, 2.0f)) continue;
        chevrons.push_back(q);
        const glm::vec3 r(f.z, 0.0f, -f.x);
        auto onGround = [&](glm::vec3 p) {
            p.y = city.surfaceHeight({p.x, p.z}) + kLift;
            return p;
        };
        for (float side : {1.0f, -1.0f}) {
            const glm::vec3 o = n.position;
            groundQuad(m, onGround(o + f * 0.3f), onGround(o + f * 0.9f), onGround(o + r * side * 1.8f - f * 0.9f),
                       onGround(o + r * side * 1.8f - f * 1.5f), kChevron);
        }
    }
    return m;
}

city::MeshData CoursePaint::goalArrow() {
    city::MeshData m;
    m.material = "beacon";
    const float h = kArrowHeight;
    const glm::vec4 yellow(1.0f, 0.82f, 0.12f, 1.0f), dark(0.08f, 0.08f, 0.1f, 1.0f);
    auto arrow = [&](float z, float grow, const glm::vec4& colour) {
        const glm::vec3 n(0.0f, 0.0f, z >= 0.0f ? 1.0f : -1.0f);
        // Shaft and head, in the node's plane across the road.
        const float sw = 0.3f + grow, hw = 0.85f + grow * 1.6f;
        const float y0 = h - grow, y1 = h + 0.75f, y2 = h + 1.6f + grow * 1.6f;
        const auto v = [&](float x, float y) { return m.addVertex({x, y, z}, n, {0, 0}, colour); };
        const auto a = v(-sw, y0), b = v(sw, y0), cc = v(sw, y1), d = v(-sw, y1);
        m.addTriangle(a, b, cc);
        m.addTriangle(a, cc, d);
        const auto e = v(-hw, y1), f = v(hw, y1), g = v(0.0f, y2);
        m.addTriangle(e, f, g);
    };
    // A dark rim behind a yellow face, on both sides.
    arrow(0.0f, 0.11f, dark);
    arrow(0.03f, 0.0f, yellow);
    arrow(-0.03f, 0.0f, yellow);
    return m;
}

}  // namespace content::world
