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
    // On the courses' roads, m from the pavement's edge to the apex cones and to the barriers
    // outside tight bends: the verge between is flush and drivable, and a car swinging wide out
    // of one bend of an S runs about 3 m over the edge on the inside of the next.
    static constexpr float kConeSetBack = 6.0f;
    static constexpr float kBarrierSetBack = 6.5f;
};

}  // namespace content::city
