// The whole city "FreeFlight" as deterministic CPU data: terrain and splat layers, the road
// network with lanes, buildings, props, water, the world boundary, far scenery, the eight mission
// spots with their courses and the ten bonus stars. build() makes the same city every time.
#pragma once

#include "content/city/CityGround.h"
#include "content/city/CityTerrain.h"
#include "content/city/CityTypes.h"
#include "content/city/RoadNetwork.h"

#include <cstdint>
#include <vector>

namespace content::city {

class CityLayout {
public:
    static constexpr std::uint64_t kSeed = 0x46726565466C6967ull;

    // Builds everything; 0.1 to 0.2 s on one core. `shaped`: the terrain an earlier build of this
    // same program made (heights carved, layers painted), which saves about half of that.
    void build(const CityTerrain* shaped = nullptr);

    const CityGround& ground() const { return m_ground; }
    const CityTerrain& terrain() const { return m_terrain; }
    const RoadNetwork& roads() const { return m_roads; }
    // Height of what a car drives on at p: a road, pavement or plate, else the terrain.
    float surfaceHeight(glm::vec2 p) const;

    // Drivable ground under a point: a paved surface, or terrain no steeper than maxSlopeDeg and
    // not under water. Returns the surface height in *height.
    bool drivableAt(float x, float z, float* height = nullptr, float maxSlopeDeg = 20.0f) const;
    // True when a building footprint (grown by `margin`) covers the point.
    bool insideBuilding(float x, float z, float margin = 0.0f) const;

    std::vector<Building> buildings;
    std::vector<Placement> props;
    std::vector<WaterBody> water;
    std::vector<BoundaryVolume> boundary;
    std::vector<FarScenery> farScenery;
    std::vector<MissionSpot> spots;
    std::vector<CourseDef> courses;
    std::vector<BonusStar> stars;
    glm::vec3 cityCenter{0.0f};  // the scene object "CityCenter"

    // Rebuilds the footprint index that insideBuilding() reads; call after changing `buildings`.
    void indexBuildings();

    // A hash of all the data above and of the terrain, stable for one build of the game.
    std::uint64_t hash() const;

private:
    void carveTerrain();
    void paintSplat();

    CityGround m_ground;
    CityTerrain m_terrain;
    RoadNetwork m_roads;
    std::vector<std::vector<int>> m_buildingGrid;
};

}  // namespace content::city
