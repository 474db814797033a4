// Turns authored control points into driving lines: straight runs joined by circular arcs of a
// given radius, sampled densely enough to carry heights and to be drawn. Also small 2D helpers.
// Used by the road plan and the courses; stateless.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace content::city {

class PathShape {
public:
    struct Control {
        glm::vec2 point{0.0f};
        float radius = 0.0f;  // corner radius at this point (ignored at open ends)
    };

    // Centre line through the controls; corners become arcs (radius shrunk where the legs are too
    // short). Arcs are sampled every arcStep m, straights every straightStep m. A closed path ends on
    // its first point.
    static std::vector<glm::vec2> fillet(const std::vector<Control>& controls, bool closed, float arcStep = 3.0f,
                                         float straightStep = 10.0f);

    static float length(const std::vector<glm::vec2>& line);
    static float length(const std::vector<glm::vec3>& line);
    // Cumulative ground distance (x, z) at every point; first is 0.
    static std::vector<float> stations(const std::vector<glm::vec3>& line);
    // Point at ground distance s along the line (clamped to its ends) and the unit heading there.
    static glm::vec3 pointAt(const std::vector<glm::vec3>& line, const std::vector<float>& stations, float s,
                             glm::vec2* heading = nullptr);
    // Resampled every `step` m (ends kept).
    static std::vector<glm::vec3> resample(const std::vector<glm::vec3>& line, float step);
    // Curvature radius at s from the headings 6 m either side (1e9 on a straight); `sign` gets +1
    // where the line bends left, -1 where it bends right.
    static float bendRadius(const std::vector<glm::vec3>& line, const std::vector<float>& stations, float s,
                            float* sign = nullptr);

    static float cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }
    static float distanceToSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, float* t = nullptr);
    static bool insidePolygon(const glm::vec2& p, const std::vector<glm::vec2>& poly);
    static float distanceToPolygonEdge(const glm::vec2& p, const std::vector<glm::vec2>& poly);
    static std::vector<glm::vec2> convexHull(std::vector<glm::vec2> points);
    // Yaw in degrees of a ground direction (x, z): 0 along +z, 90 along +x.
    static float yawOf(const glm::vec2& dir);
    static glm::vec2 dirOf(float yawDeg);
};

}  // namespace content::city
