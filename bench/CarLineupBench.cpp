// What a line-up of twenty police cars (two of each model) costs to draw at 1280x720 offscreen
// (Mesa's software driver here), seen from a given distance in m: near, the cars show their full
// form; past the switch, their far form. Counters: frames per second, draw calls and triangles.
#include "content/assets/PackagedAssets.h"
#include "content/cars/PoliceCars.h"

#include "bench/BenchGround.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void BM_PoliceLineup(benchmark::State& state) {
    const float distance = static_cast<float>(state.range(0));
    engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    engine::EngineDef def;
    def.screenWidth = 1280;
    def.screenHeight = 720;
    engine::Engine eng(def);
    engine::physics::installPhysics(eng);
    content::registerPackagedAssets(eng);  // the wheel sets the cars mount, as in the game
    content::registerPoliceCars(eng);
    auto r = std::make_unique<engine::render::Renderer>(engine::render::RendererDef{});
    if (!r->ok()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    engine::render::Renderer& renderer = eng.addModule(std::move(r));
    eng.scenes().add("lineup", [distance](engine::Scene& s) {
        engine::Scene::Batch batch(s);
        bench::laySunlitAsphalt(s);
        // Two rows of ten across the view, as wide as the view is at that distance.
        const float spacing = std::max(2.6f, distance * 0.06f);
        for (int k = 0; k < 20; ++k) {
            const float x = (static_cast<float>(k % 10) - 4.5f) * spacing;
            content::buildPoliceCar(s, 1 + k % content::kPoliceCarCount, {x, 0.05f, 6.0f * static_cast<float>(k / 10)}, 30.0f);
        }
        engine::Object& cam = s.createObject("Camera");
        cam.addComponent<engine::render::Camera>();
        cam.transform().setPosition({0.0f, 2.0f + distance * 0.12f, -distance});
        cam.transform().lookAt({0.0f, 0.5f, 3.0f});
    });
    eng.scenes().load("lineup");
    for (int i = 0; i < 30; ++i) eng.frame(1.0 / 60.0);  // the cars settled on their wheels
    for (auto _ : state) eng.frame(1.0 / 60.0);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
}
BENCHMARK(BM_PoliceLineup)->Arg(20)->Arg(70)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
