// The line the autopilot drives: a polyline in the ground plane with distances along it, built from
// a course's nodes or from traffic lanes, that can grow at its end. Answers where the car is along
// it, points and directions ahead, and how sharply it bends. Plain data; owned by a pilot.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

class DriveLine {
public:
    DriveLine() = default;
    explicit DriveLine(const std::vector<glm::vec3>& points);

    // Adds a point at the end; one closer than 0.5 m to the last is skipped.
    void append(const glm::vec3& p);
    bool empty() const { return m_points.size() < 2; }
    float length() const { return m_cumulative.empty() ? 0.0f : m_cumulative.back(); }
    const std::vector<glm::vec3>& points() const { return m_points; }

    // Distance along the line nearest to p, searched from `from` - back to `from` + ahead; the
    // window keeps a line that loops back past itself from jumping to the wrong leg.
    float project(const glm::vec3& p, float from, float back, float ahead) const;
    glm::vec3 pointAt(float d) const;
    glm::vec3 directionAt(float d) const;  // unit, horizontal
    // Signed turn of the line from d0 to d1 in radians, right positive.
    float turnBetween(float d0, float d1) const;
    // The tightest radius of the line over [d, d + span]; a straight line gives a huge number.
    // Corners are read in runs of at least `leastRun` metres of line (a fitted line's 2 m steps
    // read one by one make every small wobble a tight bend).
    float tightestRadius(float d, float span, float leastRun = 0.0f) const;
    // The same line as a smooth curve through its points, sampled every `step` metres: a course's
    // nodes stand 20 m apart, and a polyline through them turns in kinks a slide cannot follow.
    DriveLine smoothed(float step) const;
    // A smooth curve through the points themselves, sampled about every `step` metres, that bends
    // as the circle through each point and its neighbours says. Points taken off a course of arcs
    // give those arcs back, radius and all, where the polyline reads a 30 degree bend between two
    // nodes as a kink and a straight.
    DriveLine fitted(float step) const;

private:
    int segmentAt(float d) const;
    std::vector<glm::vec3> m_points;
    std::vector<float> m_cumulative;
};
