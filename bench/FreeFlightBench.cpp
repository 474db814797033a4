// The scene "FreeFlight" built from the city's cached data (renderers, colliders, named objects),
// then its first physics step (the world takes in every collider), and one step of the city with
// its static world afterwards.
#include "content/Content.h"
#include "content/world/CityCache.h"

#include "engine/app/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FreeFlightBuildAndFirstStep(benchmark::State& state) {
    content::world::cityData();
    int colliders = 0;
    for (auto _ : state) {
        engine::Engine eng;
        engine::physics::installPhysics(eng);
        content::registerContent(eng);
        eng.scenes().load("FreeFlight");
        eng.frame(engine::Time::kFixedDt);
        colliders = eng.scene()->system<engine::physics::PhysicsWorld>()->collisionObjectCount();
        state.counters["objects"] = static_cast<double>(eng.scene()->objectCount());
    }
    state.counters["colliders"] = colliders;
}
BENCHMARK(BM_FreeFlightBuildAndFirstStep)->Unit(benchmark::kMillisecond);

void BM_FreeFlightPhysicsStep(benchmark::State& state) {
    engine::Engine eng;
    engine::physics::installPhysics(eng);
    content::registerContent(eng);
    eng.scenes().load("FreeFlight");
    eng.frame(engine::Time::kFixedDt);
    auto* world = eng.scene()->system<engine::physics::PhysicsWorld>();
    for (auto _ : state) world->fixedStep(engine::Time::kFixedDt);
}
BENCHMARK(BM_FreeFlightPhysicsStep)->Unit(benchmark::kMicrosecond);

// The car park's course is the one with the most cones (each a kinematic body).
void BM_FreeFlightPhysicsStepWithCourse4(benchmark::State& state) {
    engine::Engine eng;
    engine::physics::installPhysics(eng);
    content::registerContent(eng);
    eng.scenes().load("FreeFlight");
    eng.frame(engine::Time::kFixedDt);
    eng.assets().instantiate(*eng.scene(), "mission/M4-prefab");
    eng.frame(engine::Time::kFixedDt);
    auto* world = eng.scene()->system<engine::physics::PhysicsWorld>();
    for (auto _ : state) world->fixedStep(engine::Time::kFixedDt);
    state.counters["colliders"] = world->collisionObjectCount();
}
BENCHMARK(BM_FreeFlightPhysicsStepWithCourse4)->Unit(benchmark::kMicrosecond);

}  // namespace
