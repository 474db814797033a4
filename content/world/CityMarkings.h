// Road markings laid over the drawn roads: zebra crossings where streets and avenues meet a
// crossing. One mesh (material "zebra"), a few centimetres above the road surface; drawn only
// near the camera, where the depth buffer keeps them apart from the road.
#pragma once

#include "content/city/MeshData.h"

namespace content::city {
class CityLayout;
}

namespace content::world {

city::MeshData zebraCrossings(const city::CityLayout& city);

}  // namespace content::world
