// The city's CPU geometry: well-formed meshes facing the right way, merged into few batches, a
// road collider that matches the drawn road, and a map picture in the map screen's projection.
#include "content/city/CityLayout.h"
#include "content/city/CityMeshes.h"
#include "content/city/MapPicture.h"
#include "content/city/PathShape.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <set>

namespace content::city {
namespace {

// Builds one city layout and its merged geometry for the whole suite, and the tests read both
// through static pointers. They hold the meshes to general shape rules, then compare them with the
// terrain and road data they were built from, and check the top-down picture by sampling known
// places. The tests only read the shared objects, so they can run in any order; one that changed
// them would alter what later tests see.
class CityMeshesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        city = new CityLayout();
        // The layout has to be filled before the next line, which derives the geometry from it.
        city->build();
        geometry = new CityGeometry(CityMeshes::build(*city));
    }
    static void TearDownTestSuite() {
        delete geometry;
        delete city;
    }
    static CityLayout* city;
    static CityGeometry* geometry;
};
CityLayout* CityMeshesTest::city = nullptr;
CityGeometry* CityMeshesTest::geometry = nullptr;

// A failed ASSERT leaves only this helper, so the calling test carries on. The sizes are compared
// first because the vertex loop indexes normals by position number. An empty mesh passes every
// check, so callers that need content must also test the triangle count.
void expectWellFormed(const MeshData& m, const std::string& name) {
    ASSERT_EQ(m.normals.size(), m.positions.size()) << name;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << name;
    ASSERT_EQ(m.colours.size(), m.positions.size()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size()) << name;
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
        ASSERT_TRUE(std::isfinite(m.positions[v].x) && std::isfinite(m.positions[v].y) && std::isfinite(m.positions[v].z)) << name;
        ASSERT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-3f) << name;
    }
}

TEST(MeshData, BoxesAndConesFaceOutwards) {
    MeshData m;
    m.addBox({3, 1, -2}, {2, 1.5f, 1}, 30.0f, glm::vec4(1));
    m.addCone({3, 1, -2}, 2.0f, 4.0f, 6, glm::vec4(1));
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const glm::vec3 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]], c = m.positions[m.indices[t * 3 + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        // Direction from a point one unit above the position given to both shapes to the
        // triangle's centroid. With that point inside a convex solid, an outward face has a
        // positive dot product with this direction.
        const glm::vec3 centre = (a + b + c) / 3.0f - glm::vec3(3, 1 + 1.0f, -2);
        EXPECT_GT(glm::dot(n, centre), 0.0f) << "triangle " << t;
        // The winding must also agree with the stored normal, or a face could be drawn from one
        // side and lit from the other.
        EXPECT_GT(glm::dot(n, m.normals[m.indices[t * 3]]), 0.0f) << "triangle " << t;
    }
}

TEST_F(CityMeshesTest, BatchesAreWellFormedAndFewPerTile) {
    std::set<std::pair<int, int>> tiles;
    for (const StaticBatch& b : geometry->batches) {
        expectWellFormed(b.mesh, b.material);
        EXPECT_EQ(b.mesh.material, b.material);
        tiles.insert({b.tileX, b.tileZ});
        for (const glm::vec3& p : b.mesh.positions) {
            ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, b.boundsMin)) && glm::all(glm::lessThanEqual(p, b.boundsMax)));
        }
    }
    // At most one batch per material and tile.
    EXPECT_LE(geometry->batches.size(), tiles.size() * CityMeshes::materials().size());
    expectWellFormed(geometry->roadCollider, "collider");
    expectWellFormed(geometry->farScenery, "far");
    expectWellFormed(geometry->boundaryWall, "boundary");
    // One surface entry per triangle lets a collider triangle's index look up its surface
    // directly.
    EXPECT_EQ(geometry->roadColliderSurface.size(), geometry->roadCollider.triangleCount());
    for (const char* mat : {"terrain", "asphalt", "building", "roof", "water", "tree", "props"}) {
        EXPECT_GT(geometry->triangles(mat), 0u) << mat;
    }
}

// The merged ground still covers the world square exactly once, facing up, on the height samples.
TEST_F(CityMeshesTest, TheGroundCoversTheSquareOnceWithoutHoles) {
    double area = 0.0;
    for (const StaticBatch& b : geometry->batches) {
        if (b.material != "terrain") continue;
        const MeshData& m = b.mesh;
        for (std::size_t t = 0; t < m.triangleCount(); ++t) {
            const glm::vec3 a = m.positions[m.indices[t * 3]], p = m.positions[m.indices[t * 3 + 1]], c = m.positions[m.indices[t * 3 + 2]];
            const glm::vec3 n = glm::cross(p - a, c - a);
            ASSERT_GT(n.y, 0.0f) << "ground triangle faces down";
            // The y part of the cross product is twice the triangle's area seen from above, so
            // slopes add no extra. Legs of 2 along x and z give n.y = 4 and add 2.
            area += 0.5 * n.y;
        }
        for (const glm::vec3& v : m.positions) {
            // Rounding to the nearest sample absorbs float error that truncation would turn into
            // the neighbouring index. The origin is a 2D point, so its y is paired with world z on
            // the next line.
            const int i = static_cast<int>(std::lround((v.x - CityTerrain::kOrigin.x) / CityTerrain::kCell));
            const int j = static_cast<int>(std::lround((v.z - CityTerrain::kOrigin.y) / CityTerrain::kCell));
            ASSERT_FLOAT_EQ(v.y, city->terrain().height(i, j));
        }
    }
    // A gap lowers the sum and an overlap raises it; the tolerance is one square unit over the
    // whole world.
    EXPECT_NEAR(area, static_cast<double>(kWorldSize) * kWorldSize, 1.0);
    EXPECT_LT(geometry->triangles("terrain"), 2u * 256u * 256u);  // flat runs were merged
}

TEST_F(CityMeshesTest, TheRoadColliderFacesUpAndLiesOnTheRoads) {
    const MeshData& m = geometry->roadCollider;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const glm::vec3 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]], c = m.positions[m.indices[t * 3 + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        // Slivers have no dependable direction, and normalising a near-zero vector would give
        // meaningless values, so they are skipped.
        if (glm::length(n) < 1e-6f) continue;
        // An upward part of 0.7 allows slopes up to about 45 degrees.
        ASSERT_GT(glm::normalize(n).y, 0.7f) << "collider triangle " << t << " is steep or faces down";
        const glm::vec3 mid = (a + b + c) / 3.0f;
        const RoadNetwork::SurfaceHit hit = city->roads().surfaceAt({mid.x, mid.z});
        // Stops here when the centroid is off the roads, since the height compared next means
        // something only for a real hit.
        ASSERT_NE(hit.surface, RoadNetwork::Surface::None) << "collider triangle " << t;
        EXPECT_NEAR(hit.height, mid.y, 0.3f) << "collider triangle " << t;
    }
}

TEST_F(CityMeshesTest, TheMapPictureUsesTheMapScreensProjection) {
    int col = 0, row = 0;
    MapPicture::project(0.0f, 0.0f, 512, &col, &row);
    EXPECT_EQ(col, 256);
    EXPECT_EQ(row, 256);
    // Low x maps to the left and high z to the top, so rows grow as z falls.
    MapPicture::project(-1700.0f, 1699.0f, 512, &col, &row);  // north-west corner: top left
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    const MapPicture pic = MapPicture::render(*city, 256);
    ASSERT_EQ(pic.rgba.size(), 256u * 256u * 4u);
    // Reuses the captured col and row, so each call overwrites the earlier projection.
    auto at = [&](float x, float z) {
        MapPicture::project(x, z, 256, &col, &row);
        return pic.pixel(col, row);
    };
    // Red is the top byte and blue the third, with alpha lowest. 0x2050A0FF has red 32 and blue
    // 160, and 160 > 72 passes. Adding the margin to red avoids an unsigned subtraction that could
    // wrap.
    auto blue = [](std::uint32_t p) { return ((p >> 8) & 0xFF) > ((p >> 24) & 0xFF) + 40; };
    auto grey = [](std::uint32_t p) {
        // Signed ints let the channel differences go negative before std::abs. Channels 90, 92, 96
        // count as grey; 160, 160, 160 is too bright.
        const int r = (p >> 24) & 0xFF, g = (p >> 16) & 0xFF, b = (p >> 8) & 0xFF;
        return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r < 120;
    };
    EXPECT_TRUE(blue(at(1500.0f, 0.0f))) << "the sea is east";
    EXPECT_TRUE(grey(at(-50.0f, -50.0f))) << "downtown crossing";
    EXPECT_TRUE(grey(at(kDefaultStart.x, kDefaultStart.z))) << "the start";
    EXPECT_FALSE(grey(at(-1500.0f, 1500.0f))) << "mountain";
}

TEST_F(CityMeshesTest, CourseMarkersMakeAMeshForEachCourse) {
    for (const CourseDef& c : city->courses) {
        const MeshData m = CityMeshes::courseMarkers(c);
        expectWellFormed(m, c.assetName);
        EXPECT_GT(m.triangleCount(), 0u) << c.assetName;
    }
}

}  // namespace
}  // namespace content::city
