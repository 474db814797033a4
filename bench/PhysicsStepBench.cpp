// Physics step cost on a city-sized ground: a 3400 x 3400 m static mesh of ~100k triangles, the
// player's ray-cast car driving a slalom and 20 other car bodies (two-box compounds), either
// resting (they fall asleep) or kept sliding, optionally among 5000 static props. Reports
// microseconds per step: mean, median, p99.
#include "content/TestCar.h"
#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace engine::physics;

// Builds a square grid centred on the origin, 225 x 225 vertices about 15.2 m apart, stored row by
// row along z. Neighbouring quads share their vertices through the index list.
std::shared_ptr<TriangleMesh> cityGround() {
    constexpr int kCells = 224;  // 224^2 quads = 100,352 triangles
    constexpr float kSize = 3400.0f;
    auto m = std::make_shared<TriangleMesh>();
    const float step = kSize / kCells;
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            float px = x * step - kSize * 0.5f, pz = z * step - kSize * 0.5f;
            // Gentle swells, flat near the middle where the cars are.
            float r = std::sqrt(px * px + pz * pz);
            float h = r < 300.0f ? 0.0f : 2.0f * std::sin(px * 0.01f) * std::cos(pz * 0.013f);
            m->vertices.push_back({px, h, pz});
            m->uvs.push_back({static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
        }
    }
    auto idx = [](int x, int z) { return static_cast<std::uint32_t>(z * (kCells + 1) + x); };
    for (int z = 0; z < kCells; ++z) {
        for (int x = 0; x < kCells; ++x) {
            // Both triangles of a quad are wound so that their normals point up: for the first,
            // the edge along +z crossed with the edge along +x gives +y. Keep this order if the
            // split changes.
            m->indices.insert(m->indices.end(), {idx(x, z), idx(x, z + 1), idx(x + 1, z), idx(x + 1, z), idx(x, z + 1), idx(x + 1, z + 1)});
        }
    }
    return m;
}

// Builds the scene, lets it settle, then times single physics steps while the car drives.
// keepAwake forbids the traffic to sleep and keeps pushing it; traffic and props set how many
// extra bodies and static boxes there are.
void stepBench(benchmark::State& state, bool keepAwake, int traffic = 20, int props = 0) {
    engine::Engine eng;
    installPhysics(eng);
    // Static, so the mesh is built once and shared by all the benchmarks in this program.
    static const auto ground = cityGround();
    std::vector<RigidBody*> others;
    // The lambda captures locals by reference and fills others as the scene is built, so the scene
    // has to be loaded before this function returns.
    eng.scenes().add("bench", [&](engine::Scene& s) {
        engine::Object& g = s.createObject("Ground");
        g.addComponent<Collider>(ColliderDef::triangleMesh(ground));
        content::buildTestCar(s, {0.0f, 0.05f, 0.0f});
        for (int i = 0; i < props; ++i) {
            // Static city props (posts, kerbs, walls) away from the cars.
            engine::Object& o = s.createObject("Prop");
            o.setStatic(true);
            // Each prop turns about 137.5 degrees from the last while the radius grows by 2 m,
            // from 200 m up to 1598 m, then starts over. That scatters them around the centre and
            // clear of the traffic, which starts within 80 m of it.
            float a = static_cast<float>(i) * 2.39996f, r = 200.0f + static_cast<float>(i % 700) * 2.0f;
            o.transform().setPosition({r * std::cos(a), 1.0f, r * std::sin(a)});
            o.addComponent<Collider>(ColliderDef::box({1.0f, 2.0f, 1.0f}));
        }
        for (int i = 0; i < traffic; ++i) {
            engine::Object& o = s.createObject("Traffic");
            // Cars stand 6 m apart in x, from -60 to 54, and step through z = 40, 43, 46 and 49.
            // The bodies are 1.8 m wide, so none overlap at the start.
            o.transform().setPosition({-60.0f + 6.0f * static_cast<float>(i), 0.3f, 40.0f + 3.0f * static_cast<float>(i % 4)});
            // The lower box spans heights 0 to 0.9 m and the upper one 0.9 to 1.4 m, so the cabin
            // sits exactly on the body.
            o.addComponent<Collider>(ColliderDef::box({1.8f, 0.9f, 4.3f}, {0, 0.45f, 0}));
            o.addComponent<Collider>(ColliderDef::box({1.5f, 0.5f, 2.2f}, {0, 1.15f, -0.2f}));
            auto& rb = o.addComponent<RigidBody>();
            rb.mass = 1300.0f;
            rb.canSleep = !keepAwake;
            others.push_back(&rb);
        }
    });
    eng.scenes().load("bench");
    auto* car = eng.scene()->findObjectOfType<engine::vehicle::WheeledVehicle>();
    auto* world = eng.scene()->system<PhysicsWorld>();
    for (int i = 0; i < 100; ++i) eng.frame(0.02);  // settle, build the mesh tree
    std::vector<double> us;
    int n = 0;
    for (auto _ : state) {
        float t = static_cast<float>(n++) * 0.02f;
        // Full throttle below 60 km/h and a light one above it hold the speed near that mark,
        // while the steering swings through a full cycle about every 7.9 simulated seconds.
        car->setThrottle(car->speedKmh() < 60.0f ? 1.0f : 0.2f);
        car->setSteer(std::sin(t * 0.8f));
        // Once per simulated second (50 steps of 0.02 s) each car gets a new sideways velocity of
        // up to 3 m/s per axis, before friction can bring it to rest. The index shifts the phase,
        // so the cars do not all move alike.
        if (keepAwake && n % 50 == 0) {
            for (size_t i = 0; i < others.size(); ++i) {
                others[i]->setVelocity({std::sin(t + static_cast<float>(i)) * 3.0f, 0.0f, std::cos(t) * 3.0f});
            }
        }
        // This clock covers the physics step alone, so the median and p99 leave out the driving
        // and pushing above, which the library's own mean includes. Calling fixedStep directly
        // also keeps the rest of the engine's frame out.
        auto t0 = std::chrono::steady_clock::now();
        world->fixedStep(0.02f);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["median_us"] = us[us.size() / 2];
        // With 3000 samples sorted, the median is entry 1500 and p99 entry 2970; the 29 slowest
        // steps lie beyond it.
        state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
    state.counters["triangles"] = static_cast<double>(ground->triangleCount());
}

void BM_PhysicsStep_CarAlone(benchmark::State& state) { stepBench(state, false, 0); }
void BM_PhysicsStep_CarAnd20Resting(benchmark::State& state) { stepBench(state, false); }
void BM_PhysicsStep_CarAnd20Sliding(benchmark::State& state) { stepBench(state, true); }
void BM_PhysicsStep_CarAnd20SlidingAnd5000Props(benchmark::State& state) { stepBench(state, true, 20, 5000); }

}  // namespace

// The fixed count gives every variant the same 60 simulated seconds of driving, so their
// percentiles come from equally many steps.
BENCHMARK(BM_PhysicsStep_CarAlone)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PhysicsStep_CarAnd20Resting)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PhysicsStep_CarAnd20Sliding)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_PhysicsStep_CarAnd20SlidingAnd5000Props)->Unit(benchmark::kMicrosecond)->Iterations(3000);
