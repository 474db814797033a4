// What keeps the city's frame rate up and the car inside it: the "Fps" object (quality levels,
// refresh pulse, scenery switching, the low-frame-rate dialog), distance markers and detail groups
// on the spots' props, the boundary's show/hide and push volumes, and the water's components.
#pragma once

namespace engine {
class Scene;
}

namespace content::world {

struct CityData;

// Water and push components on the volumes addCityColliders made.
void addWaterAndLimits(engine::Scene& scene, const CityData& data);
// After the scenery, the cameras, the wall and the dialogs: "Fps" collects the markers present when
// created, and the wall's show/hide goes on "Limits".
void addQualityManagement(engine::Scene& scene, const CityData& data);

}  // namespace content::world
