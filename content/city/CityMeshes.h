// CPU geometry of the city, ready for the renderer and the physics: all static scenery merged by
// material into one mesh per tile (distance culling works per tile), the road surface as one
// collider mesh with texture coordinates, far scenery and the boundary wall on their own (the
// quality pulse switches them), and the cones and barriers of a course. Deterministic.
#pragma once

#include "content/city/CityTypes.h"
#include "content/city/MeshData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content::city {

class CityLayout;

// One draw: every triangle of one material inside one tile of the world square.
struct StaticBatch {
    std::string material;
    int tileX = 0, tileZ = 0;
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    MeshData mesh;
};

// What a road-collider triangle is made of, for the tyres' ground material.
enum class RoadSurface : std::uint8_t { Asphalt = 0,
                                        Sidewalk = 1,
                                        Paving = 2 };

struct CityGeometry {
    float tileSize = 425.0f;
    std::vector<StaticBatch> batches;
    MeshData roadCollider;                         // material "roadCollider"; uv as on the drawn road
    std::vector<RoadSurface> roadColliderSurface;  // one entry per collider triangle
    MeshData farScenery;                           // material "far"
    MeshData boundaryWall;                         // material "boundary"

    std::size_t triangles(const std::string& material) const;  // over all batches
    std::size_t triangles() const;
    std::uint64_t hash() const;
};

class CityMeshes {
public:
    // Materials of the static batches, in the order batches are made.
    static const std::vector<std::string>& materials();
    static CityGeometry build(const CityLayout& city, float tileSize = 425.0f);
    // The cones and barriers of one course (material "marker"), for its mission scenery.
    static MeshData courseMarkers(const CourseDef& course);
    // One prop in local space at the origin (used for batches, and by scene builders for loose props).
    static void addProp(MeshData& mesh, const Placement& p);
    // The vertex colour the ground takes for a splat layer.
    static glm::vec4 groundColour(SplatLayer layer);
};

}  // namespace content::city
