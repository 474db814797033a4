/*
 * Exercises the physics world end to end: bodies falling and resting, casts, layers, contact and
 * trigger callbacks, forces, sleep, and objects changed or removed while the world runs. Each test
 * builds its own PhysicsFixture, sets up colliders and bodies, steps in fixed slices of 0.02 s (50
 * steps are one second) and then reads transforms, velocities or cast results. Body fields such as
 * mass and isKinematic are filled in before the first step that uses them. Callbacks are gathered
 * by Recorder components, and expected numbers come from simple mechanics, with tolerances that
 * leave room for stepping.
 */
#include "PhysicsFixture.h"

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>

using namespace engine::physics;
using testphys::LogCatcher;
using testphys::PhysicsFixture;

namespace {

// Records every callback it gets, in order.
class Recorder : public engine::Component {
public:
    // Kept as copies so that tests can look at them after stepping. The object and body pointers
    // inside are only good while those objects live.
    std::vector<engine::Collision> enters;
    std::vector<std::string> triggers;  // "enter:Other", "stay:Other", "exit:Other"
    void onCollisionEnter(const engine::Collision& c) override { enters.push_back(c); }
    void onTriggerEnter(engine::Object& o) override { triggers.push_back("enter:" + o.name()); }
    void onTriggerStay(engine::Object& o) override {
        // Stays arrive over and over during an overlap, so a run of equal ones is folded into a
        // single entry and the list does not depend on the step count. Only the last entry is
        // compared: with two objects overlapping at once, alternating stays are still all
        // recorded.
        if (triggers.empty() || triggers.back() != "stay:" + o.name()) triggers.push_back("stay:" + o.name());
    }
    void onTriggerExit(engine::Object& o) override { triggers.push_back("exit:" + o.name()); }
};

std::shared_ptr<TriangleMesh> quadMesh(float size) {
    // Two triangles over [0,size]^2 at y = 0, uv = (x, z) / size.
    auto m = std::make_shared<TriangleMesh>();
    m->vertices = {{0, 0, 0}, {size, 0, 0}, {size, 0, size}, {0, 0, size}};
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both triangles are wound so that their normals point up, towards the downward rays. They
    // share the diagonal from vertex 0 to vertex 2.
    m->indices = {0, 2, 1, 0, 3, 2};
    return m;
}

}  // namespace

TEST(PhysicsWorld, FreeFallMatchesGravityAndComesToRestOnTheGround) {
    PhysicsFixture f;
    f.addGround();
    auto& rb = f.addBody("Ball", ColliderDef::sphere(0.5f), {0, 20.5f, 0});
    f.step(50);  // 1 s, still in the air
    float y = rb.object().transform().position().y;
    // The exact fall is 4.905 m in the first second. Stepping in 0.02 s slices can differ from
    // that by about 0.1 m, which the tolerance covers.
    EXPECT_NEAR(y, 20.5f - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.1f);
    f.step(400);
    // At rest the centre sits one radius above the ground's top face at y = 0.
    EXPECT_NEAR(rb.object().transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

TEST(PhysicsWorld, EveryColliderShapeStopsARayAtItsSurface) {
    auto hf = std::make_shared<HeightField>();
    hf->samplesX = hf->samplesZ = 5;
    hf->heights.assign(25, 0.5f);
    hf->size = {8, 4, 8};  // flat at 0.5 * 4 = 2 m above the origin
    // rayXz shifts the ray sideways from the collider's position, and topY is the height of the
    // expected hit above that position.
    struct Case {
        const char* name;
        ColliderDef def;
        glm::vec3 rayXz;
        float topY;
        float tolerance = 1e-3f;
    };
    const Case cases[] = {
        {"box", ColliderDef::box({2, 3, 2}), {0, 0, 0}, 1.5f},
        {"sphere", ColliderDef::sphere(1.25f), {0, 0, 0}, 1.25f},
        {"capsule", ColliderDef::capsule(0.5f, 3.0f), {0, 0, 0}, 1.5f},
        {"large flat box", ColliderDef::box({3000, 2, 3000}), {3, 0, 7}, 1.0f},
        {"box off centre", ColliderDef::box({2, 2, 2}, {0, 1, 0}), {0, 0, 0}, 2.0f},
        {"convex hull", ColliderDef::convexHull({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 2, 0}}), {0, 0, 0}, 2.0f, 0.011f},
        {"triangle mesh", ColliderDef::triangleMesh(quadMesh(4)), {1, 0, 1}, 0.0f},
        {"terrain", ColliderDef::terrain(hf), {3, 0, 5}, 2.0f},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        // Placed away from the origin so that a shape which ignored its object's position would be
        // missed. The quad's ray, at local (1, 1), falls exactly on the edge its two triangles
        // share and must not slip through.
        f.addStatic(c.name, c.def, {10, 1, 10});
        auto hit = f.world().raycast(glm::vec3(10, 20, 10) + c.rayXz, {0, -1, 0}, 50.0f);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->point.y, 1.0f + c.topY, c.tolerance) << c.name;
        // The ray starts at y = 20 and the collider sits at y = 1, so the box with topY 1.5 is hit
        // at y = 2.5 after 17.5 m.
        EXPECT_NEAR(hit->distance, 19.0f - c.topY, c.tolerance) << c.name;
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f) << c.name;
        EXPECT_EQ(hit->object->name(), c.name);
        // This ray ends 1 m above the surface and has to miss, which shows that maxDistance is
        // respected.
        EXPECT_FALSE(f.world().raycast(glm::vec3(10, 20, 10) + c.rayXz, {0, -1, 0}, 18.0f - c.topY)) << c.name;
    }
}

TEST(PhysicsWorld, ShortRaysOnALargeGroundBoxNeverMissNorDrift) {
    // Wheel rays: 0.69 m long, 0.6 m above a 4 km ground box, anywhere near the middle.
    PhysicsFixture f;
    f.addStatic("Ground", ColliderDef::box({4000, 2, 4000}), {0, -1, 0});
    // Turned 30 degrees about the vertical axis, so its top stays level at y = 0 and only the
    // horizontal axes are rotated. At z = 5000 it is clear of the first box.
    f.addStatic("Tilted", ColliderDef::box({3000, 2, 3000}), {0, -1, 5000}).transform().setEulerAngles({0, 30, 0});
    int misses = 0;
    float worst = 0.0f;
    for (float z : {0.0f, 5000.0f}) {
        // About 29,000 rays over both boxes. The uneven spacing keeps them from falling on a
        // regular pattern.
        for (float x = -60.0f; x < 60.0f; x += 0.73f) {
            for (float dz = -60.0f; dz < 60.0f; dz += 1.37f) {
                auto hit = f.world().raycast({x, 0.6f, z + dz}, {0, -1, 0}, 0.69f);
                if (!hit) {
                    ++misses;
                    continue;
                }
                // Adds the error in distance to the lean of the normal, so one small limit bounds
                // both.
                worst = std::max(worst, std::abs(hit->distance - 0.6f) + (1.0f - hit->normal.y));
            }
        }
    }
    EXPECT_EQ(misses, 0);
    EXPECT_LT(worst, 1e-4f);
    // Starting inside a box is a hit at once.
    auto inside = f.world().raycast({0, -0.5f, 0}, {0, -1, 0}, 5.0f);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->distance, 0.0f);
}

TEST(PhysicsWorld, MeshAndTerrainHitsReportTriangleAndTextureCoordinate) {
    PhysicsFixture f;
    f.addStatic("Mesh", ColliderDef::triangleMesh(quadMesh(4)), {0, 0, 0});
    struct Case {
        glm::vec2 xz;
        int triangle;
    };
    // Triangle 0 is (0,0)-(4,4)-(4,0), the half below the diagonal x = z.
    for (Case c : {Case{{3.0f, 1.0f}, 0}, Case{{1.0f, 3.0f}, 1}, Case{{2.5f, 0.5f}, 0}}) {
        auto hit = f.world().raycast({c.xz.x, 5, c.xz.y}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->triangleIndex, c.triangle) << c.xz.x << "," << c.xz.y;
        // The coordinate is the position divided by the quad's size of 4, so (3, 1) gives (0.75,
        // 0.25).
        EXPECT_NEAR(hit->textureCoord.x, c.xz.x / 4, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.y, c.xz.y / 4, 1e-4f);
    }

    auto hf = std::make_shared<HeightField>();
    hf->samplesX = 3;
    hf->samplesZ = 3;
    hf->heights = {0, 0, 0, 0, 1, 0, 0, 0, 0};  // a peak in the middle
    // Heights are fractions of size.y and the samples are 5 m apart in x and 10 m in z. The middle
    // one therefore stands at local (5, 10), 2 m high, which is (105, 10) in the world.
    hf->size = {10, 2, 20};
    f.addStatic("Terrain", ColliderDef::terrain(hf), {100, 0, 0});
    auto peak = f.world().raycast({105, 10, 10}, {0, -1, 0}, 20);
    ASSERT_TRUE(peak);
    EXPECT_EQ(peak->object->name(), "Terrain");
    EXPECT_NEAR(peak->point.y, 2.0f, 1e-3f);
    auto side = f.world().raycast({102.5f, 10, 5}, {0, -1, 0}, 20);  // a quarter across both ways
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->textureCoord.x, 0.25f, 1e-4f);
    EXPECT_NEAR(side->textureCoord.y, 0.25f, 1e-4f);
    EXPECT_GE(side->triangleIndex, 0);
    // Only bounded, since the height here depends on which way the cell is split into triangles: 0
    // m along one diagonal, 1 m along the other.
    EXPECT_LT(side->point.y, 2.0f);
}

TEST(PhysicsWorld, LayerMasksAndTheCollisionMatrixDecideWhatMeets) {
    PhysicsFixture f;
    f.addGround(9);
    engine::Object& wall = f.addStatic("Wall", ColliderDef::box({1, 4, 4}), {5, 2, 0});
    wall.setLayer(3);
    // Ray masks.
    EXPECT_EQ(f.world().raycast({0, 2, 0}, {1, 0, 0}, 20)->object->name(), "Wall");
    // The mask has every bit but layer 3, so the ray goes through the wall and finds nothing
    // behind it.
    auto past = f.world().raycast({0, 2, 0}, {1, 0, 0}, 20, ~layerBit(3));
    EXPECT_FALSE(past);
    EXPECT_TRUE(f.world().raycast({0, 2, 0}, {0, -1, 0}, 20, layerBit(9)));

    // Matrix: layer 8 passes through layer 9, layer 7 does not.
    f.world().setLayersCollide(8, 9, false);
    // Set as (8, 9) and read as (9, 8): the matrix is symmetric.
    EXPECT_FALSE(f.world().layersCollide(9, 8));
    auto& ghost = f.addBody("Ghost", ColliderDef::box({1, 1, 1}), {-20, 2, 0});
    ghost.object().setLayer(8);
    auto& solid = f.addBody("Solid", ColliderDef::box({1, 1, 1}), {-30, 2, 0});
    solid.object().setLayer(7);
    f.step(100);
    // Two seconds of free fall cover nearly 20 m, so a ghost that missed the ground is far below
    // -5 by now.
    EXPECT_LT(ghost.object().transform().position().y, -5.0f);
    EXPECT_NEAR(solid.object().transform().position().y, 0.5f, 0.05f);
    // A layer change at run time applies from the next step.
    solid.object().setLayer(8);
    f.step(50);
    // The box was resting on the ground, so the new layer must also end a contact that already
    // exists.
    EXPECT_LT(solid.object().transform().position().y, -1.0f);
}

// Casts between steps skip the world's pose walk while nothing moved; every kind of move must
// still reach them: a kinematic body, a parent carrying a collider, a new parent, a new layer.
TEST(PhysicsWorld, CastsBetweenStepsSeeEveryMoveSinceTheLastCast) {
    PhysicsFixture f;
    auto& kin = f.addBody("Kin", ColliderDef::box({1, 1, 1}), {0, 0, 10});
    kin.isKinematic = true;
    engine::Object& carrier = f.scene().createObject("Carrier");
    engine::Object& box = f.addStatic("Box", ColliderDef::box({1, 1, 1}), {20, 0, 0});
    // The flag keeps the world position; with false, as further down, the local position is kept
    // instead.
    box.setParent(&carrier, true);
    engine::Object& root = f.scene().createObject("Root");
    engine::Object& elsewhere = f.scene().createObject("Elsewhere", &root);
    elsewhere.transform().setPosition({0, 0, 40});
    f.step();
    // Casts straight down from 5 m above the point and names what it meets, or gives "-" for a
    // miss. Layer 5 is masked out for the last move of the box. No step runs between these calls,
    // so the casts themselves have to pick up the moves.
    auto hitAt = [&f](glm::vec3 from) {
        auto hit = f.world().raycast(from + glm::vec3(0, 5, 0), {0, -1, 0}, 10, ~layerBit(5));
        return hit ? hit->object->name() : std::string("-");
    };
    ASSERT_EQ(hitAt({0, 0, 10}), "Kin");
    ASSERT_EQ(hitAt({20, 0, 0}), "Box");
    kin.object().transform().setPosition({0, 0, -10});
    EXPECT_EQ(hitAt({0, 0, 10}), "-") << "the kinematic body left";
    EXPECT_EQ(hitAt({0, 0, -10}), "Kin");
    carrier.transform().setPosition({0, 0, 5});
    EXPECT_EQ(hitAt({20, 0, 5}), "Box") << "moved with its parent";
    box.setParent(&elsewhere, false);
    // The local offset (20, 0, 0) is kept under a parent at z = 40, hence (20, 0, 40). Moving the
    // root to z = 30 then carries it on to z = 70.
    EXPECT_EQ(hitAt({20, 0, 40}), "Box") << "moved by a new parent";
    root.transform().setPosition({0, 0, 30});
    EXPECT_EQ(hitAt({20, 0, 70}), "Box") << "moved by its parent's parent";
    box.setLayer(5);
    EXPECT_EQ(hitAt({20, 0, 70}), "-") << "on a layer the ray ignores";
    EXPECT_EQ(hitAt({0, 0, -10}), "Kin") << "casts in a row with nothing moved agree";
}

TEST(PhysicsWorld, CollisionEnterFiresOnceWithTagLayerContactsAndImpactSpeed) {
    PhysicsFixture f;
    engine::Object& ground = f.addGround(4);
    ground.setTag("Road");
    auto& groundRec = ground.addComponent<Recorder>();
    auto& rb = f.addBody("Crate", ColliderDef::box({1, 1, 1}), {0, 5.5f, 0}, 10.0f);
    rb.object().setTag("Crate");
    auto& rec = rb.object().addComponent<Recorder>();
    f.step(200);
    // The crate lies on the ground for much of these four seconds, yet the lasting contact must
    // not be reported as a new one.
    ASSERT_EQ(rec.enters.size(), 1u);
    ASSERT_EQ(groundRec.enters.size(), 1u);
    const engine::Collision& c = rec.enters[0];
    EXPECT_EQ(c.other, &ground);
    EXPECT_EQ(c.otherTag, "Road");
    EXPECT_EQ(c.otherLayer, 4);
    EXPECT_EQ(c.otherBody, nullptr);
    // The crate's bottom starts 5 m up, so it lands at sqrt(2 * 9.81 * 5) = 9.9 m/s. Reading the
    // speed after the contact is solved would give almost nothing.
    EXPECT_NEAR(c.relativeSpeed, std::sqrt(2.0f * 9.81f * 5.0f), 0.6f);  // the speed before the impact
    EXPECT_LT(c.relativeVelocity.y, 0.0f);
    ASSERT_FALSE(c.contacts.empty());
    for (const auto& p : c.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground towards the crate
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    }
    EXPECT_EQ(groundRec.enters[0].otherBody, &rb);
    // Each side gets the normal pointing towards itself, so the ground sees the crate's normal
    // reversed.
    EXPECT_NEAR(groundRec.enters[0].contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(groundRec.enters[0].relativeSpeed, c.relativeSpeed, 1e-4f);
}

TEST(PhysicsWorld, TriggersReportEnterStayExitAndDoNotPush) {
    PhysicsFixture f;
    ColliderDef zone = ColliderDef::box({4, 2, 4});
    zone.isTrigger = true;
    engine::Object& gate = f.addStatic("Gate", zone, {0, 5, 0});
    auto& gateRec = gate.addComponent<Recorder>();
    auto& rb = f.addBody("Ball", ColliderDef::sphere(0.25f), {0, 10, 0});
    auto& ballRec = rb.object().addComponent<Recorder>();
    f.step(100);  // falls through, no ground
    // The zone spans y = 4 to 6 and the ball drops from 10 to below -9 in two seconds, so it
    // passes right through and the exit is reported too.
    EXPECT_EQ(gateRec.triggers, (std::vector<std::string>{"enter:Ball", "stay:Ball", "exit:Ball"}));
    EXPECT_EQ(ballRec.triggers, (std::vector<std::string>{"enter:Gate", "stay:Gate", "exit:Gate"}));
    EXPECT_TRUE(ballRec.enters.empty());
    EXPECT_NEAR(rb.velocity().y, -9.81f * 2.0f, 0.2f);  // free fall, untouched
    // The ray reaches down to y = 4 and would meet the zone's top after 14 m, so the miss comes
    // from skipping triggers and not from range.
    EXPECT_FALSE(f.world().raycast({0, 20, 0}, {0, -1, 0}, 16)) << "casts skip triggers unless asked";
    CastQuery q;
    q.origin = {0, 20, 0};
    q.maxDistance = 16;
    q.hitTriggers = true;
    EXPECT_EQ(f.world().raycast(q)->object, &gate);
}

// A trigger riding on a body (a sensor) meets static triggers it passes through, both ways;
// two static triggers that overlap never meet.
TEST(PhysicsWorld, ABodysTriggerMeetsStaticTriggersButStaticOnesNeverMeet) {
    PhysicsFixture f;
    ColliderDef zone = ColliderDef::box({4, 2, 4});
    zone.isTrigger = true;
    engine::Object& gate = f.addStatic("Gate", zone, {0, 5, 0});
    auto& gateRec = gate.addComponent<Recorder>();
    f.addStatic("Overlap", zone, {1, 5, 0});
    auto& rb = f.addBody("Ball", ColliderDef::sphere(0.25f), {0, 10, 0});
    // The sensor sits at the ball's centre as its child. It takes part as a trigger of a moving
    // body although it has no RigidBody of its own.
    engine::Object& sensor = f.scene().createObject("Sensor", &rb.object());
    ColliderDef tip = ColliderDef::sphere(0.1f);
    tip.isTrigger = true;
    sensor.addComponent<Collider>(tip);
    auto& sensorRec = sensor.addComponent<Recorder>();
    f.step(100);
    // Looks for entries without regard to order, because the ball and its sensor overlap the gate
    // together and their stays may alternate.
    auto has = [](const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); };
    for (const char* what : {"enter:Sensor", "exit:Sensor", "enter:Ball"}) EXPECT_TRUE(has(gateRec.triggers, what)) << what;
    EXPECT_FALSE(has(gateRec.triggers, "enter:Overlap"));
    for (const char* what : {"enter:Gate", "exit:Gate", "enter:Overlap"}) EXPECT_TRUE(has(sensorRec.triggers, what)) << what;
    EXPECT_NEAR(rb.velocity().y, -9.81f * 2.0f, 0.2f);  // neither trigger pushes
}

TEST(PhysicsWorld, BadDataIsRefusedWithALogLineAndNeverPoisonsTheWorld) {
    PhysicsFixture f;
    LogCatcher logs;
    f.addGround();
    auto& good = f.addBody("Good", ColliderDef::sphere(0.5f), {0, 3, 0});
    auto& nanBody = f.addBody("NanBody", ColliderDef::sphere(0.5f), {4, 3, 0});
    nanBody.object().transform().setPosition({NAN, 3, 0});  // refused by the transform, keeps (4, 3, 0)
    auto& massless = f.addBody("Massless", ColliderDef::sphere(0.5f), {2, 3, 0}, 0.0f);
    auto degenerate = std::make_shared<TriangleMesh>();
    degenerate->vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};  // collinear: no area
    degenerate->indices = {0, 1, 2};
    f.addStatic("FlatMesh", ColliderDef::triangleMesh(degenerate), {0, 5, 0});
    auto badIndex = std::make_shared<TriangleMesh>(*quadMesh(1));
    badIndex->indices[4] = 99;
    f.addStatic("BadIndexMesh", ColliderDef::triangleMesh(badIndex), {0, 6, 0});
    f.addStatic("NegativeBox", ColliderDef::box({-1, 1, 1}), {0, 7, 0});
    f.step();
    EXPECT_TRUE(good.hasBody());
    EXPECT_TRUE(nanBody.hasBody());
    EXPECT_FALSE(massless.hasBody());
    // The ground, Good and NanBody. The massless body and the three bad colliders add nothing to
    // the world.
    EXPECT_EQ(f.world().collisionObjectCount(), 3);
    for (const char* what : {"NanBody", "Massless", "FlatMesh", "BadIndexMesh", "NegativeBox"}) {
        EXPECT_TRUE(logs.has(what)) << what;
    }
    // Each of these values has to be dropped before it reaches the simulation. The ball then lands
    // at y = 0.5 as if nothing had been written.
    good.addForce({NAN, 0, 0});
    good.setVelocity({0, INFINITY, 0});
    good.object().transform().setPosition({NAN, 0, 0});  // a script writing garbage into a body's pose
    // A cast with a non-finite origin or a zero direction reports a miss.
    EXPECT_FALSE(f.world().raycast({0, NAN, 0}, {0, -1, 0}, 10));
    EXPECT_FALSE(f.world().raycast({0, 1, 0}, {0, 0, 0}, 10));
    f.step(150);
    glm::vec3 p = good.object().transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(nanBody.object().transform().position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(nanBody.object().transform().position().y, 0.5f, 0.02f);
    EXPECT_GE(logs.lines.size(), 9u);
}

TEST(PhysicsWorld, ForcesImpulsesDragGravitySwitchAndKinematicPush) {
    PhysicsFixture f;
    auto& a = f.addBody("A", ColliderDef::box({1, 1, 1}), {0, 0, 0}, 2.0f);
    a.useGravity = false;
    auto& b = f.addBody("B", ColliderDef::box({1, 1, 1}), {10, 0, 0}, 4.0f);
    b.useGravity = false;
    b.drag = 1.0f;
    // Gravity and drag are set before this first step, and the pushes come only after it.
    f.step();
    for (int i = 0; i < 50; ++i) {
        // A force lasts for one step, so it is given again each time. 4 N on 2 kg for 50 steps of
        // 0.02 s makes 2 m/s.
        a.addForce({4, 0, 0});  // 2 m/s^2 on 2 kg
        f.step();
    }
    EXPECT_NEAR(a.velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(a.velocity().y, 0.0f, 1e-6f);
    b.addForce({0, 0, 8}, ForceMode::Impulse);
    // An impulse changes the velocity at once, without a step: 8 / 4 kg = 2 m/s.
    EXPECT_NEAR(b.velocity().z, 2.0f, 1e-5f);
    f.step(50);  // drag 1/s: (1 - 0.02)^50 of the speed is left
    EXPECT_NEAR(b.velocity().z, 2.0f * std::pow(0.98f, 50.0f), 1e-3f);
    // An impulse off the centre adds spin as well as the same push.
    b.setVelocity({});
    b.addForceAtPosition({0, 0, 10}, b.worldCenterOfMass() + glm::vec3(0, 0.5f, 0), ForceMode::Impulse);
    EXPECT_GT(std::abs(b.angularVelocity().x), 0.1f);
    // The push itself is 10 / 4 kg = 2.5 m/s wherever it is applied. The 0.5 m arm along y only
    // adds the spin about x.
    EXPECT_NEAR(b.velocity().z, 2.5f, 1e-4f);

    // A kinematic pusher moved by its transform shoves a resting crate.
    PhysicsFixture k;
    k.addGround();
    auto& crate = k.addBody("Crate", ColliderDef::box({1, 1, 1}), {0, 0.5f, 0}, 1.0f);
    auto& pusher = k.addBody("Pusher", ColliderDef::box({1, 2, 3}), {-3, 1.0f, 0}, 1.0f);
    pusher.isKinematic = true;
    k.step(10);
    for (int i = 0; i < 100; ++i) {
        pusher.object().transform().translate({0.05f, 0, 0}, true);  // 2.5 m/s
        k.step();
    }
    // 100 moves of 0.05 m take the pusher from -3 to exactly 2: the crate's resistance must not
    // slow a kinematic body.
    EXPECT_NEAR(pusher.object().transform().position().x, 2.0f, 1e-4f);
    EXPECT_GT(crate.object().transform().position().x, 2.2f);
}

TEST(PhysicsWorld, ALowCentreOfMassRightsATiltedPost) {
    struct Case {
        glm::vec3 centerOfMass;
        bool upright;
    };
    // The post is 0.6 m wide and 2 m tall. With its mass at the centre it tips over beyond
    // atan(0.3 / 1) = 17 degrees; with the mass 0.1 m above the base, only beyond atan(0.3 / 0.1)
    // = 72. The starting lean of 35 degrees lies between, so one post rights itself and the other
    // falls.
    for (Case c : {Case{{0, -0.9f, 0}, true}, Case{{0, 0, 0}, false}}) {
        PhysicsFixture f;
        f.addGround();
        engine::Object& post = f.scene().createObject("Post");
        post.transform().setPosition({0, 1.2f, 0});
        post.transform().setEulerAngles({0, 0, 35});
        post.addComponent<Collider>(ColliderDef::box({0.6f, 2, 0.6f}));
        auto& rb = post.addComponent<RigidBody>();
        rb.mass = 10;
        rb.centerOfMass = c.centerOfMass;
        f.step();
        // centerOfMass is given in the object's own space, so it has to turn and move with the
        // tilted post.
        glm::vec3 expected = post.transform().transformPoint(c.centerOfMass);
        EXPECT_NEAR(glm::length(rb.worldCenterOfMass() - expected), 0.0f, 1e-4f);
        f.step(300);
        // An up.y above 0.99 means leaning less than about 8 degrees.
        EXPECT_EQ(post.transform().up().y > 0.99f, c.upright) << c.centerOfMass.y;
    }
}

TEST(PhysicsWorld, SleepingBodiesWakeOnForceAndSphereCastsStopShort) {
    PhysicsFixture f;
    f.addGround();
    auto& rb = f.addBody("Box", ColliderDef::box({1, 1, 1}), {0, 0.5f, 0});
    f.step(200);
    EXPECT_TRUE(rb.isSleeping());
    rb.addForce({0, 500, 0});
    // Checked before any step: adding the force must itself wake the body, or the push could be
    // lost on a sleeping one.
    EXPECT_FALSE(rb.isSleeping());
    f.step();
    // 500 N on 1 kg for 0.02 s, less gravity, gives about 9.8 m/s.
    EXPECT_GT(rb.velocity().y, 1.0f);

    f.addStatic("Wall", ColliderDef::box({2, 10, 10}), {20, 5, 0});
    CastQuery q;
    q.origin = {10, 2, 0};
    q.direction = {1, 0, 0};
    q.maxDistance = 50;
    auto hit = f.world().sphereCast(q, 1.0f);
    ASSERT_TRUE(hit);
    // The distance is how far the sphere's centre travels, from x = 10 to 18, while the hit point
    // lies on the wall itself.
    EXPECT_NEAR(hit->distance, 8.0f, 1e-2f);  // wall face at x = 19, minus the radius
    EXPECT_NEAR(hit->point.x, 19.0f, 1e-2f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    // The box is right under this cast, so only the ignore entry lets it reach the ground.
    q.ignore = &rb.object();
    q.origin = {0, 5, 0};
    q.direction = {0, -1, 0};
    EXPECT_EQ(f.world().sphereCast(q, 0.2f)->object->name(), "Ground");
}

TEST(PhysicsWorld, CompoundPartsDisabledAndDestroyedBodiesAndKinematicTriggers) {
    PhysicsFixture f;
    f.addGround();
    // A body whose second box sits on a child object: rays name the collider they hit.
    auto& rb = f.addBody("Truck", ColliderDef::box({2, 1, 2}), {0, 0.5f, 0}, 100.0f);
    engine::Object& cab = f.scene().createObject("Cab", &rb.object());
    cab.transform().setLocalPosition({0, 1.0f, 0});
    auto& cabBox = cab.addComponent<Collider>(ColliderDef::box({1, 1, 1}));
    f.step(20);
    auto top = f.world().raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->object, &rb.object()) << "a compound part reports its body's object";
    EXPECT_EQ(top->collider, &cabBox);
    // The cab's centre is at 0.5 + 1.0 = 1.5 and its half height is 0.5, so its top is at 2.
    EXPECT_NEAR(top->point.y, 2.0f, 0.02f);

    // Disabling the body's component removes it; enabling brings it back where it was.
    int withTruck = f.world().collisionObjectCount();
    rb.object().setActive(false);
    f.step();
    // The count falls by one although two colliders go: the truck and its cab are a single
    // collision object.
    EXPECT_EQ(f.world().collisionObjectCount(), withTruck - 1);
    EXPECT_EQ(f.world().raycast({0, 10, 0}, {0, -1, 0}, 20)->object->name(), "Ground");
    rb.object().setActive(true);
    f.step();
    EXPECT_EQ(f.world().raycast({0, 10, 0}, {0, -1, 0}, 20)->object, &rb.object());
    // Destroyed: gone at the end of the frame, nothing dangles.
    rb.object().destroy();
    // The steps run full frames, so the destroyed object is gone before the world is asked about
    // it.
    f.step(2);
    EXPECT_EQ(f.world().collisionObjectCount(), withTruck - 1);
    EXPECT_EQ(f.world().raycast({0, 10, 0}, {0, -1, 0}, 20)->object->name(), "Ground");

    // A rigid body component removed on its own leaves its collider behind as static scenery.
    auto& loose = f.addBody("Loose", ColliderDef::box({1, 1, 1}), {-10, 5, 0});
    f.step(5);
    f.scene().destroy(loose);
    f.step(100);
    // The box falls only about 0.05 m in the first five steps. Had it stayed dynamic, the next two
    // seconds would have dropped it to the ground.
    EXPECT_NEAR(f.scene().find("Loose")->transform().position().y, 5.0f, 0.5f);
    EXPECT_EQ(f.world().raycast({-10, 10, 0}, {0, -1, 0}, 20)->object->name(), "Loose");

    // A collider without a body that a script moves is found, and landed on, where it went.
    engine::Object& shelf = f.addStatic("Shelf", ColliderDef::box({2, 0.2f, 2}), {30, 3, 0});
    // This step puts the shelf into the world at its old place, so the move that follows is a real
    // change of position.
    f.step();
    shelf.transform().setPosition({40, 3, 0});
    auto& box = f.addBody("Parcel", ColliderDef::box({0.5f, 0.5f, 0.5f}), {40, 6, 0});
    f.step(100);
    // The ray stops at y = 2, above the ground, so anything it hit here would be the shelf left at
    // its old place.
    EXPECT_FALSE(f.world().raycast({30, 10, 0}, {0, -1, 0}, 8));
    // The shelf's top is at 3.1, and half the parcel's height brings its centre to 3.35.
    EXPECT_NEAR(box.object().transform().position().y, 3.35f, 0.03f);

    // A kinematic body driven through a static trigger is seen by it.
    ColliderDef zone = ColliderDef::box({2, 2, 2});
    zone.isTrigger = true;
    engine::Object& gate = f.addStatic("Gate", zone, {10, 1, 0});
    auto& gateRec = gate.addComponent<Recorder>();
    auto& mover = f.addBody("Mover", ColliderDef::box({1, 1, 1}), {5, 1, 0});
    mover.isKinematic = true;
    // 100 moves of 0.1 m carry the mover from x = 5 to 15. The zone spans 9 to 11, so with the
    // mover's half width they overlap from about 8.5 to 11.5 and the exit falls within the run.
    for (int i = 0; i < 100; ++i) {
        mover.object().transform().translate({0.1f, 0, 0}, true);
        f.step();
    }
    EXPECT_EQ(gateRec.triggers, (std::vector<std::string>{"enter:Mover", "stay:Mover", "exit:Mover"}));
}
