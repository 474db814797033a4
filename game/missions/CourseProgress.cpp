/*
 * Turns a car's position into a single number for its progress round a course: whole nodes passed
 * plus a fraction of the current leg. reset() starts a run, then each update() compares the
 * track's goal node with the one it saw before to notice a passed node.
 */
#include "game/missions/CourseProgress.h"

#include "game/missions/TrackMain.h"

#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"

#include <glm/geometric.hpp>

#include <algorithm>

void CourseProgress::reset(const glm::vec3& start) {
    m_goal = nullptr;
    m_from = start;
    m_passed = 0;
    m_value = 0.0f;
}

float CourseProgress::update(const TrackMain& track, const glm::vec3& car) {
    engine::Object* goal = track.goalNode.get();
    if (!goal) return m_value;
    // The first goal after reset() does not count as a passed node, so the first leg is measured
    // from the start position. Later changes read the old goal through its raw pointer, so the
    // nodes have to exist for the whole run.
    if (m_goal && goal != m_goal) {
        m_from = m_goal->transform().position();
        ++m_passed;
    }
    m_goal = goal;
    const glm::vec3 to = goal->transform().position();
    const float span = glm::distance(m_from, to);
    // With a leg of 100 and the car 25 from the goal the share is 0.75, so after two passed nodes
    // the value is 2.75. A car farther from the goal than the leg is long gets 0, and a leg of
    // 0.01 or less also gives 0, which avoids a division by zero.
    const float share = span > 0.01f ? engine::mathf::clamp01(1.0f - glm::distance(car, to) / span) : 0.0f;
    // Driving back lowers the share but not the result, because the larger of the old and new
    // value is kept.
    m_value = std::max(m_value, static_cast<float>(m_passed) + share);
    return m_value;
}
