// A curve of keys (time, value, in/out tangents) evaluated by cubic Hermite between keys.
// Outside the keys the curve holds the first/last value. Used for particle lifetimes, engine
// torque, tyre friction and tuning tables in scene data.
#pragma once

#include <vector>

namespace engine {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys);

    // Straight line between two points (tangents set to the slope).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float value);
    // Keys through the given points with tangents of a straight line between neighbours.
    static AnimationCurve smoothThrough(const std::vector<std::pair<float, float>>& points);

    // 0 for an empty curve.
    float evaluate(float time) const;
    void addKey(const CurveKey& key);
    const std::vector<CurveKey>& keys() const { return m_keys; }

private:
    std::vector<CurveKey> m_keys;  // sorted by time
};

}  // namespace engine
