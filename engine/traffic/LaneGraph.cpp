/*
 * Stores traffic lanes as directed polylines and answers two kinds of question: what lies at a
 * distance along a lane, and where a position falls on one. addLane checks the points, sums their
 * distances and files each segment in a grid; linking and junction calls ignore indices of lanes
 * not yet added, so lanes come first. Lookups by distance go through segmentAt, lookups by
 * position through closestOn, over one lane or over the segments the grid returns. Nothing here
 * removes or reorders lanes, so an index stays good.
 */
#include "engine/traffic/LaneGraph.h"

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ranges>

namespace engine::traffic {
namespace {
glm::vec2 flat(const glm::vec3& v) { return {v.x, v.z}; }
// Rounds down, not toward zero: with 32 m cells, -5 falls in cell -1. Truncating would put it in
// cell 0 together with +5.
int cellOf(float v, float size) { return static_cast<int>(std::floor(v / size)); }

// The point nearest `position` over the given segments (each named by the index of its end point),
// the first of equals in their order.
template <class Ends>
LaneLocation closestOn(const LaneGraph::Lane& l, int i, const glm::vec3& position, const Ends& ends) {
    LaneLocation best;
    float bestSq = std::numeric_limits<float>::max();
    glm::vec2 p = flat(position);
    for (const auto end : ends) {
        const auto s = static_cast<size_t>(end);
        glm::vec2 a = flat(l.points[s - 1]), b = flat(l.points[s]);
        glm::vec2 ab = b - a;
        float len2 = glm::dot(ab, ab);
        // A segment that only climbs has no length seen from above; t stays 0 there instead of
        // dividing by zero.
        float t = len2 > 0.0f ? mathf::clamp01(glm::dot(p - a, ab) / len2) : 0.0f;
        glm::vec2 q = a + ab * t;
        float d2 = glm::dot(p - q, p - q);
        if (d2 < bestSq) {
            bestSq = d2;
            best.lane = i;
            best.distance = l.cumulative[s - 1] + t * std::sqrt(len2);
            // For a lane heading +z, ab is (0, 1); a point 2 m toward +x gives side = -2, so the
            // offset comes out as +2, to the right.
            float side = ab.x * (p.y - a.y) - ab.y * (p.x - a.x);
            best.offset = std::sqrt(d2) * (side > 0.0f ? -1.0f : 1.0f);  // positive: right of the lane
        }
    }
    return best;
}
}  // namespace

std::uint64_t LaneGraph::cellKey(int x, int z) {
    // Each index goes through 32 bits unsigned first. Widened directly, a negative z would fill
    // the upper half with ones and wipe out x: (0, -1) must give 0x00000000FFFFFFFF.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
}

int LaneGraph::addLane(std::vector<glm::vec3> points, float speedLimit) {
    Lane lane;
    for (const glm::vec3& p : points) {
        // One bad point refuses the whole lane. Both refusals return before m_cells or m_lanes is
        // touched, so a refused lane leaves nothing behind.
        if (!mathf::isFinite(p)) {
            log(LogLevel::Warning, "traffic: a lane with a non-finite point is refused");
            return -1;
        }
        // Compared with the last point kept, not the last one given, so a run of tiny steps cannot
        // slip through as very short segments.
        if (!lane.points.empty() && glm::distance(lane.points.back(), p) < 1e-3f) continue;
        lane.points.push_back(p);
    }
    if (lane.points.size() < 2) {
        log(LogLevel::Warning, "traffic: a lane needs two distinct points; refused");
        return -1;
    }
    float acc = 0.0f;
    lane.cumulative.push_back(0.0f);
    for (size_t i = 1; i < lane.points.size(); ++i) {
        acc += glm::distance(lane.points[i - 1], lane.points[i]);
        lane.cumulative.push_back(acc);
    }
    lane.speedLimit = speedLimit;
    const auto id = static_cast<std::uint32_t>(m_lanes.size());
    for (size_t i = 1; i < lane.points.size(); ++i) {
        const glm::vec2 a = flat(lane.points[i - 1]), b = flat(lane.points[i]);
        // Files the segment under the cells its bounding box touches, which for a diagonal
        // includes some it never crosses. From x = 30 to x = 70 that is columns 0, 1 and 2.
        const int x0 = cellOf(std::min(a.x, b.x), kCellSize), x1 = cellOf(std::max(a.x, b.x), kCellSize);
        const int z0 = cellOf(std::min(a.y, b.y), kCellSize), z1 = cellOf(std::max(a.y, b.y), kCellSize);
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) m_cells[cellKey(x, z)].push_back({id, static_cast<std::uint32_t>(i)});
        }
    }
    m_lanes.push_back(std::move(lane));
    return static_cast<int>(id);
}

void LaneGraph::connect(int from, int to) {
    if (from < 0 || to < 0 || from >= size() || to >= size()) return;
    auto& next = m_lanes[static_cast<size_t>(from)].next;
    // A link is kept once; TrafficAI picks from this list by index, so a duplicate would make that
    // lane more likely.
    if (std::find(next.begin(), next.end(), to) == next.end()) next.push_back(to);
}

void LaneGraph::connectJunctions(float radius) {
    for (int a = 0; a < size(); ++a) {
        const Lane& la = lane(a);
        for (int b = 0; b < size(); ++b) {
            if (a == b) continue;
            const Lane& lb = lane(b);
            if (glm::distance(flat(la.points.back()), flat(lb.points.front())) > radius) continue;
            // The same road the other way: its start is where we end and its end where we began.
            bool reverse = glm::distance(flat(la.points.front()), flat(lb.points.back())) <= radius &&
                la.points.size() == lb.points.size();
            // Without this test, cars reaching the end of a two-way road could turn straight back
            // onto its opposite lane.
            if (!reverse) connect(a, b);
        }
    }
}

void LaneGraph::setSide(int a, int b) {
    if (a < 0 || b < 0 || a >= size() || b >= size() || a == b) return;
    auto add = [](std::vector<int>& v, int x) {
        if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    };
    // Recorded on both lanes, so a change is possible in either direction after one call.
    add(m_lanes[static_cast<size_t>(a)].side, b);
    add(m_lanes[static_cast<size_t>(b)].side, a);
}

int LaneGraph::addJunction(const glm::vec3& centre, float radius, const std::vector<int>& approaches, bool signalled) {
    Junction j;
    j.centre = centre;
    j.radius = radius;
    j.signalled = signalled;
    const int id = static_cast<int>(m_junctions.size());
    glm::vec2 axis(0.0f);
    for (int a : approaches) {
        if (a < 0 || a >= size()) continue;
        Lane& l = m_lanes[static_cast<size_t>(a)];
        l.endJunction = id;
        j.approaches.push_back(a);
        glm::vec2 d = flat(directionAt(a, length(a)));
        if (glm::length(d) < 1e-4f) continue;
        d = glm::normalize(d);
        // The first approach with a usable horizontal heading sets the axis. If it heads (0, 1),
        // one heading (0, -1) has |dot| = 1 and joins group 0, while (1, 0) has 0 and gets group
        // 1; the split lies at 45 degrees.
        if (axis == glm::vec2(0.0f)) axis = d;
        // Along the first approach's axis (either way) goes first, across it second.
        l.signalGroup = signalled && std::fabs(glm::dot(axis, d)) < 0.7071f ? 1 : 0;
    }
    j.groups = signalled ? 2 : 0;
    m_junctions.push_back(std::move(j));
    return id;
}

float LaneGraph::length(int i) const { return lane(i).cumulative.back(); }

// Index of the point that ends the segment holding distance d (clamped to the lane).
static size_t segmentAt(const LaneGraph::Lane& l, float& d) {
    // Clamps the caller's d as well, so pointAt interpolates with the clamped value and stops at
    // the lane's ends.
    d = mathf::clamp(d, 0.0f, l.cumulative.back());
    // Finds the first point beyond d, so a distance exactly on a point belongs to the segment that
    // starts there. With points at 0, 10 and 25, d = 10 gives segment 2; d = 25 finds none and
    // falls back to the last segment, also 2.
    auto it = std::upper_bound(l.cumulative.begin(), l.cumulative.end(), d);
    size_t seg = it == l.cumulative.end() ? l.points.size() - 1 : static_cast<size_t>(it - l.cumulative.begin());
    return std::clamp<size_t>(seg, 1, l.points.size() - 1);
}

glm::vec3 LaneGraph::pointAt(int i, float d) const {
    const Lane& l = lane(i);
    size_t seg = segmentAt(l, d);
    float segLen = l.cumulative[seg] - l.cumulative[seg - 1];
    float t = segLen > 0.0f ? (d - l.cumulative[seg - 1]) / segLen : 0.0f;
    return glm::mix(l.points[seg - 1], l.points[seg], t);
}

glm::vec3 LaneGraph::directionAt(int i, float d) const {
    const Lane& l = lane(i);
    size_t seg = segmentAt(l, d);
    // The direction is that of the whole segment, slope included, and jumps at each point instead
    // of blending.
    return mathf::normalizedOrZero(l.points[seg] - l.points[seg - 1]);
}

LaneLocation LaneGraph::project(int i, const glm::vec3& position) const { return projectRange(i, position, 1, lane(i).points.size()); }

LaneLocation LaneGraph::projectNear(int i, const glm::vec3& position, float around, float window) const {
    const Lane& l = lane(i);
    auto lo = std::lower_bound(l.cumulative.begin(), l.cumulative.end(), around - window);
    auto hi = std::upper_bound(l.cumulative.begin(), l.cumulative.end(), around + window);
    // With points every 10 m from 0 to 40, around = 20 and window = 5, lo is point 2 and hi point
    // 3, so segments 2 and 3 are searched: 10 m to 30 m, covering the window's partly included
    // ends.
    size_t first = std::max<size_t>(1, static_cast<size_t>(lo - l.cumulative.begin()));
    size_t last = std::min(l.points.size(), static_cast<size_t>(hi - l.cumulative.begin()) + 1);
    if (first >= last) return project(i, position);
    LaneLocation near = projectRange(i, position, first, last);
    // An offset as large as the window means the car has left the stretch, so the whole lane is
    // searched at full cost.
    return std::fabs(near.offset) < window ? near : project(i, position);
}

LaneLocation LaneGraph::projectRange(int i, const glm::vec3& position, size_t first, size_t last) const {
    // iota needs an end no lower than its start; the max turns a reversed range into an empty one,
    // which yields lane -1.
    return closestOn(lane(i), i, position, std::views::iota(first, std::max(first, last)));
}

void LaneGraph::segmentsNear(const glm::vec3& position, float radius, std::vector<Segment>& out) const {
    out.clear();
    const int x0 = cellOf(position.x - radius, kCellSize), x1 = cellOf(position.x + radius, kCellSize);
    const int z0 = cellOf(position.z - radius, kCellSize), z1 = cellOf(position.z + radius, kCellSize);
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            auto it = m_cells.find(cellKey(x, z));
            if (it != m_cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
    }
    // A segment filed under several cells arrives several times. Sorting brings the copies
    // together for unique and groups segments by lane, which nearest() depends on.
    std::sort(out.begin(), out.end(), [](const Segment& a, const Segment& b) {
        return a.lane != b.lane ? a.lane < b.lane : a.end < b.end;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

LaneLocation LaneGraph::nearest(const glm::vec3& position, float maxDistance, const glm::vec3& heading) const {
    LaneLocation best;
    float bestScore = std::numeric_limits<float>::max();
    glm::vec3 h = mathf::normalizedOrZero(glm::vec3(heading.x, 0.0f, heading.z));
    // Only segments filed under the cells within reach can hold a point within maxDistance; per
    // lane, the nearest of those is its nearest point overall whenever that one is within reach.
    std::vector<Segment> near;
    segmentsNear(position, maxDistance, near);
    std::vector<std::uint32_t> ends;
    // No step in the loop header: the inner loop moves k past one lane's whole run of segments.
    for (size_t k = 0; k < near.size();) {
        const std::uint32_t i = near[k].lane;
        ends.clear();
        for (; k < near.size() && near[k].lane == i; ++k) ends.push_back(near[k].end);
        LaneLocation loc = closestOn(lane(static_cast<int>(i)), static_cast<int>(i), position, ends);
        float dist = std::fabs(loc.offset);
        if (dist > maxDistance) continue;
        float score = dist;
        // Heading the wrong way costs up to twice maxDistance. With a reach of 40 m, an opposite
        // lane 3 m away scores 83 and loses to an aligned one 10 m away scoring 10, yet it still
        // wins when it is the only one.
        if (h != glm::vec3(0.0f)) score += (1.0f - glm::dot(h, directionAt(static_cast<int>(i), loc.distance))) * maxDistance;
        if (score < bestScore) {
            bestScore = score;
            best = loc;
        }
    }
    return best;
}

}  // namespace engine::traffic
