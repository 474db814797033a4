#include "engine/render/MeshRenderer.h"

#include "engine/scene/Object.h"

namespace engine::render {

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {};
    return mesh->bounds().transformed(transform().localToWorld());
}

}  // namespace engine::render
