// Whole frames of the "RenderBench" scene (~2,000 static objects, ~200,000 triangles, 500
// particles, a full GUI pass) rendered offscreen at 1280x720 under whatever GL the machine has
// (Mesa's software driver here); with and without static batching. Also the GUI pass alone,
// headless. Counters: frames per second, draw calls and triangles per frame.
#include "content/RenderTestScene.h"
#include "engine/app/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"

#include <benchmark/benchmark.h>

namespace {

void runScene(benchmark::State& state, bool render, bool batching) {
    engine::EngineDef def;
    def.screenWidth = 1280;
    def.screenHeight = 720;
    engine::Engine eng(def);
    eng.addModule(std::make_unique<engine::ui::Gui>());
    engine::render::Renderer* renderer = nullptr;
    if (render) {
        engine::render::RendererDef rdef;
        rdef.staticBatching = batching;
        auto r = std::make_unique<engine::render::Renderer>(rdef);
        if (!r->ok()) {
            state.SkipWithError("no offscreen GL");
            return;
        }
        renderer = &eng.addModule(std::move(r));
    }
    content::registerRenderTestScenes(eng);
    eng.scenes().load("RenderBench");
    for (int i = 0; i < 60; ++i) eng.frame(1.0 / 60.0);  // particles up to their steady count
    for (auto _ : state) eng.frame(1.0 / 60.0);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (renderer) {
        state.counters["draw_calls"] = renderer->stats().drawCalls;
        state.counters["triangles"] = renderer->stats().triangles;
    }
}

void BM_RenderBenchOffscreen(benchmark::State& state) { runScene(state, true, true); }
void BM_RenderBenchOffscreenNoBatching(benchmark::State& state) { runScene(state, true, false); }
void BM_RenderBenchHeadlessGuiOnly(benchmark::State& state) { runScene(state, false, false); }

BENCHMARK(BM_RenderBenchOffscreen)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RenderBenchOffscreenNoBatching)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_RenderBenchHeadlessGuiOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
