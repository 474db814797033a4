/*
 * Turns the authored lighting into the values the shaders need, on a copy, so def keeps what was
 * set.
 */
#include "engine/render/SceneLighting.h"

#include "engine/scene/Object.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>

namespace engine::render {

LightingDef SceneLighting::resolved() const {
    LightingDef d = def;
    if (sunFromTransform) d.sunDirection = transform().forward();
    return finish(d);
}

LightingDef SceneLighting::finish(LightingDef d) {
    float len = glm::length(d.sunDirection);
    d.sunDirection = len > 1e-6f ? d.sunDirection / len : glm::vec3(0, -1, 0);
    if (d.fogFromSky) d.fogColor = d.skyHorizon;
    if (d.groundAmbient == glm::vec3(0.0f)) {
        // Dividing by the mean keeps the ground's tint but not its brightness: (0.3, 0.3, 0.6) has
        // mean 0.4 and gives (0.75, 0.75, 1.5).
        const float g = std::max((d.ground.x + d.ground.y + d.ground.z) / 3.0f, 1e-3f);
        d.groundAmbient = d.ambient * 0.5f * glm::clamp(d.ground / g, 0.0f, 2.0f);
    }
    return d;
}

}  // namespace engine::render
