// How far a car has come round a drift-track course: the nodes it has passed (laps included) plus
// the share of the way from the last one to the one it heads for. Never goes back, so a run's
// points can be looked up by it. Updated once a physics step from the running TrackMain; the
// recorder and the ghost each keep one.
#pragma once

#include "engine/base/Handle.h"

#include <glm/vec3.hpp>

namespace engine {
class Object;
}
class TrackMain;

class CourseProgress {
public:
    void reset(const glm::vec3& start);
    // The position after this step; the track's goal node tells which node is next.
    float update(const TrackMain& track, const glm::vec3& car);
    float value() const { return m_value; }

private:
    engine::Object* m_goal = nullptr;  // compared only, never followed
    glm::vec3 m_from{0.0f};            // the node passed last (the start before the first)
    int m_passed = 0;
    float m_value = 0.0f;
};
