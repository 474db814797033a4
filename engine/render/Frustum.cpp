/*
 * Extracts six inward-facing planes from a clip matrix and tests shapes against them one at a
 * time; a shape that no single plane rejects counts as visible.
 */
#include "engine/render/Frustum.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine::render {

Frustum::Frustum(const glm::mat4& m) {
    // glm indexes m[column][row], so each row is gathered across the columns.
    glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    m_planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (auto& p : m_planes) p /= glm::length(glm::vec3(p));
}

bool Frustum::intersects(const Bounds& box) const {
    glm::vec3 c = box.center(), e = box.extents();
    for (const auto& p : m_planes) {
        // The box's reach along the normal: extents (1,2,3) against normal (0,1,0) give 2.
        float r = e.x * std::abs(p.x) + e.y * std::abs(p.y) + e.z * std::abs(p.z);
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    }
    return true;
}

bool Frustum::intersectsSphere(const glm::vec3& c, float radius) const {
    for (const auto& p : m_planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
    return true;
}

}  // namespace engine::render
