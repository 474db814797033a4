// What makes a drift course readable on the ground: red and white kerbs along both edges of a
// course laid on an open area and on the inside of a road course's tight bends, a yellow chevron
// painted at every node, and the floating arrow that marks the node to take next. All drawing,
// no collider: the cones and barriers remain what the car can hit.
#pragma once

#include "content/city/MeshData.h"

namespace content::city {
struct CourseDef;
class CityLayout;
}  // namespace content::city

namespace content::world {

class CoursePaint {
public:
    // Kerb blocks stand this far inside the corridor's edge (open areas) or the road's edge.
    static constexpr float kKerbWidth = 0.9f;
    static constexpr float kKerbLength = 3.0f;
    static constexpr float kLift = 0.06f;  // m above the surface, over the car parks' bay lines
    // A bend tighter than this gets a kerb on its inside on a road course, m.
    static constexpr float kKerbBendRadius = 110.0f;
    // The goal arrow floats this high over its node, m: clear of the car's roof and the camera.
    static constexpr float kArrowHeight = 4.4f;

    // Kerbs and node chevrons of a course, material "zebra", world space.
    static city::MeshData paint(const city::CourseDef& course, const city::CityLayout& city);
    // The goal arrow in its node's space (+z ahead, +y up), seen from both sides; unlit colours.
    static city::MeshData goalArrow();
};

}  // namespace content::world
