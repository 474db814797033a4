#include "engine/render/MeshRenderer.h"

#include "engine/scene/Object.h"

namespace engine::render {

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {};
    return mesh->bounds().transformed(transform().localToWorld());
}

std::optional<MeshHit> MeshRenderer::raycast(const Ray& worldRay, float maxDistance) const {
    if (!mesh) return std::nullopt;
    return mesh->raycast(worldRay, transform().localToWorld(), maxDistance);
}

}  // namespace engine::render
