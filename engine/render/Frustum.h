// The six planes of a view-projection, for culling boxes and spheres before drawing.
// Built from a GL clip-space matrix (clip z in -w..w); pure math.
// Used by Renderer per camera.
#pragma once

#include "engine/render/Mesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace engine::render {

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // False only when the box is wholly outside one plane (conservative).
    bool intersects(const Bounds& box) const;
    bool intersectsSphere(const glm::vec3& center, float radius) const;

private:
    std::array<glm::vec4, 6> m_planes;  // xyz normal pointing inside, w offset
};

}  // namespace engine::render
