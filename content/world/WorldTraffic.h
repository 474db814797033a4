// The city's road traffic: its lanes with the crossings as junctions (lights downtown, give-way
// elsewhere), the signal heads on their poles, and "TrafficCarsContainer" with the spawner that
// keeps the civilian cars around the player's car, out of the camera's view when they appear.
#pragma once

#include <memory>

namespace engine {
class Scene;
namespace traffic {
class LaneGraph;
}
}  // namespace engine

namespace content::world {

struct CityData;

// Within this ground-plane distance (|dx| + |dz|) of "CityCenter" a crossing of three roads or
// more has traffic lights.
inline constexpr float kDowntownRadius = 700.0f;

void addTraffic(engine::Scene& scene, const CityData& data);
// The city's lanes as the traffic package's graph (lane i is the city's lane i), with side lanes
// and junctions.
std::shared_ptr<const engine::traffic::LaneGraph> cityLanes(const CityData& data);

}  // namespace content::world
