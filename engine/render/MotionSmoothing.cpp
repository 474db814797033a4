/*
 * Turns the pose each body had before and the one it has now into a correction matrix, applied to
 * its own meshes and those of its children. gather() has to run before model() in a frame, as it
 * replaces the last frame's corrections. Without a correction an object is drawn at its simulated
 * place.
 */
#include "engine/render/MotionSmoothing.h"

#include "engine/base/Quat.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/StepPoses.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {
glm::mat4 pose(const glm::vec3& p, const quat::Quat& r) { return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(r); }
}  // namespace

void MotionSmoothing::gather(Scene& scene, float alpha) {
    m_corrections.clear();
    const auto* steps = scene.system<StepPoses>();
    if (!steps) return;
    // Farther than anything drives in one step: a teleport, drawn where it lands.
    constexpr float kJump = 4.0f;
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    for (const auto& [object, before] : steps->poses()) {
        if (!before.smooth || !object->activeInHierarchy()) continue;
        const Transform& t = object->transform();
        const glm::vec3 now = t.position();
        const quat::Quat rot = t.rotation();
        const glm::vec3 d = now - before.position;
        const float moved = glm::dot(d, d);
        if (moved > kJump * kJump) continue;
        // A body at rest needs no entry. The absolute value is taken because q and -q are the same
        // rotation.
        if (moved < 1e-10f && std::fabs(glm::dot(rot, before.rotation)) > 0.9999999f) continue;
        const glm::mat4 drawn = pose(before.position + d * a, glm::slerp(before.rotation, rot, a));
        // Undoes the present pose, then applies the drawn one: from x = 1 to 2 at a = 0.25, a
        // shift of -0.75.
        m_corrections[object] = drawn * glm::inverse(pose(now, rot));
    }
}

glm::mat4 MotionSmoothing::model(const Object& object, const glm::mat4& world) const {
    if (m_corrections.empty()) return world;
    for (const Object* o = &object; o; o = o->parent()) {
        auto it = m_corrections.find(o);
        if (it != m_corrections.end()) return it->second * world;
    }
    return world;
}

}  // namespace engine::render
