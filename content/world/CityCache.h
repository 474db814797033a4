// The city's CPU data (layout and merged geometry), built once per process on first use and shared
// by every build of the "FreeFlight" scene, its course assets and the tests. Thread-safe first use:
// a background scene load may be the first caller.
#pragma once

#include "content/city/CityLayout.h"
#include "content/city/CityMeshes.h"

namespace content::world {

struct CityData {
    city::CityLayout layout;
    city::CityGeometry geometry;
    double buildSeconds = 0.0;  // wall time of the one build
};

const CityData& cityData();

}  // namespace content::world
