// The objects of "FreeFlight" the game finds by name: "Missions" with the eight StartMission spots,
// the prop groups spots hide, "MainStars", "CityCenter" and the start-up that makes the car; and the course sceneries "mission/M1-prefab" ... "M8-prefab"
// (TrackPath with numbered TrackNodes, markers, road sign, ForceRespawn, CrashedSmokes).
#pragma once

namespace engine {
class Engine;
class Object;
class Scene;
}  // namespace engine

namespace content::city {
struct MeshData;
}

namespace content::world {

struct CityData;

// The bonus star: a gold five-pointed star standing upright, faces along z.
city::MeshData bonusStarShape();

void addPropGroups(engine::Scene& scene, const CityData& data);
void addMissionSpots(engine::Scene& scene, const CityData& data);
void addBonusStars(engine::Scene& scene, const CityData& data);
void addStartUp(engine::Scene& scene);

void registerCourseAssets(engine::Engine& engine);

}  // namespace content::world
