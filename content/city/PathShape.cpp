/*
 * Plane geometry for roads and courses. fillet rounds the corners of a control polygon into a
 * dense line; stations, pointAt, resample and bendRadius then work by distance along a 3D line.
 * Distances along lines are measured in plan, leaving out height, and a vec2 taken from a 3D point
 * holds x and z. pointAt and bendRadius need the station list made by stations from the very same
 * line. The rest are polygon tests, a convex hull and yaw conversions.
 */
#include "content/city/PathShape.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::city {
namespace {

// When out already holds points, its last one must be a, which is then not repeated. Pieces are
// equal and no longer than step: 10 m at step 4 gives 3 pieces of 3.33 m.
void addStraight(std::vector<glm::vec2>& out, glm::vec2 a, glm::vec2 b, float step) {
    const float len = glm::length(b - a);
    const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
    for (int i = out.empty() ? 0 : 1; i <= n; ++i) out.push_back(a + (b - a) * (static_cast<float>(i) / n));
}

}  // namespace

std::vector<glm::vec2> PathShape::fillet(const std::vector<Control>& controls, bool closed, float arcStep,
                                         float straightStep) {
    std::vector<glm::vec2> out;
    const std::size_t n = controls.size();
    if (n < 2) {
        if (n == 1) out.push_back(controls[0].point);
        return out;
    }
    // Each corner is replaced by (entry, arc points, exit); straights join exit to the next entry.
    struct Corner {
        glm::vec2 entry, exit;
        std::vector<glm::vec2> arc;
    };
    std::vector<Corner> corners(n);
    for (std::size_t i = 0; i < n; ++i) {
        Corner& c = corners[i];
        // The default is a sharp corner with entry and exit on the control point. Ends of an open
        // line, zero radii, coinciding neighbours and straight-on points keep it.
        c.entry = c.exit = controls[i].point;
        const bool end = !closed && (i == 0 || i + 1 == n);
        if (end || controls[i].radius <= 0.0f) continue;
        const glm::vec2 prev = controls[(i + n - 1) % n].point, cur = controls[i].point,
                        next = controls[(i + 1) % n].point;
        const float lin = glm::length(cur - prev), lout = glm::length(next - cur);
        if (lin < 1e-3f || lout < 1e-3f) continue;
        const glm::vec2 din = (cur - prev) / lin, dout = (next - cur) / lout;
        const float turn = std::acos(std::clamp(glm::dot(din, dout), -1.0f, 1.0f));
        if (turn < 1e-3f) continue;
        float r = controls[i].radius;
        // Distance from the corner to where the arc touches each leg. A right-angle turn with
        // radius 10 starts 10 before the corner.
        float t = r * std::tan(turn * 0.5f);
        // An arc may use just under half of the shorter leg, so arcs at neighbouring corners
        // cannot overlap. With a 16 m leg the right-angle turn above shrinks to t = r = 7.992.
        const float tmax = 0.5f * std::min(lin, lout) * 0.999f;
        if (t > tmax) {
            t = tmax;
            r = t / std::tan(turn * 0.5f);
        }
        c.entry = cur - din * t;
        c.exit = cur + dout * t;
        const float side = cross(din, dout) > 0.0f ? 1.0f : -1.0f;  // +1: turning counter-clockwise
        const glm::vec2 normal = glm::vec2(-din.y, din.x) * side;
        // Heading (1, 0) into (0, 1) at the origin with radius 10: entry (-10, 0), centre (-10,
        // 10), exit (0, 10). Turning r0 = (0, -10) by 45 degrees gives the arc's middle, about
        // (-2.93, 2.93).
        const glm::vec2 centre = c.entry + normal * r;
        const glm::vec2 r0 = c.entry - centre;
        const int steps = std::max(2, static_cast<int>(std::ceil(turn * r / arcStep)));
        // Runs over inner points only, as emitCorner adds entry and exit itself.
        for (int k = 1; k < steps; ++k) {
            const float a = side * turn * static_cast<float>(k) / steps;
            const float ca = std::cos(a), sa = std::sin(a);
            c.arc.push_back(centre + glm::vec2(r0.x * ca - r0.y * sa, r0.x * sa + r0.y * ca));
        }
    }
    // The distance checks keep doubled points out of the line, for instance at a sharp corner,
    // where entry and exit coincide.
    auto emitCorner = [&](const Corner& c) {
        if (out.empty() || glm::length(out.back() - c.entry) > 1e-4f) {
            if (out.empty())
                out.push_back(c.entry);
            else
                addStraight(out, out.back(), c.entry, straightStep);
        }
        for (const glm::vec2& p : c.arc) out.push_back(p);
        if (glm::length(out.back() - c.exit) > 1e-4f) out.push_back(c.exit);
    };
    std::size_t first = 0;
    for (std::size_t i = 0; i < n; ++i) {
        emitCorner(corners[i]);
        if (i == 0) first = out.size() - 1;  // index of the first corner's exit
    }
    if (closed) {
        addStraight(out, out.back(), corners[0].entry, straightStep);
        // Restart so the loop both begins and ends on the first corner's exit.
        std::vector<glm::vec2> loop;
        // out now runs from the first corner's entry all the way round and back to it. Copying
        // from its exit to the end and then from the start to that exit moves the seam; the
        // distance check drops the entry where the two parts meet.
        for (std::size_t i = first; i < out.size(); ++i) loop.push_back(out[i]);
        for (std::size_t i = 0; i <= first && i < out.size(); ++i) {
            if (loop.empty() || glm::length(loop.back() - out[i]) > 1e-4f) loop.push_back(out[i]);
        }
        out = std::move(loop);
    }
    return out;
}

float PathShape::length(const std::vector<glm::vec2>& line) {
    float s = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) s += glm::length(line[i] - line[i - 1]);
    return s;
}

float PathShape::length(const std::vector<glm::vec3>& line) {
    float s = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        s += glm::length(glm::vec2(line[i].x - line[i - 1].x, line[i].z - line[i - 1].z));
    }
    return s;
}

// Values never decrease and start at 0; repeated points, or points one above the other, share a
// station.
std::vector<float> PathShape::stations(const std::vector<glm::vec3>& line) {
    std::vector<float> st(line.size(), 0.0f);
    for (std::size_t i = 1; i < line.size(); ++i) {
        st[i] = st[i - 1] + glm::length(glm::vec2(line[i].x - line[i - 1].x, line[i].z - line[i - 1].z));
    }
    return st;
}

glm::vec3 PathShape::pointAt(const std::vector<glm::vec3>& line, const std::vector<float>& st, float s,
                             glm::vec2* heading) {
    if (line.empty()) return glm::vec3(0.0f);
    if (line.size() == 1) return line[0];
    // Finds the first station beyond s, which also skips pieces of zero length: with stations 0,
    // 10, 10, 30 and s = 10 it picks the last piece at t = 0. An s outside the line is held to the
    // nearest end.
    const auto it = std::upper_bound(st.begin(), st.end(), s);
    std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - st.begin()));
    i = std::min(i, line.size() - 1);
    const float seg = st[i] - st[i - 1];
    const float t = seg > 1e-6f ? std::clamp((s - st[i - 1]) / seg, 0.0f, 1.0f) : 0.0f;
    // Set only for lines of two or more points; the early returns above leave the caller's value
    // alone. A piece without plan length reports +z.
    if (heading) {
        glm::vec2 d(line[i].x - line[i - 1].x, line[i].z - line[i - 1].z);
        const float l = glm::length(d);
        *heading = l > 1e-6f ? d / l : glm::vec2(0, 1);
    }
    return line[i - 1] + (line[i] - line[i - 1]) * t;
}

std::vector<glm::vec3> PathShape::resample(const std::vector<glm::vec3>& line, float step) {
    std::vector<glm::vec3> out;
    if (line.size() < 2) return line;
    const std::vector<float> st = stations(line);
    const float total = st.back();
    // Rounding up keeps both ends and makes the spacing at most step: 101 m at step 2 gives 51
    // pieces of about 1.98 m.
    const int n = std::max(1, static_cast<int>(std::ceil(total / step)));
    for (int i = 0; i <= n; ++i) out.push_back(pointAt(line, st, total * static_cast<float>(i) / n));
    return out;
}

float PathShape::distanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, float* t) {
    const glm::vec2 ab = b - a;
    const float l2 = glm::dot(ab, ab);
    // u is clamped so that points beyond an end measure to that end; a segment of no length counts
    // as the point a.
    const float u = l2 > 1e-12f ? std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    if (t) *t = u;
    return glm::length(p - (a + ab * u));
}

bool PathShape::insidePolygon(const glm::vec2& p, const std::vector<glm::vec2>& poly) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 &a = poly[i], &b = poly[j];
        // Counts edges crossed on the way from p towards +x; an odd count means inside. The strict
        // comparison on one side and not the other counts a shared vertex once and skips level
        // edges, so the division never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

float PathShape::distanceToPolygonEdge(const glm::vec2& p, const std::vector<glm::vec2>& poly) {
    // Remains the result for an empty polygon. The distance is positive inside as well as outside.
    float best = 1e30f;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        best = std::min(best, distanceToSegment(p, poly[j], poly[i]));
    }
    return best;
}

// Sorts by x, then builds the lower chain left to right and the upper chain back again, dropping
// points that do not turn counter-clockwise, including those on a straight edge. Fewer than three
// points come back merely sorted.
std::vector<glm::vec2> PathShape::convexHull(std::vector<glm::vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    if (pts.size() < 3) return pts;
    std::vector<glm::vec2> h(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 1] - h[k - 2], pts[i] - h[k - 2]) <= 0.0f) --k;
        h[k++] = pts[i];
    }
    // t protects the finished lower chain from being popped by the upper pass.
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 1] - h[k - 2], pts[i - 1] - h[k - 2]) <= 0.0f) --k;
        h[k++] = pts[i - 1];
    }
    // The upper pass ends on the starting point again, so the last entry is cut off.
    h.resize(k - 1);
    return h;
}

float PathShape::bendRadius(const std::vector<glm::vec3>& line, const std::vector<float>& st, float s, float* sign) {
    glm::vec2 d0, d1;
    pointAt(line, st, s - 6.0f, &d0);
    pointAt(line, st, s + 6.0f, &d1);
    const float turn = std::acos(std::clamp(d0.x * d1.x + d0.y * d1.y, -1.0f, 1.0f));
    if (sign) *sign = cross(d0, d1) >= 0.0f ? 1.0f : -1.0f;
    // Headings are taken 12 m apart, so a turn of 0.12 rad gives a 100 m radius. Within 6 m of an
    // end pointAt holds the position, and the real span is shorter.
    return turn > 1e-4f ? 12.0f / turn : 1e9f;
}

// Yaw 0 is +z and 90 is +x, which is why x comes first in atan2. The result lies within -180..180,
// and dirOf turns it back into a unit direction.
float PathShape::yawOf(const glm::vec2& d) { return std::atan2(d.x, d.y) * 57.29577951f; }

glm::vec2 PathShape::dirOf(float yawDeg) {
    const float r = yawDeg * 0.017453292f;
    return {std::sin(r), std::cos(r)};
}

}  // namespace content::city
