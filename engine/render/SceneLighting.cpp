#include "engine/render/SceneLighting.h"

#include "engine/scene/Object.h"

#include <glm/geometric.hpp>

namespace engine::render {

LightingDef SceneLighting::resolved() const {
    LightingDef d = def;
    if (sunFromTransform) d.sunDirection = transform().forward();
    float len = glm::length(d.sunDirection);
    d.sunDirection = len > 1e-6f ? d.sunDirection / len : glm::vec3(0, -1, 0);
    return d;
}

}  // namespace engine::render
