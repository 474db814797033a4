/*
 * Copies, at each late update, the pose and field of view of the deepest-ranked other screen
 * camera; with none, everything stays as it was.
 */
#include "content/world/FollowViewCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace content::world {

void FollowViewCamera::onLateUpdate() {
    auto* own = object().getComponent<engine::render::Camera>();
    engine::render::Camera* view = nullptr;
    for (engine::render::Camera* c : scene().findObjectsOfType<engine::render::Camera>()) {
        if (c == own || c->targetTexture) continue;
        // The comparison is strict, so at equal depth the first one found stays.
        if (!view || c->depth > view->depth) view = c;
    }
    if (!view) return;
    transform().setPositionAndRotation(view->transform().position(), view->transform().rotation());
    if (own) own->fieldOfView = view->fieldOfView;
}

}  // namespace content::world
