/*
 * Builds curves from keys and evaluates them between neighbouring keys. The constructor and
 * addKey() both keep the keys sorted by time, which evaluate() needs for its binary search.
 */
#include "engine/base/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : m_keys(std::move(keys)) {
    // Stable, so keys with equal times keep the order given; addKey() likewise inserts after its
    // equals.
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float value) { return AnimationCurve({{0.0f, value, 0.0f, 0.0f}}); }

AnimationCurve AnimationCurve::smoothThrough(const std::vector<std::pair<float, float>>& points) {
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < points.size(); ++i) {
        // An end point stands in for its missing neighbour. For (0,0), (1,1), (2,4) the slopes are
        // 1, 2 and 3.
        size_t a = i == 0 ? i : i - 1;
        size_t b = i + 1 == points.size() ? i : i + 1;
        float dt = points[b].first - points[a].first;
        float slope = dt != 0.0f ? (points[b].second - points[a].second) / dt : 0.0f;
        keys.push_back({points[i].first, points[i].second, slope, slope});
    }
    return AnimationCurve(std::move(keys));
}

void AnimationCurve::addKey(const CurveKey& key) {
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    m_keys.insert(it, key);
}

float AnimationCurve::evaluate(float time) const {
    if (m_keys.empty()) return 0.0f;
    if (time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    auto hi = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& k1 = *hi;
    // The checks above put time after the first key and before the last, so hi has a predecessor.
    const CurveKey& k0 = *(hi - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    float t = (time - k0.time) / dt;
    float t2 = t * t;
    float t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    // Tangents are slopes per unit of time while t runs 0 to 1, hence the factor dt. For linear(0,
    // 0, 2, 4) at time 1: 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
