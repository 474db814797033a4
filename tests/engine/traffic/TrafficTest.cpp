/*
 * Tests the lane graph, the driving AI and the car spawner, mostly by running them together in the
 * engine loop. The geometry tests ask a LaneGraph directly and compare with worked or brute-force
 * answers. In the driving tests TrafficManager spawns a registered car asset around a target
 * object; each frame the AI hands steer, brake and throttle to TestCar, whose speed and position
 * feed the AI's next decision. The junction tests also set the manager's clock, which decides the
 * signal phase.
 */
#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/base/Quat.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/LaneGraph.h"
#include "engine/traffic/TrafficAI.h"
#include "engine/traffic/TrafficManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>

namespace {

using namespace engine;
using traffic::LaneGraph;
using traffic::TrafficAI;
using traffic::TrafficManager;

// A kinematic bicycle model driven by the AI's outputs: enough car to check the driving brain.
class TestCar : public Component {
public:
    // The last outputs received from the AI are kept here, and each fixed step uses whatever came
    // last. Only speed is the car's own state.
    float speed = 0.0f, steer = 0.0f, brake = 0.0f, throttle = 0.0f;
    int farCalls = 0, nearCalls = 0;
    // Needs a TrafficAI already on the same object. The callbacks capture this car, so the AI must
    // not call them after the car is gone.
    void onCreate() override {
        auto* ai = object().getComponent<TrafficAI>();
        ai->onAIUpdate.push_back([this](float s, float b, float t, bool, float) {
            steer = s;
            brake = b;
            throttle = t;
        });
        ai->updateCarSpeed = [this] { return speed; };
        ai->onCloserRange = [this] { ++nearCalls; };
        ai->onFarRange = [this] { ++farCalls; };
    }
    // A car that is switched on again starts from a standstill, not with the speed it had before.
    void onEnable() override { speed = 0.0f; }
    void onFixedUpdate() override {
        float dt = engine().time().fixedDeltaTime();
        // Full throttle gains 4 m/s each second and full brake takes 8, so one 0.02 s step at full
        // throttle adds 0.08 m/s. The clamp at zero keeps braking from turning into reversing.
        speed = std::max(0.0f, speed + (throttle * 4.0f - brake * 8.0f) * dt);
        // Steer 1 means wheels at 35 degrees. At 10 m/s that gives 10 * 0.70 / 2.6, about 2.7
        // rad/s, a circle of roughly 3.7 m radius.
        float yawRate = speed * std::tan(steer * 35.0f * mathf::kDeg2Rad) / 2.6f;  // wheelbase 2.6 m
        // The turn comes before the move, so the step already goes along the new heading.
        transform().rotate({0.0f, yawRate * mathf::kRad2Deg * dt, 0.0f}, true);
        transform().translate(transform().forward() * speed * dt, true);
    }
};

// A 200 x 120 m loop, driven clockwise seen from above, corners cut at 45 degrees.
std::shared_ptr<LaneGraph> loop(float limit) {
    auto g = std::make_shared<LaneGraph>();
    std::vector<glm::vec3> pts = {{0, 0, 0}, {0, 0, 100}, {20, 0, 120}, {180, 0, 120}, {200, 0, 100}, {200, 0, 20}, {180, 0, 0}, {20, 0, -20}, {0, 0, -20}, {0, 0, -0.5f}};
    // The first lane takes points 0 to 5 and the second starts again at point 5, so they meet
    // without a gap. The second ends half a metre short of where the first begins.
    int a = g->addLane({pts.begin(), pts.begin() + 6}, limit);
    int b = g->addLane({pts.begin() + 5, pts.end()}, limit);
    // Linked both ways, the two lanes never run out, so a car can circle for as long as a test
    // lasts.
    g->connect(a, b);
    g->connect(b, a);
    return g;
}

struct TrafficFixture : testing::Test {
    Engine eng;
    Scene* scene = nullptr;
    void SetUp() override {
        eng.scenes().add("t", [](Scene&) {});
        eng.scenes().load("t");
        scene = eng.scene();
        // Only registers how to build the car; the manager asks for it by this name when it
        // spawns. TrafficAI is added before TestCar, which looks it up in onCreate.
        eng.assets().add("traffic/Test", [](Scene& s) -> Object& {
            Object& o = s.createObject("TrafficCar");
            o.addComponent<TrafficAI>();
            o.addComponent<TestCar>();
            return o;
        });
    }
    // Steps 50 frames of 0.02 s for each second, so run(0.1) is five frames. A part of a frame is
    // dropped.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) eng.frame(0.02);
    }
};

TEST(LaneGraph, ProjectsMeasuresAndRefusesBadLanes) {
    LaneGraph g;
    int a = g.addLane({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 10.0f);
    EXPECT_EQ(g.length(a), 20.0f);
    // The legs are 10 m each, so 15 m along is 5 m into the second one, which runs towards +x.
    EXPECT_EQ(g.pointAt(a, 15.0f), glm::vec3(5, 0, 10));
    traffic::LaneLocation loc = g.project(a, {1.5f, 0, 4});
    EXPECT_NEAR(loc.distance, 4.0f, 1e-5f);
    EXPECT_NEAR(loc.offset, 1.5f, 1e-5f) << "right of the lane is positive";
    // Refused with -1: a single point, two equal points that give no direction, and a coordinate
    // that is not a number.
    EXPECT_EQ(g.addLane({{1, 0, 1}}), -1);
    EXPECT_EQ(g.addLane({{1, 0, 1}, {1, 0, 1}}), -1);
    EXPECT_EQ(g.addLane({{0, 0, 0}, {std::nanf(""), 0, 0}}), -1);
    // Both new lanes start exactly where the first one ends, so distance cannot tell them apart.
    // Only the direction can: one turns straight back, the other goes on towards +x.
    int back = g.addLane({{10, 0, 10}, {0, 0, 10}, {0, 0, 0}});
    int on = g.addLane({{10, 0, 10}, {30, 0, 10}});
    g.connectJunctions(1.0f);
    EXPECT_EQ(g.lane(a).next, (std::vector<int>{on})) << "joins the lane ahead, not its own way back";
    EXPECT_EQ(g.nearest({0.5f, 0, 5}, 3.0f, {0, 0, 1}).lane, a);
    EXPECT_EQ(g.nearest({0.5f, 0, 5}, 3.0f, {0, 0, -1}).lane, back) << "heading picks the direction";
}

// The grid behind nearest() must find exactly what projecting on every lane finds: long diagonal
// segments over many cells, lanes on both sides of the origin, radii from under a cell to many.
TEST(LaneGraph, NearestAgreesWithProjectingOnEveryLane) {
    LaneGraph g;
    std::uint32_t rng = 7;
    // A small generator with a fixed seed, so a failing query comes up again on the next run. The
    // upper 24 bits are scaled into the range from lo to hi.
    auto next = [&rng](float lo, float hi) {
        rng = rng * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(rng >> 8) / static_cast<float>(1u << 24);
    };
    for (int l = 0; l < 40; ++l) {
        std::vector<glm::vec3> pts{{next(-400, 400), 0, next(-400, 400)}};
        // Two to seven more points after the first, so a lane has three to eight.
        const int n = 2 + static_cast<int>(next(0, 6));
        for (int i = 0; i < n; ++i) pts.push_back(pts.back() + glm::vec3(next(-150, 150), 0, next(-150, 150)));
        g.addLane(pts);
    }
    // The reference answer: among lanes within maxDistance, the lowest sum of offset and heading
    // penalty wins. The penalty is 0 along the heading, maxDistance across it and twice that
    // against it. With a radius of 100, an opposing lane 10 m away scores 210 and loses to an
    // aligned one 90 m away. On a tie the lower lane number stays, and with no lane in range the
    // result is an empty location.
    auto bruteForce = [&g](const glm::vec3& p, float maxDistance, const glm::vec3& heading) {
        traffic::LaneLocation best;
        float bestScore = 1e30f;
        for (int i = 0; i < g.size(); ++i) {
            traffic::LaneLocation loc = g.project(i, p);
            // The limit applies to the offset alone; a bad heading makes a lane less likely to win
            // but never puts it out of range.
            if (std::fabs(loc.offset) > maxDistance) continue;
            float score = std::fabs(loc.offset);
            if (heading != glm::vec3(0.0f)) score += (1.0f - glm::dot(heading, g.directionAt(i, loc.distance))) * maxDistance;
            if (score < bestScore) {
                bestScore = score;
                best = loc;
            }
        }
        return best;
    };
    int found = 0;
    for (int q = 0; q < 2000; ++q) {
        const glm::vec3 p(next(-600, 600), 0, next(-600, 600));
        const float radius = next(5, 200);
        const float yaw = next(0, 6.2832f);
        // Every third query has a zero heading, which means no preference, so both ways of scoring
        // are covered.
        const glm::vec3 heading = q % 3 == 0 ? glm::vec3(0.0f) : glm::vec3(std::sin(yaw), 0, std::cos(yaw));
        const traffic::LaneLocation want = bruteForce(p, radius, heading);
        const traffic::LaneLocation got = g.nearest(p, radius, heading);
        ASSERT_EQ(got.lane, want.lane) << "query " << q << " at " << p.x << "," << p.z << " r " << radius;
        ASSERT_EQ(got.distance, want.distance) << "query " << q;
        ASSERT_EQ(got.offset, want.offset) << "query " << q;
        found += want ? 1 : 0;
    }
    EXPECT_GT(found, 500) << "the queries must mostly hit a lane to show anything";
    EXPECT_LT(found, 2000) << "and sometimes miss";
}

TEST_F(TrafficFixture, CarFollowsTheLoopWithinItsLaneAndLimit) {
    auto lanes = loop(12.0f);
    Object& mgrObj = scene->createObject("Traffic");
    auto& mgr = mgrObj.addComponent<TrafficManager>();
    mgr.lanes = lanes;
    mgr.carAssets = {"traffic/Test"};
    mgr.carCount = 1;
    // Wide open distances let the car spawn anywhere on the loop and stay for the whole drive; the
    // pointer taken below relies on that.
    mgr.spawnMinDistance = 0.0f;
    mgr.spawnMaxDistance = 1e4f;
    mgr.despawnDistance = 1e5f;
    mgr.behindDistance = 1e5f;
    Object& player = scene->createObject("Player");
    // 380 m beyond the far side of the loop, so the target is never an obstacle.
    player.transform().setPosition({100, 0, 500});
    mgr.target = player.handle();
    run(0.1);
    ASSERT_EQ(mgr.cars().size(), 1u);
    TrafficAI* ai = mgr.cars()[0].get();
    auto* car = ai->object().getComponent<TestCar>();
    float worstOffset = 0.0f, topSpeed = 0.0f;
    double travelled = 0.0;
    glm::vec3 last = car->transform().position();
    for (int i = 0; i < 90 * 50; ++i) {
        eng.frame(0.02);
        glm::vec3 p = car->transform().position();
        travelled += glm::distance(p, last);
        last = p;
        // The first five seconds are left out, while the car settles on its line. The offset is
        // taken from the lane the AI says it is on, so it stays right across the change from one
        // lane to the other.
        if (i > 250) worstOffset = std::max(worstOffset, std::fabs(lanes->project(ai->location().lane, p).offset));
        topSpeed = std::max(topSpeed, car->speed);
    }
    EXPECT_LT(worstOffset, 2.5f) << "stays in its lane through every bend";
    EXPECT_LE(topSpeed, 12.6f) << "keeps to the lane's limit";
    EXPECT_GT(travelled, 900.0) << "averages over 10 m/s on a 12 m/s loop with four bends";
}

TEST_F(TrafficFixture, SpawnerKeepsItsCountAndReportsTheNearRange) {
    auto lanes = loop(LaneGraph::kNoLimit + 1.0f);
    Object& mgrObj = scene->createObject("Traffic");
    auto& mgr = mgrObj.addComponent<TrafficManager>();
    mgr.lanes = lanes;
    mgr.carAssets = {"traffic/Test", "traffic/Missing"};
    mgr.carCount = 4;
    mgr.minSpacing = 20.0f;
    mgr.spawnMinDistance = 30.0f;
    mgr.spawnMaxDistance = 400.0f;
    mgr.nearRange = 20.0f;
    Object& player = scene->createObject("Player");
    player.transform().setPosition({100, 0, 60});
    mgr.target = player.handle();
    run(1.0);
    EXPECT_EQ(mgr.cars().size(), 1u) << "a missing asset stops spawning with a log line, no crash";

    // Only the asset list changes here, and spawning goes on from one car to four.
    mgr.carAssets = {"traffic/Test"};
    run(1.0);
    ASSERT_EQ(mgr.cars().size(), 4u);
    for (const auto& h : mgr.cars()) {
        EXPECT_GE(glm::distance(h->transform().position(), player.transform().position()), 30.0f - 0.01f);
    }
    // The player parks on the lane in front of one car: it enters the near range and stops behind.
    TrafficAI* first = mgr.cars()[0].get();
    // 25 m ahead is outside the near range of 20 m, so the car has to drive up before the range is
    // reported.
    glm::vec3 p = first->transform().position() + first->transform().forward() * 25.0f;
    player.transform().setPosition(p);
    player.transform().setRotation(first->transform().rotation());
    run(8.0);
    auto* car = first->object().getComponent<TestCar>();
    EXPECT_GE(car->nearCalls, 1);
    EXPECT_LT(car->speed, 0.5f) << "waits behind the stopped player";
    EXPECT_GT(glm::distance(first->transform().position(), p), 4.0f) << "without running into it";
    player.transform().setPosition({100, 0, 5000});
    run(0.5);
    EXPECT_GE(car->farCalls, 1);
    mgrObj.setActive(false);  // the traffic container off: no car runs
    run(0.5);
    EXPECT_FALSE(first->isActiveAndEnabled());
}

// A straight road into a crossing at z = 100 and on out of it; a second road across it.
struct Crossing {
    std::shared_ptr<LaneGraph> lanes = std::make_shared<LaneGraph>();
    int in = -1, out = -1, across = -1;
    // The road in stops 6 m before the centre and the road out starts 6 m after it, matching the
    // junction's radius; connect bridges the 12 m between. The road across leads nowhere and only
    // serves as the second approach.
    explicit Crossing(bool signalled) {
        in = lanes->addLane({{0, 0, 0}, {0, 0, 94}}, 12.0f);
        out = lanes->addLane({{0, 0, 106}, {0, 0, 300}}, 12.0f);
        across = lanes->addLane({{-100, 0, 100}, {-6, 0, 100}}, 12.0f);
        lanes->connect(in, out);
        lanes->addJunction({0, 0, 100}, 6.0f, {in, across}, signalled);
    }
};

// The pointers are null until start() has run, so each test calls it before anything else, z()
// included.
struct JunctionFixture : TrafficFixture {
    TrafficManager* mgr = nullptr;
    Object* player = nullptr;
    TrafficAI* ai = nullptr;
    TestCar* car = nullptr;
    // Spawns exactly one car and keeps it. The blocked callback turns down every place except x =
    // 0 with z from 50 to 56, which leaves 38 to 44 m to the end of the road in at 94.
    void start(const Crossing& x) {
        Object& mgrObj = scene->createObject("Traffic");
        mgr = &mgrObj.addComponent<TrafficManager>();
        mgr->lanes = x.lanes;
        mgr->carAssets = {"traffic/Test"};
        mgr->carCount = 1;
        mgr->spawnMinDistance = 0.0f;
        mgr->spawnMaxDistance = 1e4f;
        mgr->despawnDistance = 1e5f;
        mgr->behindDistance = 1e5f;
        // The one car starts 40 m before the line, on the road in.
        mgr->blocked = [](const glm::vec3& p, float) { return p.z > 56.0f || p.z < 50.0f || p.x != 0.0f; };
        player = &scene->createObject("Player");
        player->transform().setPosition({500, 0, 500});
        mgr->target = player->handle();
        run(0.1);
        ASSERT_EQ(mgr->cars().size(), 1u);
        ai = mgr->cars()[0].get();
        car = ai->object().getComponent<TestCar>();
    }
    float z() const { return ai->transform().position().z; }
};

TEST(TrafficSignals, PhasesTakeTurnsWithAmberAndAllRedBetween) {
    Crossing x(true);
    TrafficManager m;
    m.lanes = x.lanes;
    EXPECT_EQ(x.lanes->lane(x.in).signalGroup, 0);
    EXPECT_EQ(x.lanes->lane(x.across).signalGroup, 1) << "the road across goes in the other phase";
    EXPECT_EQ(m.signalFor(x.out), traffic::Signal::None) << "a lane that meets no junction";
    // Junction 0's cycle: 14 s green, 3 s amber, 2 s red for phase 0, then the same for phase 1.
    struct At {
        double t;
        traffic::Signal first, second;
    };
    using S = traffic::Signal;
    // One phase lasts 14 + 3 + 2 = 19 s and the whole cycle 38 s. So 33.5 is 14.5 s into the
    // second phase, its amber, and 38.1 wraps round to 0.1, green for the first again.
    for (const At& a : {At{0.0, S::Green, S::Red}, At{13.9, S::Green, S::Red}, At{14.1, S::Amber, S::Red},
                        At{17.5, S::Red, S::Red}, At{19.1, S::Red, S::Green}, At{33.5, S::Red, S::Amber},
                        At{37.5, S::Red, S::Red}, At{38.1, S::Green, S::Red}}) {
        m.setClock(a.t);
        EXPECT_EQ(m.signalFor(x.in), a.first) << a.t;
        EXPECT_EQ(m.signalFor(x.across), a.second) << a.t;
    }
}

TEST_F(JunctionFixture, CarStopsAtTheRedLineAndGoesAtGreen) {
    Crossing x(true);
    start(x);
    mgr->setClock(17.0);  // amber for the road in, red from 2 s on, green again at 38 s
    // Brings the clock to 29 s, when the road across has its green, so the car has had time to
    // arrive and must still be waiting.
    run(12.0);
    EXPECT_LT(car->speed, 0.3f) << "waits at red";
    EXPECT_TRUE(ai->waitingAtLine());
    EXPECT_GT(z(), 94.0f - 3.0f - 2.0f) << "close up to the line";
    EXPECT_LT(z(), 94.0f) << "not over it";
    EXPECT_EQ(mgr->signalFor(x.in), traffic::Signal::Red);
    // Now the clock reaches 45 s. Green came at 38, which leaves seven seconds to pull away and
    // pass z = 120.
    run(16.0);
    EXPECT_GT(z(), 120.0f) << "through the crossing once green";
    EXPECT_EQ(ai->location().lane, x.out);
}

TEST_F(JunctionFixture, CarGivesWayToWhatIsCrossingAJunctionWithoutLights) {
    Crossing x(false);
    start(x);
    player->transform().setPosition({2.0f, 0.0f, 100.0f});  // standing in the crossing, beside the path
    run(15.0);
    EXPECT_LT(car->speed, 0.3f);
    EXPECT_TRUE(ai->waitingAtLine());
    EXPECT_LT(z(), 94.0f);
    // The wait counts only part of the 15 s, since the car first has to drive up to the line.
    EXPECT_GT(ai->stuckTime(), 5.0f);
    player->transform().setPosition({500, 0, 500});
    run(8.0);
    EXPECT_GT(z(), 110.0f) << "goes once the crossing is clear";
    EXPECT_FLOAT_EQ(ai->stuckTime(), 0.0f);
}

TEST_F(TrafficFixture, CarOvertakesOnALaneAlongsideAndSignalsIt) {
    auto lanes = std::make_shared<LaneGraph>();
    const int slow = lanes->addLane({{0, 0, 0}, {0, 0, 400}}, 12.0f);
    // Facing +z, right is +x, so the lane at x = -3.5 lies to the left and the car has to signal
    // left to reach it.
    const int fast = lanes->addLane({{-3.5f, 0, 0}, {-3.5f, 0, 400}}, 12.0f);
    lanes->setSide(slow, fast);
    Object& mgrObj = scene->createObject("Traffic");
    auto& mgr = mgrObj.addComponent<TrafficManager>();
    mgr.lanes = lanes;
    mgr.carAssets = {"traffic/Test"};
    mgr.carCount = 1;
    mgr.spawnMinDistance = 0.0f;
    mgr.spawnMaxDistance = 1e4f;
    mgr.despawnDistance = 1e5f;
    // Allows only the slow lane up to z = 12, so the car starts at least 48 m behind the parked
    // one, with room to change lanes.
    mgr.blocked = [](const glm::vec3& p, float) { return p.x != 0.0f || p.z > 12.0f; };
    Object& player = scene->createObject("Player");  // a parked car 60 m up the slow lane
    player.transform().setPosition({0, 0, 60});
    mgr.target = player.handle();
    run(0.1);
    ASSERT_EQ(mgr.cars().size(), 1u);
    TrafficAI* ai = mgr.cars()[0].get();
    bool signalledLeft = false;
    // The indicator may be off again by the end, so this remembers whether it was ever on.
    ai->onTurnLeft.push_back([&](bool on) { signalledLeft = signalledLeft || on; });
    float closest = 1e9f;
    for (int i = 0; i < 20 * 50; ++i) {
        eng.frame(0.02);
        // Taken on every frame, because the end position alone would not show a brush in passing.
        // The lanes are 3.5 m apart, so a clean pass stays above the 2.5 m checked below.
        closest = std::min(closest, glm::distance(ai->transform().position(), player.transform().position()));
    }
    EXPECT_GT(ai->transform().position().z, 120.0f) << "past the parked car";
    EXPECT_EQ(ai->location().lane, fast);
    EXPECT_TRUE(signalledLeft);
    EXPECT_GT(closest, 2.5f) << "without touching it";
}

}  // namespace
