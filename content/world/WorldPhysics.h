// The city's physics in "FreeFlight": the terrain height field (cells split like the drawn ground),
// the road-surface mesh, buildings and props merged into a few static meshes per tile and tag,
// water volumes (triggers, each with its "WaterExcept" zone of bridges), and the push-back volumes
// at the world's edge. Also the terrain-layer probe the car's wheels use on the height field.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace content::world {

struct CityData;

// Surface tags of the physic materials (the ground table rows of the cars): the splat layers.
inline constexpr int kSurfaceAsphalt = 0;

void addCityColliders(engine::Scene& scene, const CityData& data);
// Splat layer (0 asphalt, 1 grass, 2 dirt, 3 rock) under a world position, for
// WheeledVehicle::setTerrainProbe.
int terrainLayerAt(const glm::vec3& position);

}  // namespace content::world
