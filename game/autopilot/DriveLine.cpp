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

float DriveLine::tightestRadius(float d, float span) const {
    // Each corner of the polyline stands for an arc over half of each segment beside it.
    float tightest = std::numeric_limits<float>::max();
    if (m_points.size() < 3) return tightest;
    const int first = std::max(1, segmentAt(d)), last = segmentAt(d + span);
    for (int i = first; i <= last && i + 1 < static_cast<int>(m_points.size()); ++i) {
        const size_t k = static_cast<size_t>(i);
        const glm::vec3 in = flat(m_points[k] - m_points[k - 1]), out = flat(m_points[k + 1] - m_points[k]);
        const float turn = std::fabs(signedAngle(in, out));
        const float arc = 0.5f * (glm::length(in) + glm::length(out));
        if (turn > 1e-3f) tightest = std::min(tightest, arc / turn);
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
