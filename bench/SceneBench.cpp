// Per-frame engine overhead: a scene of 10,000 objects with one component using every frame
// callback, 1,000 pending scheduled calls, and one settings save.
#include "engine/app/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// The callbacks only bump a counter of their own, so the time measured is nearly all the engine's
// cost of finding and calling them.
class Busy : public engine::Component {
public:
    int fixed = 0, frames = 0, late = 0, guis = 0;
    void onFixedUpdate() override { ++fixed; }
    void onUpdate() override { ++frames; }
    void onLateUpdate() override { ++late; }
    void onGui() override { ++guis; }
};

void BM_Frame10kObjects(benchmark::State& state) {
    engine::Engine eng;
    eng.scenes().add("bench", [](engine::Scene& s) {
        for (int i = 0; i < 10000; ++i) s.createObject("o").addComponent<Busy>();
    });
    eng.scenes().load("bench");
    // Run before the timed loop, so whatever the first frame after a load has to do stays out of
    // the figures.
    eng.frame(1.0 / 60.0);
    for (auto _ : state) eng.frame(1.0 / 60.0);
    // Turns the rate into objects per second: a frame of 10 ms would show as 1,000,000 items/s.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10kObjects)->Unit(benchmark::kMicrosecond);

void BM_Frame1kPendingCalls(benchmark::State& state) {
    engine::Engine eng;
    eng.scenes().add("bench", [](engine::Scene& s) { s.createObject("o").addComponent<Busy>(); });
    eng.scenes().load("bench");
    eng.frame(1.0 / 60.0);
    Busy* b = eng.scene()->findObjectOfType<Busy>();
    // Far in the future: measures the cost of carrying them, plus a steady trickle that fires.
    for (int i = 0; i < 1000; ++i) b->invoke("later", 1e6f + static_cast<float>(i), [] {});
    // At 1/60 s a frame, a 0.05 s interval comes due about once in three frames.
    b->invokeRepeating("tick", 0.0f, 0.05f, [] {});
    for (auto _ : state) eng.frame(1.0 / 60.0);
}
BENCHMARK(BM_Frame1kPendingCalls)->Unit(benchmark::kMicrosecond);

void BM_SettingsSave(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / ("vantorra-bench-" + std::to_string(getpid()));
    auto store = engine::SettingsStore::open(dir.string());
    int i = 0;
    for (auto _ : state) {
        // Both values change in each iteration, so a save never has the same contents as the one
        // before it.
        store->setInt("coins", ++i);
        store->setFloat("distancekm", static_cast<float>(i) * 0.1f);
        if (!store->save()) state.SkipWithError("save failed");
    }
    // The store is let go before its directory is deleted, so nothing it does on destruction can
    // come after the removal.
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

}  // namespace
