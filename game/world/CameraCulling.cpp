/*
 * On start, hands the main camera a table of cull distances indexed by layer, and does nothing if
 * the object or its camera is absent.
 */
#include "game/world/CameraCulling.h"

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

std::array<float, 32> CameraCulling::table() {
    std::array<float, 32> t{};
    t[13] = 100.0f;
    t[14] = 200.0f;
    t[15] = 400.0f;
    return t;
}

void CameraCulling::onStart() {
    engine::Object* o = scene().findIncludingInactive(kMainCamera);
    if (auto* c = o ? o->getComponent<engine::render::Camera>() : nullptr) c->layerCullDistances = table();
}
