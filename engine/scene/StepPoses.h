// The pose each moving body had when the last physics step began, so that what draws the scene can
// show it between that pose and its pose now. Filled by the physics world at the start of every
// step; read by the renderer. A scene system, made on first use with StepPoses::of(scene).
#pragma once

#include "engine/base/Quat.h"
#include "engine/scene/SceneSystem.h"

#include <glm/vec3.hpp>

#include <unordered_map>

namespace engine {

class Scene;

class StepPoses : public SceneSystem {
public:
    struct Pose {
        glm::vec3 position{0.0f};
        quat::Quat rotation = quat::identity();
        bool smooth = true;  // false: the object draws itself between steps
    };

    static StepPoses& of(Scene& scene);

    void record(const Object& object, bool smooth);
    const std::unordered_map<const Object*, Pose>& poses() const { return m_poses; }
    void onObjectDestroyed(Object& object) override { m_poses.erase(&object); }

private:
    std::unordered_map<const Object*, Pose> m_poses;
};

}  // namespace engine
