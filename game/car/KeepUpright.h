// Holds an object at one fixed world rotation whatever its parent does (a beacon's light cone,
// a shadow). Applied after all frame updates so it wins over the parent's motion.
// Scene data sets KeepRot.
#pragma once

#include "engine/base/Quat.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

class KeepUpright : public engine::Component {
public:
    glm::vec3 KeepRot{0.0f, 180.0f, 90.0f};  // Euler degrees
    engine::quat::Quat WantedRot = engine::quat::identity();

    void onCreate() override { WantedRot = engine::quat::euler(KeepRot); }
    void onLateUpdate() override;
};
