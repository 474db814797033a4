// Fills the city around its roads: downtown towers, offices, old-town and home-quarter houses,
// dock warehouses, the church; trees, street lights, guard rails, fences, containers, cranes and
// other props; the water bodies with their bridge exceptions; the world boundary; far scenery.
#pragma once

namespace content::city {

class CityLayout;

class CityScenery {
public:
    // Needs the terrain and the roads of `city` finished; fills its scenery lists.
    static void build(CityLayout& city);
};

}  // namespace content::city
