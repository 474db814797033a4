// Shapes made ahead on worker threads: the world built from them answers every cast and steps a
// body exactly as one that made its shapes itself, bad meshes are refused with the same one line,
// and nothing handed ahead stays held once taken or once its scene is gone.
#include "engine/physics/MeshShapesAhead.h"

#include "PhysicsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using namespace engine::physics;
using testphys::LogCatcher;
using testphys::PhysicsFixture;

// A 40 x 40 m sheet of 32 x 32 cells, rolling, with uvs.
std::shared_ptr<TriangleMesh> hills() {
    // The grid has 33 * 33 = 1089 vertices and 32 * 32 * 2 = 2048 triangles. The bad-mesh test
    // relies on one uv per vertex and on indices staying below 1089.
    auto m = std::make_shared<TriangleMesh>();
    const int n = 32;
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            const float fx = 40.0f * x / n, fz = 40.0f * z / n;
            m->vertices.push_back({fx, 1.5f * std::sin(fx * 0.3f) * std::cos(fz * 0.2f), fz});
            m->uvs.push_back({static_cast<float>(x) / n, static_cast<float>(z) / n});
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            // Rows are n + 1 = 33 vertices apart. For z = 1, x = 2 this gives a = 35, b = 36, c =
            // 68, d = 69. Both triangles are wound so that their normals point up.
            const std::uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    }
    return m;
}

// What one run leaves behind for comparison. There is one hit per ray, a miss being stored as a
// default hit, so equal indices in two runs mean the same ray.
struct Outcome {
    std::vector<RaycastHit> hits;
    glm::vec3 ball{0.0f};
};

Outcome runOn(bool ahead) {
    PhysicsFixture f;
    auto mesh = hills();
    // The shape has to be started before the collider is added, and from the same shared mesh the
    // collider gets, so that the collider can take it over.
    if (ahead) MeshShapesAhead::start({mesh});
    f.addStatic("Hills", ColliderDef::triangleMesh(mesh));
    auto& ball = f.addBody("Ball", ColliderDef::sphere(0.5f), {13.0f, 4.0f, 21.0f});
    f.step(90);
    Outcome out;
    out.ball = ball.object().transform().position();
    for (int i = 0; i < 25; ++i) {
        // Start points run diagonally from (3, 37) to (34.2, 5.8) and the slopes are small, so all
        // 25 rays come down inside the 40 m sheet.
        const glm::vec3 from(3.0f + 1.3f * i, 10.0f, 37.0f - 1.3f * i);
        auto hit = f.world().raycast(from, glm::normalize(glm::vec3(0.1f * (i % 5) - 0.2f, -1.0f, 0.05f * (i % 3))), 50.0f);
        out.hits.push_back(hit.value_or(RaycastHit{}));
    }
    return out;
}

TEST(MeshShapesAhead, AWorldFromShapesMadeAheadIsTheWorldMadeInPlace) {
    const Outcome inPlace = runOn(false);
    const Outcome ahead = runOn(true);
    EXPECT_EQ(MeshShapesAhead::held(), 0u) << "the collider took its shape";
    ASSERT_EQ(inPlace.hits.size(), ahead.hits.size());
    for (std::size_t i = 0; i < ahead.hits.size(); ++i) {
        // Two misses would compare equal below, so a real hit is demanded first.
        EXPECT_NE(ahead.hits[i].collider, nullptr) << "ray " << i;
        EXPECT_EQ(ahead.hits[i].point, inPlace.hits[i].point) << "ray " << i;
        EXPECT_EQ(ahead.hits[i].normal, inPlace.hits[i].normal) << "ray " << i;
        EXPECT_EQ(ahead.hits[i].triangleIndex, inPlace.hits[i].triangleIndex) << "ray " << i;
        EXPECT_EQ(ahead.hits[i].textureCoord, inPlace.hits[i].textureCoord) << "ray " << i;
    }
    EXPECT_EQ(ahead.ball, inPlace.ball) << "the ball rolled the same way, bit for bit";
}

TEST(MeshShapesAhead, BadMeshesHandedAheadAreRefusedAsInPlace) {
    // Three points on one line, so the only triangle has no area.
    auto flat = std::make_shared<TriangleMesh>();
    flat->vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    flat->indices = {0, 1, 2};
    auto badIndex = hills();
    badIndex->indices[7] = 100000;
    auto badUv = hills();
    badUv->uvs.pop_back();
    auto nanVertex = hills();
    nanVertex->vertices[3].y = NAN;
    auto none = std::make_shared<TriangleMesh>();
    struct Case {
        const char* name;
        std::shared_ptr<TriangleMesh> mesh;
        const char* why;
    };
    const Case cases[] = {{"flat", flat, "zero area"},
                          {"bad index", badIndex, "index out of range"},
                          {"uv count", badUv, "uv count"},
                          {"nan vertex", nanVertex, "non-finite vertex"},
                          {"no triangles", none, "no triangles"}};
    for (const Case& c : cases) {
        PhysicsFixture f;
        // The catcher is in place before the mesh is handed ahead, so a line logged at either
        // stage counts. Exactly one is allowed, which rules out reporting the same mesh twice.
        LogCatcher logs;
        MeshShapesAhead::start({c.mesh});
        f.addStatic(c.name, ColliderDef::triangleMesh(c.mesh));
        f.step();
        EXPECT_EQ(f.world().collisionObjectCount(), 0) << c.name;
        ASSERT_EQ(logs.lines.size(), 1u) << c.name;
        EXPECT_TRUE(logs.has(c.name) && logs.has(c.why)) << c.name << ": " << logs.lines[0];
    }
    EXPECT_EQ(MeshShapesAhead::held(), 0u);
}

TEST(MeshShapesAhead, AMeshWhoseSceneWentFirstIsLetGo) {
    {
        auto mesh = hills();
        // The null entry is skipped and the repeated one counted once, which leaves one mesh held.
        MeshShapesAhead::start({mesh, mesh, nullptr});
        EXPECT_EQ(MeshShapesAhead::held(), 1u) << "a mesh handed twice is made once";
    }
    // Nobody holds the mesh but the workers now: once its shape is made, it goes.
    for (int i = 0; i < 500 && MeshShapesAhead::held() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The wait above is bounded at 500 sleeps of 2 ms, so a mesh that is never released fails the
    // test instead of hanging it.
    EXPECT_EQ(MeshShapesAhead::held(), 0u);
}

}  // namespace
