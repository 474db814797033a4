/*
 * Finds or creates the scene's pose table and writes world-space poses into it, keyed by object
 * address.
 */
#include "engine/scene/StepPoses.h"

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <memory>

namespace engine {

StepPoses& StepPoses::of(Scene& scene) {
    if (auto* s = scene.system<StepPoses>()) return *s;
    return scene.addSystem(std::make_unique<StepPoses>());
}

void StepPoses::record(const Object& object, bool smooth) {
    // Inserts on first sight, afterwards overwrites the previous pose.
    Pose& p = m_poses[&object];
    p.position = object.transform().position();
    p.rotation = object.transform().rotation();
    p.smooth = smooth;
}

}  // namespace engine
