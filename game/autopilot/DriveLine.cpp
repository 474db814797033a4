#include "game/autopilot/DriveLine.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

// Signed angle from a to b in the ground plane, right positive (x right, z forward).
float signedAngle(const glm::vec3& a, const glm::vec3& b) {
    const float cross = a.z * b.x - a.x * b.z;
    const float dot = a.x * b.x + a.z * b.z;
    return std::atan2(cross, dot);
}

// Unit tangent at b of the circle through a, b and c, in the ground plane.
glm::vec3 tangentThrough(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 ab = flat(b - a), bc = flat(c - b);
    const float l1 = glm::length(ab), l2 = glm::length(bc);
    const glm::vec3 t = ab * (l2 / l1) + bc * (l1 / l2);
    return glm::normalize(t);
}

// The tangent at the far end of an arc that leaves along t over the chord u: mirrored in the chord.
glm::vec3 mirrored(const glm::vec3& t, const glm::vec3& u) { return 2.0f * glm::dot(t, u) * u - t; }

}  // namespace

DriveLine::DriveLine(const std::vector<glm::vec3>& points) {
    for (const glm::vec3& p : points) append(p);
}

void DriveLine::append(const glm::vec3& p) {
    if (!m_points.empty()) {
        const float step = glm::length(flat(p - m_points.back()));
        if (step < 0.5f) return;
        m_cumulative.push_back(m_cumulative.back() + step);
    } else {
        m_cumulative.push_back(0.0f);
    }
    m_points.push_back(p);
}

int DriveLine::segmentAt(float d) const {
    if (m_points.size() < 2) return 0;
    auto it = std::upper_bound(m_cumulative.begin(), m_cumulative.end(), d);
    int i = static_cast<int>(it - m_cumulative.begin()) - 1;
    return std::clamp(i, 0, static_cast<int>(m_points.size()) - 2);
}

float DriveLine::project(const glm::vec3& p, float from, float back, float ahead) const {
    if (m_points.size() < 2) return 0.0f;
    const int first = segmentAt(from - back), last = segmentAt(from + ahead);
    float best = std::numeric_limits<float>::max(), bestD = from;
    for (int i = first; i <= last; ++i) {
        const glm::vec3 a = flat(m_points[static_cast<size_t>(i)]), b = flat(m_points[static_cast<size_t>(i) + 1]);
        const glm::vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(flat(p) - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 q = a + ab * t;
        const float dist = glm::length(flat(p) - q);
        if (dist < best) {
            best = dist;
            bestD = m_cumulative[static_cast<size_t>(i)] + t * std::sqrt(len2);
        }
    }
    return bestD;
}

glm::vec3 DriveLine::pointAt(float d) const {
    if (m_points.empty()) return glm::vec3(0.0f);
    if (m_points.size() < 2) return m_points.front();
    const int i = segmentAt(d);
    const float a = m_cumulative[static_cast<size_t>(i)], b = m_cumulative[static_cast<size_t>(i) + 1];
    const float t = b > a ? (d - a) / (b - a) : 0.0f;
    const glm::vec3 pa = m_points[static_cast<size_t>(i)], pb = m_points[static_cast<size_t>(i) + 1];
    // Past either end the line goes on straight, so a lookahead never stalls at the finish.
    return pa + (pb - pa) * t;
}

glm::vec3 DriveLine::directionAt(float d) const {
    if (m_points.size() < 2) return glm::vec3(0.0f, 0.0f, 1.0f);
    const int i = segmentAt(d);
    const glm::vec3 v = flat(m_points[static_cast<size_t>(i) + 1] - m_points[static_cast<size_t>(i)]);
    const float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

float DriveLine::turnBetween(float d0, float d1) const {
    if (m_points.size() < 2) return 0.0f;
    float turn = 0.0f;
    glm::vec3 dir = directionAt(d0);
    const int first = segmentAt(d0), last = segmentAt(d1);
    for (int i = first + 1; i <= last; ++i) {
        const glm::vec3 next = directionAt(m_cumulative[static_cast<size_t>(i)] + 0.01f);
        turn += signedAngle(dir, next);
        dir = next;
    }
    return turn;
}

float DriveLine::tightestRadius(float d, float span, float leastRun) const {
    // Each corner of the polyline stands for an arc over half of each segment beside it.
    float tightest = std::numeric_limits<float>::max();
    if (m_points.size() < 3) return tightest;
    const int corners = static_cast<int>(m_points.size()) - 1;  // corner k sits at point k, 1 <= k < corners
    const auto cornerAt = [&](int k, float& arc) {
        const size_t i = static_cast<size_t>(k);
        const glm::vec3 in = flat(m_points[i] - m_points[i - 1]), out = flat(m_points[i + 1] - m_points[i]);
        arc = 0.5f * (glm::length(in) + glm::length(out));
        return signedAngle(in, out);
    };
    const int first = std::max(1, segmentAt(d)), last = segmentAt(d + span);
    for (int i = first; i <= last && i < corners; ++i) {
        float arc = 0.0f, turn = 0.0f;
        for (int k = i; k < corners && (k == i || arc < leastRun); ++k) {
            float a = 0.0f;
            turn += cornerAt(k, a);
            arc += a;
        }
        if (std::fabs(turn) > 1e-3f) tightest = std::min(tightest, arc / std::fabs(turn));
    }
    return tightest;
}

DriveLine DriveLine::smoothed(float step) const {
    if (m_points.size() < 3 || !(step > 0.0f)) return *this;
    // Resample evenly, then relax each point towards its neighbours: a spread of about 3 steps each
    // way, which rounds the corners off without bulging past long chords (as a spline through
    // unevenly spaced nodes does).
    std::vector<glm::vec3> pts;
    const int count = std::max(2, static_cast<int>(std::ceil(length() / step)) + 1);
    for (int i = 0; i < count; ++i) pts.push_back(pointAt(length() * static_cast<float>(i) / static_cast<float>(count - 1)));
    std::vector<glm::vec3> next(pts.size());
    for (int pass = 0; pass < 18; ++pass) {
        next.front() = pts.front();
        next.back() = pts.back();
        for (size_t i = 1; i + 1 < pts.size(); ++i) next[i] = 0.25f * (pts[i - 1] + 2.0f * pts[i] + pts[i + 1]);
        pts.swap(next);
    }
    return DriveLine(pts);
}

DriveLine DriveLine::fitted(float step) const {
    const size_t n = m_points.size();
    if (n < 3 || !(step > 0.0f)) return *this;
    // A cubic between each two points that leaves and meets them along their tangents: a single arc
    // where both tangents say so, an S where they point to either side of the chord.
    // Each point's tangent is read three ways: as the end of the circle through it and the two points
    // before, the middle of the one through its neighbours, the start of the one through the two
    // after. Where an S changes hands at or next to a point, two of those lie on one arc and agree
    // while the third straddles both and is wrong, so the median of the three is taken.
    const auto unit = [&](size_t i, size_t j) { return glm::normalize(flat(m_points[j] - m_points[i])); };
    std::vector<glm::vec3> middle(n);
    for (size_t i = 1; i + 1 < n; ++i) middle[i] = tangentThrough(m_points[i - 1], m_points[i], m_points[i + 1]);
    std::vector<glm::vec3> tangent(n);
    for (size_t i = 0; i < n; ++i) {
        std::vector<glm::vec3> reads;
        if (i >= 2) reads.push_back(mirrored(middle[i - 1], unit(i - 1, i)));
        if (i >= 1 && i + 1 < n) reads.push_back(middle[i]);
        if (i + 2 < n) reads.push_back(mirrored(middle[i + 1], unit(i, i + 1)));
        const glm::vec3 ref = reads.front();
        std::vector<float> angle;
        for (const glm::vec3& t : reads) angle.push_back(signedAngle(ref, t));
        std::sort(angle.begin(), angle.end());
        // Next to an end there are two reads and no telling which is right: the middle one stands.
        const float a = angle.size() == 3 ? angle[1] : signedAngle(ref, i >= 1 && i + 1 < n ? middle[i] : ref);
        // Turned right (positive) by a from ref.
        tangent[i] = glm::vec3(ref.x * std::cos(a) + ref.z * std::sin(a), 0.0f, ref.z * std::cos(a) - ref.x * std::sin(a));
    }
    std::vector<glm::vec3> pts{m_points.front()};
    for (size_t i = 0; i + 1 < n; ++i) {
        const glm::vec3 &a = m_points[i], &b = m_points[i + 1];
        const float chord = glm::length(flat(b - a));
        // The tangents' length that makes the cubic hug a circular arc of that turn.
        const float turn = std::acos(std::clamp(glm::dot(tangent[i], tangent[i + 1]), -1.0f, 1.0f));
        const float c4 = std::cos(0.25f * turn), m = chord / (c4 * c4);
        const glm::vec3 t0 = tangent[i] * m, t1 = tangent[i + 1] * m;
        const int parts = std::max(1, static_cast<int>(std::ceil(chord / step)));
        for (int j = 1; j <= parts; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(parts), u2 = u * u, u3 = u2 * u;
            glm::vec3 p = a * (2.0f * u3 - 3.0f * u2 + 1.0f) + t0 * (u3 - 2.0f * u2 + u) + b * (3.0f * u2 - 2.0f * u3) +
                t1 * (u3 - u2);
            p.y = a.y + (b.y - a.y) * u;
            pts.push_back(p);
        }
    }
    return DriveLine(pts);
}
