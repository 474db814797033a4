// The game's objects of "FreeFlight" that components find by name: "Missions" with the eight
// StartMission spots (their free-ride and start poses as children), the prop groups that spots hide,
// "MainStars" with the ten bonus stars, "CityCenter", the traffic container fed from the city's
// lanes, and the start-up that makes the player's car. Also the course sceneries
// "mission/M1-prefab" ... "mission/M8-prefab" (a TrackPath with numbered TrackNodes, markers,
// the road sign, ForceRespawn and CrashedSmokes).
#pragma once

#include <memory>

namespace engine {
class Engine;
class Object;
class Scene;
namespace traffic {
class LaneGraph;
}
}  // namespace engine

namespace content::world {

struct CityData;

void addPropGroups(engine::Scene& scene, const CityData& data);
void addMissionSpots(engine::Scene& scene, const CityData& data);
void addBonusStars(engine::Scene& scene, const CityData& data);
void addTraffic(engine::Scene& scene, const CityData& data);
void addStartUp(engine::Scene& scene);

// The city's lanes as the traffic package's graph (lane i is the city's lane i).
std::shared_ptr<const engine::traffic::LaneGraph> cityLanes(const CityData& data);
void registerCourseAssets(engine::Engine& engine);

}  // namespace content::world
