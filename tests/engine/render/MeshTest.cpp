/*
 * Checks mesh geometry by casting rays at it and by comparing stored normals with ones
 * recalculated from the triangles' winding. The frustum test sorts boxes into visible and culled
 * for a camera at the origin. The batcher tests merge many placed cubes and then count triangles
 * and members, to show that nothing was dropped or put with the wrong material or layer. Meshes
 * are copied before their normals are recalculated, so the stored ones stay available for
 * comparison.
 */
#include "engine/render/Mesh.h"

#include "engine/render/Frustum.h"
#include "engine/render/StaticBatcher.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine::render;

TEST(Mesh, RayHitReportsDistanceAndTextureCoordinate) {
    auto plane = Mesh::plane(10.0f, 3);  // x, z in -5..5; u = x, v = 1 - z
    // Scaling applies first, then the move, so the plane covers x 90 to 110 and z -10 to 10 at
    // height 2.
    glm::mat4 place = glm::translate(glm::mat4(1.0f), {100.0f, 2.0f, 0.0f}) * glm::scale(glm::mat4(1.0f), {2.0f, 1.0f, 2.0f});
    struct Case {
        glm::vec2 xz;  // world hit point
        glm::vec2 uv;
    };
    // World x 90.5 is (90.5 - 100) / 2 = -4.75 on the plane, so u is (-4.75 + 5) / 10 = 0.025.
    // World z -9.5 gives the same share, and v is 1 - 0.025 = 0.975.
    for (Case c : {Case{{100, 0}, {0.5f, 0.5f}}, Case{{90.5f, -9.5f}, {0.025f, 0.975f}}, Case{{105, 5}, {0.75f, 0.25f}}}) {
        Ray down{{c.xz.x, 12.0f, c.xz.y}, {0, -1, 0}};
        auto hit = plane->raycast(down, place);
        ASSERT_TRUE(hit) << c.xz.x << "," << c.xz.y;
        // From height 12 down to 2, in world units: the scale in the matrix must not alter the
        // distance.
        EXPECT_NEAR(hit->distance, 10.0f, 1e-4f);
        EXPECT_NEAR(hit->uv.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(hit->uv.y, c.uv.y, 1e-4f);
        EXPECT_NEAR(std::abs(hit->normal.y), 1.0f, 1e-5f);
    }
    EXPECT_FALSE(plane->raycast({{111, 12, 0}, {0, -1, 0}}, place));        // beside it
    EXPECT_FALSE(plane->raycast({{100, 12, 0}, {0, 1, 0}}, place));         // pointing away
    EXPECT_FALSE(plane->raycast({{100, 12, 0}, {0, -1, 0}}, place, 5.0f));  // too short
}

TEST(Mesh, RayTakesTheNearestFaceAndCubeNormalsPointOut) {
    auto cube = Mesh::cube();
    auto hit = cube->raycast({{0, 0, -5}, {0, 0, 1}}, glm::mat4(1.0f));
    ASSERT_TRUE(hit);
    // The near face lies at z -0.5, 4.5 from the start; the far face would give 5.5.
    EXPECT_NEAR(hit->distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-5f);
    // Stored normals agree with the winding (what culling and lighting rely on).
    auto copy = *cube;
    copy.recalculateNormals();
    for (size_t i = 0; i < cube->normals.size(); ++i) EXPECT_NEAR(glm::dot(copy.normals[i], cube->normals[i]), 1.0f, 1e-4f);
    auto sphere = Mesh::sphere(8, 6);
    auto s2 = *sphere;
    s2.recalculateNormals();
    for (size_t i = 0; i < sphere->positions.size(); ++i) {
        if (std::abs(sphere->positions[i].y) > 0.49f) continue;  // pole vertices touch only degenerate triangles
        // The sphere is centred on the origin, so a vertex position doubles as its outward
        // direction.
        EXPECT_GT(glm::dot(s2.normals[i], sphere->positions[i]), 0.0f) << i;
    }
}

TEST(Frustum, CullsBoxesOutsideAndKeepsThoseInside) {
    glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
    Frustum f(proj);  // camera at the origin looking +z
    struct Case {
        const char* name;
        Bounds box;
        bool visible;
    };
    // At depth 10 the view reaches 10 * tan(30°) * 16/9, about 10.3, to either side. The box
    // ending at -70 is therefore outside, while the one from -30 to -5 crosses the edge and has to
    // be kept.
    for (const auto& c : {Case{"ahead", {{-1, -1, 9}, {1, 1, 11}}, true}, Case{"behind", {{-1, -1, -11}, {1, 1, -9}}, false},
                          Case{"beyond far", {{-1, -1, 101}, {1, 1, 103}}, false},
                          Case{"far left", {{-80, -1, 9}, {-70, 1, 11}}, false},
                          Case{"straddling the edge", {{-30, -1, 9}, {-5, 1, 11}}, true}}) {
        EXPECT_EQ(f.intersects(c.box), c.visible) << c.name;
    }
}

TEST(StaticBatcher, ThousandsOfObjectsBecomeAFewBatchesWithNothingLost) {
    auto cube = Mesh::cube();
    MaterialPtr mats[3] = {Material::create({1, 0, 0, 1}), Material::create({0, 1, 0, 1}), Material::create({0, 0, 1, 1})};
    std::vector<BatchItem> items;
    for (int i = 0; i < 3000; ++i) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {(i % 60) * 5.0f, 0.0f, (i / 60) * 5.0f});
        // The last value is the item's own index, which the batches hand back in their members and
        // which the checks below use to look the item up again.
        items.push_back({cube, mats[i % 3], m, i % 2 == 0 ? 0 : 9, static_cast<size_t>(i)});
    }
    auto batches = StaticBatcher::build(items, 100.0f);
    // 300 x 250 m in 100 m cells: 3 x 3 cells, 3 materials, 2 layers.
    EXPECT_LE(batches.size(), 54u);
    size_t triangles = 0, members = 0;
    for (const auto& b : batches) {
        triangles += b.mesh->triangleCount();
        members += b.members.size();
        for (size_t m : b.members) {
            EXPECT_EQ(items[m].material->color, b.material->color);
            EXPECT_EQ(items[m].layer, b.layer);
        }
    }
    EXPECT_EQ(triangles, 3000u * 12u);
    EXPECT_EQ(members, 3000u);
}

TEST(StaticBatcher, MirroredObjectsKeepTheirFacesOutward) {
    auto cube = Mesh::cube();
    // A negative scale reverses the order in which a triangle's corners run, so merging has to
    // turn it back. Otherwise the recalculated normals would point against the stored ones.
    glm::mat4 mirror = glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f});
    auto batches = StaticBatcher::build({{cube, Material::create(), mirror, 0, 0}});
    ASSERT_EQ(batches.size(), 1u);
    Mesh merged = *batches[0].mesh;
    auto stored = merged.normals;
    merged.recalculateNormals();
    for (size_t i = 0; i < stored.size(); ++i) EXPECT_GT(glm::dot(stored[i], merged.normals[i]), 0.99f);
}
