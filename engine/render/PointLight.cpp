/*
 * Gives the light's fade over distance and picks the lights nearest to an eye, leaving out those
 * that are off or have no range.
 */
#include "engine/render/PointLight.h"

#include "engine/scene/Object.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine::render {

float PointLight::falloff(float distance, float range) {
    if (range <= 0.0f) return 0.0f;
    const float q = distance / range;
    // At half the range w is 0.75 and the result 0.5625. Squaring brings the slope to zero at the
    // edge.
    const float w = std::clamp(1.0f - q * q, 0.0f, 1.0f);
    return w * w;
}

std::vector<const PointLight*> PointLight::nearest(const std::vector<PointLight*>& lights, const glm::vec3& eye,
                                                   int max) {
    struct Entry {
        float distance;
        const PointLight* light;
    };
    std::vector<Entry> on;
    for (const PointLight* l : lights) {
        if (l->intensity <= 0.0f || l->range <= 0.0f) continue;
        on.push_back({glm::length(l->transform().position() - eye), l});
    }
    // Stable, so lights at equal distance keep their list order at the cut-off.
    std::stable_sort(on.begin(), on.end(), [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
    std::vector<const PointLight*> out;
    for (const Entry& e : on) {
        if (static_cast<int>(out.size()) >= std::max(max, 0)) break;
        out.push_back(e.light);
    }
    return out;
}

}  // namespace engine::render
