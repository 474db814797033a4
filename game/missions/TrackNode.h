// One node of a course: its neighbours along the course. The node's forward axis points at its
// next node (the last node faces away from its previous one); the passing and wrong-way tests of
// the drift track rely on it. Scene data, plus those two tests.
#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Quat.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class TrackNode : public engine::Component {
public:
    engine::Handle<engine::Object> nextNode;      // none on the last node
    engine::Handle<engine::Object> previousNode;  // none on the first node
    glm::vec4 GizmosColor{1.0f};

    // The car is beyond the plane through the node across the course.
    static bool Passed(const glm::vec3& nodePosition, const glm::vec3& nodeForward, const glm::vec3& carPosition);
    // The car is turned more than 120 degrees away from the node's direction (|q1 . q2| < 0.5).
    static bool WrongWay(const engine::quat::Quat& nodeRotation, const engine::quat::Quat& carRotation);
    // The TrackNode of the next node, or null.
    TrackNode* next() const;
};
