// Plain data of the city "FreeFlight": roads, lanes, buildings, props, water, boundary, spots,
// bonus stars and drift courses. Built once by CityLayout; read by scene builders, the renderer's
// batches, the physics colliders, the traffic lanes and the map picture. No behaviour here.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace content::city {

// The map picture covers this square, centred on the origin, +z (north) at the top.
constexpr float kWorldSize = 3400.0f;
constexpr float kHalfWorld = kWorldSize * 0.5f;
// Height of the sea, the harbour and the river surface.
constexpr float kWaterLevel = 0.0f;
// Where the car is first put lies this far inside the square past which the boundary wall shows
// (±1250 m), so the wall never stands across the view of a car just placed.
constexpr float kPlaceHalfWorld = 1240.0f;
// The car's saved start position when nothing is stored yet; a road passes exactly here.
constexpr glm::vec3 kDefaultStart{-1069.75f, 41.0f, -1136.54f};

// Terrain splat layers, in the order the car's terrain probe numbers them.
enum class SplatLayer : std::uint8_t { Asphalt = 0,
                                       Grass = 1,
                                       Dirt = 2,
                                       Rock = 3 };
constexpr int kSplatLayerCount = 4;

enum class RoadKind : std::uint8_t { Street,
                                     Avenue,
                                     Highway,
                                     Mountain,
                                     Forest,
                                     Dock,
                                     Lane };

// A position with a heading: yaw in degrees about +y, 0 looks along +z, 90 along +x.
struct Pose {
    glm::vec3 position{0.0f};
    float yawDeg = 0.0f;
};

struct RoadNode {
    int id = 0;
    glm::vec3 position{0.0f};
    float trim = 0.0f;       // m from the centre where incident roads stop and the crossing plate begins
    bool plate = true;       // false for nodes on the border of a paved area
    std::vector<int> edges;  // incident edge ids
};

struct RoadEdge {
    int id = 0;
    int from = 0, to = 0;
    RoadKind kind = RoadKind::Street;
    std::string name;
    float width = 12.0f;       // m, kerb to kerb
    float sidewalk = 0.0f;     // m of flush pavement on each side (drivable, drawn as "sidewalk")
    int lanesForward = 1;      // lanes running from -> to, on the right-hand side
    int lanesBackward = 1;     // lanes running to -> from
    float speedLimit = 14.0f;  // m/s, for traffic
    // Centre line from the trimmed start to the trimmed end, heights on the road surface.
    std::vector<glm::vec3> centre;
    // Per centre point: true where the road spans water (a bridge deck).
    std::vector<std::uint8_t> overWater;
};

// Flat paved polygon: a crossing, a car park, the dock apron or a square.
enum class PlateKind : std::uint8_t { Crossing,
                                      CarPark,
                                      Apron,
                                      Square };
struct Plate {
    PlateKind kind = PlateKind::Crossing;
    int node = -1;  // the crossing's node, -1 for areas
    std::string name;
    float height = 0.0f;             // surface height
    std::vector<glm::vec2> polygon;  // convex or simple, counter-clockwise seen from above (x right, z up)
};

// One traffic lane: points in driving order, joined at crossings to the lanes in `next`.
struct Lane {
    int id = 0;
    int edge = 0;
    bool forward = true;
    float width = 3.5f;
    float speedLimit = 14.0f;
    std::vector<glm::vec3> points;
    std::vector<int> next;
};

enum class BuildingStyle : std::uint8_t { Tower,
                                          Office,
                                          Shop,
                                          House,
                                          Warehouse,
                                          Church,
                                          Kiosk };
struct Building {
    glm::vec2 centre{0.0f};
    glm::vec2 halfSize{5.0f};  // x, z half extents before the yaw
    float yawDeg = 0.0f;
    float baseY = 0.0f;    // lowest ground under the footprint (walls go down to it)
    float height = 10.0f;  // m above baseY
    glm::vec4 colour{1.0f};
    BuildingStyle style = BuildingStyle::Office;
    int variant = 0;  // roof / facade variant
};

enum class PropKind : std::uint8_t {
    Tree,
    Pine,
    StreetLight,
    GuardRail,
    Fence,
    Container,
    Crane,
    Bench,
    Bollard,
    ParkedCar,
    Barrier,
    Cone,
    Planter,
    MarketStall,
    Rock
};
struct Placement {
    PropKind kind = PropKind::Tree;
    glm::vec3 position{0.0f};
    float yawDeg = 0.0f;
    float scale = 1.0f;  // uniform; GuardRail/Fence/Barrier: length in m; Container: stack levels
    glm::vec4 colour{1.0f};
    std::string group;  // scene-object group the mission spots can hide ("" for none)
    // Collision tag: "RigidKine" (pushed aside, never fails a drift: cones, loose containers),
    // "DriftOK" (a touch does not fail a drift: course barriers, guard rails), "" (solid).
    std::string tag;
};

// A box turned about y: the form of every trigger volume of the city.
struct OrientedBox {
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{1.0f};
    float yawDeg = 0.0f;
};

// A body of water: trigger boxes that end the ride, and zones (bridges) where it ignores the car.
struct WaterBody {
    std::string name;
    float surfaceY = kWaterLevel;
    std::vector<OrientedBox> volumes;
    std::vector<OrientedBox> exceptions;
    std::vector<std::vector<glm::vec2>> surface;  // polygons of the visible surface
};

// A trigger at the world's edge that pushes the car back: acceleration (X, Z) * force.
struct BoundaryVolume {
    OrientedBox box;
    float X = 0.0f, Z = 0.0f;
    float force = 0.0f;
};

enum class FarKind : std::uint8_t { Mountain,
                                    Hill,
                                    Island,
                                    Skyline };
struct FarScenery {
    FarKind kind = FarKind::Mountain;
    glm::vec3 position{0.0f};
    glm::vec3 scale{100.0f};
    float yawDeg = 0.0f;
};

// One mission spot of the city, with the scene data of its StartMission component.
struct MissionSpot {
    int ID = 1;
    std::string theme;
    Pose ReSpawn;                           // free-ride placement near the spot (also the spot's map position)
    Pose SpawnStart;                        // where the car starts the spot's course
    std::vector<std::string> HideObject_M;  // prop groups hidden while a mission of this spot runs
    float Speed_M = 0.0f;                   // km/h cap during the run, 0 leaves it
    float CamAngleY = 0.0f;                 // camera angle during the run, 0 leaves it
};

struct BonusStar {
    int ID = 0;
    glm::vec3 position{0.0f};
    std::string place;
};

struct TrackNodeDef {
    std::string name;  // "1", "2", ...
    glm::vec3 position{0.0f};
    float yawDeg = 0.0f;  // faces the next node; the last faces away from its previous
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

// The scenery of "mission/M<spot>-prefab".
struct CourseDef {
    int spot = 1;
    std::string assetName;        // "mission/M1-prefab"
    std::string objectName;       // "M1-prefab"
    float roadWidth = 12.0f;      // width of the course's roads, m (the narrowest it uses)
    bool onArea = false;          // laid on an open paved area: roadWidth is the marked corridor
    std::vector<glm::vec3> path;  // driving line from SpawnStart to the last node, on the road surface
    std::vector<TrackNodeDef> nodes;
    std::vector<Placement> markers;  // cones and barriers
    Pose LedSign;
    bool hasForceRespawn = false;
    Pose ForceRespawn;
    glm::vec3 CrashedSmokes{0.0f};
};

}  // namespace content::city
