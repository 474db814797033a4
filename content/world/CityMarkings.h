// Road markings laid over the drawn roads: zebra crossings where streets and avenues meet a
// crossing, and bay lines on the car parks. One mesh (material "zebra"), a few centimetres above
// the surface; drawn only near the camera, where the depth buffer keeps them apart from it.
#pragma once

#include "content/city/MeshData.h"

namespace content::city {
class CityLayout;
}

namespace content::world {

city::MeshData roadMarkings(const city::CityLayout& city);

}  // namespace content::world
