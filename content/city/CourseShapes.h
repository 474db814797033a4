// The plan of the eight drift courses, one per mission spot: the driving line each course follows
// and whether it runs on a paved area (docks apron, car park) or on a road of its own that the
// road plan lays. Both the roads and the courses are built from these lines, so they agree.
#pragma once

#include "content/city/PathShape.h"
#include "content/city/RoadNetwork.h"

#include <vector>

namespace content::city {

class CourseShapes {
public:
    struct Shape {
        int spot = 1;
        const char* theme = "";
        bool closed = true;
        bool onArea = false;          // true: paved area under it, no road of its own
        std::vector<glm::vec2> line;  // dense driving line (closed: last == first)
        std::vector<int> junctions;   // indices into line where side roads join (road courses)
        RoadNetwork::EdgeDef road;
        float courseFrom = 0.0f;   // m along line where the course starts
        float courseTo = -1.0f;    // m along line where it ends (-1: the end of the line)
        float speedCapKmh = 0.0f;  // Speed_M of the spot
        float camAngleY = 0.0f;    // CamAngleY of the spot
        // The most road between two nodes, m (0: the course builder's rule). Where long arcs change
        // hands every 40 to 70 m, nodes 45 m apart do not say where one bend ends and the next begins.
        float nodeSpacingM = 0.0f;
    };

    // Where the mountain road's zig-zag begins, heading west (its foot road comes up from the ring).
    // The zig-zag climbs as far north as the square inside the world's boundary lets a course go.
    static constexpr glm::vec2 kMountainFoot{-800.0f, 895.0f};
    // Where the speedway's long straight begins, heading east along the south of the terrace.
    static constexpr glm::vec2 kSpeedwayStart{-300.0f, -1225.0f};
    // The middle of the forest course, as far north in the hills as the boundary's square allows.
    static constexpr glm::vec2 kForestCentre{650.0f, 1065.0f};

    // The eight shapes, spot 1 first.
    static const std::vector<Shape>& all();
    static const Shape& forSpot(int spot);
};

}  // namespace content::city
