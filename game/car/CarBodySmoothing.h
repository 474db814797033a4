// Shows the car body between its last two physics poses, like the chase camera, so that the car
// and the street move together at any frame rate. Moves only the child "Visual" (body and wheel
// models); the rigid body and its colliders stay on the simulated pose. On the player car.
#pragma once

#include "engine/base/Quat.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

class CarBodySmoothing : public engine::Component {
public:
    static constexpr const char* kVisual = "Visual";

    void onStart() override;
    void onFixedUpdate() override;
    void onLateUpdate() override;

private:
    void record();
    engine::Handle<engine::Object> m_visual;
    glm::vec3 m_prevPos{0.0f}, m_currPos{0.0f};
    engine::quat::Quat m_prevRot = engine::quat::identity(), m_currRot = engine::quat::identity();
};
