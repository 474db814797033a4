/*
 * Judges a car against a node from positions and rotations alone, and steps along the course.
 */
#include "game/missions/TrackNode.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

bool TrackNode::Passed(const glm::vec3& nodePosition, const glm::vec3& nodeForward, const glm::vec3& carPosition) {
    return glm::dot(nodeForward, nodePosition - carPosition) < 0.0f;
}

bool TrackNode::WrongWay(const engine::quat::Quat& nodeRotation, const engine::quat::Quat& carRotation) {
    // For unit rotations the dot is cos(angle / 2), so 0.5 means 120 degrees; q and -q are one
    // rotation, hence the absolute value.
    return std::fabs(glm::dot(nodeRotation, carRotation)) < 0.5f;
}

TrackNode* TrackNode::next() const {
    engine::Object* o = nextNode.get();
    return o ? o->getComponent<TrackNode>() : nullptr;
}
