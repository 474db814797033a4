// The city's CPU data (layout and merged geometry), built once per process on first use and shared
// by every build of the "FreeFlight" scene, its course assets and the tests. Thread-safe first use;
// the layout alone can be made first, so a background load spreads the work over two frames.
#pragma once

#include "content/city/CityLayout.h"
#include "content/city/CityMeshes.h"

namespace content::world {

struct CityData {
    const city::CityLayout& layout;
    city::CityGeometry geometry;
};

const city::CityLayout& cityLayout();
const CityData& cityData();

}  // namespace content::world
