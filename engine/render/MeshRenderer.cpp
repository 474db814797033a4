/*
 * Measures how far an eye is from a renderer for its distance band, and places its mesh's bounds
 * and ray test by the object's current transform.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/Object.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine::render {

float MeshRenderer::bandDistance(const glm::vec3& eye) const {
    if (bandFromBounds) {
        const Bounds b = worldBounds();
        // An eye inside the box clamps to itself and gives 0.
        return glm::length(glm::clamp(eye, b.min, b.max) - eye);
    }
    const Object* root = &object();
    while (root->parent()) root = root->parent();
    return glm::length(root->transform().position() - eye);
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {};
    return mesh->bounds().transformed(transform().localToWorld());
}

std::optional<MeshHit> MeshRenderer::raycast(const Ray& worldRay, float maxDistance) const {
    if (!mesh) return std::nullopt;
    return mesh->raycast(worldRay, transform().localToWorld(), maxDistance);
}

}  // namespace engine::render
