// Turns the course shapes into the eight drift courses (numbered nodes facing their successors,
// cones and barriers, road sign, respawn and smoke points), the eight mission spots with their
// scene data, and the ten bonus stars. Needs roads, terrain and scenery of the city finished.
#pragma once

namespace content::city {

class CityLayout;

class CourseBuilder {
public:
    static void build(CityLayout& city);
    // Node spacing rules: a node at least every kMaxSpacing m and whenever the course has turned
    // kMaxTurnDeg since the last one, so a drifting car never sees its next node behind it.
    static constexpr float kMaxSpacing = 45.0f;
    static constexpr float kMaxTurnDeg = 30.0f;
};

}  // namespace content::city
