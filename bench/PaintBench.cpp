// The paint shop's costs: a frame of the garage's paint view while a finger drags a stroke over
// the car (canvas 1024 px, the body's own resolution), with the picture rendered offscreen under
// whatever GL the machine has (Mesa's software driver here) and headless; the same view idle; a
// bake with the stored picture written (JPEG, temporary file, flush, rename); reading a painted
// body back. Counters: frames per second, stamps per second.
#include "content/assets/PackagedAssets.h"
#include "content/garage/GarageContent.h"
#include "content/garage/GarageScene.h"
#include "content/gui/MainGuiSkin.h"
#include "game/car/PaintedBody.h"
#include "game/core/Config.h"
#include "game/core/StartUp.h"
#include "game/garage/CamGarage.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/TexturePainter.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Gui.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// Hands the engine made-up touches from inside the frame. A caller stores one callback in next and
// then runs a frame, so the input arrives during beginFrame, as part of the frame being timed.
class Feeder : public engine::EngineModule {
public:
    std::function<void(engine::Input&)> next;
    void beginFrame(engine::Engine& e) override {
        if (next) next(e.input());
        // A callback serves one frame only. Without this a touchDown left in place would press
        // again on every later frame; a caller that wants a moving finger stores a new callback
        // before each frame.
        next = nullptr;
    }
};

// A whole garage session opened at its paint view, with a data directory of its own. It owns the
// directory and the engine; feeder, renderer, painter and menu are borrowed pointers that die with
// the engine. Check ok before using menu or painter: both stay null if the renderer could not
// start.
struct PaintView {
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> eng;
    Feeder* feeder = nullptr;
    engine::render::Renderer* renderer = nullptr;
    TexturePainter* painter = nullptr;
    PaintMenu* menu = nullptr;
    bool ok = false;

    explicit PaintView(bool render) {
        engine::setLogLevel(engine::LogLevel::Warning);
        // The process id keeps two runs at the same time out of each other's directory, and
        // remove_all clears what an earlier process with the same id may have left.
        dir = std::filesystem::temp_directory_path() / ("vantorra-paintbench-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Config is global and outlives a PaintView, so it is put back to its defaults before the
        // engine is built and again in the destructor. Otherwise one benchmark's settings would
        // carry into the next.
        Config = ConfigState{};
        engine::EngineDef d;
        d.screenWidth = 1280;
        d.screenHeight = 720;
        d.dataDir = dir.string();
        eng = std::make_unique<engine::Engine>(d);
        engine::physics::installPhysics(*eng);
        feeder = &eng->addModule(std::make_unique<Feeder>());
        engine::audio::AudioMixerDef mix;
        mix.openDevice = false;
        eng->addModule(std::make_unique<engine::audio::AudioMixer>(mix));
        auto& gui = eng->addModule(std::make_unique<engine::ui::Gui>());
        gui.registerSkin(content::MainGuiSkin::Build());
        if (render) {
            auto r = std::make_unique<engine::render::Renderer>();
            // The only way out that leaves ok false, so a headless view is ready whenever the
            // constructor returns. The destructor still runs after this return and removes the
            // directory.
            if (!r->ok()) return;
            renderer = &eng->addModule(std::move(r));
        }
        content::registerPackagedAssets(*eng);
        content::garage::registerGarageContent(*eng);
        content::garage::GarageScene::Register(*eng);
        StartUp::Install(*eng);
        eng->scenes().load("Garage");
        for (int i = 0; i < 3; ++i) eng->frame(1.0 / 60.0);
        auto* g = eng->scene()->findIncludingInactive("Main Camera")->getComponent<CamGarage>();
        g->SelectCustumView(CamGarage::kViewPaint);
        // One simulated second for the change to the paint view. Only after it are the menu and
        // its painter fetched from the camera's component.
        for (int i = 0; i < 60; ++i) eng->frame(1.0 / 60.0);
        menu = g->myPainter.get();
        painter = menu->myTexturePainter.get();
        ok = true;
    }
    ~PaintView() {
        // The engine goes first, while its data directory still exists. The removal takes an
        // error_code because an exception thrown out of a destructor would end the program.
        eng.reset();
        Config = ConfigState{};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A point on the car's flank, sweeping back and forth.
    glm::vec2 strokePoint(int i) const {
        // A there-and-back sweep of 240 frames: s climbs from 0 to 1 over the first half and falls
        // back over the second. Frame 0 gives x = 537.6, frame 60 gives s = 0.5 and x = 678.4,
        // frame 120 gives the far end, x = 844.8. The factors 1280 and 720 must match the screen
        // size set in the constructor.
        const float t = static_cast<float>(i % 240) / 240.0f;
        const float s = t < 0.5f ? t * 2.0f : 2.0f - t * 2.0f;
        return {1280.0f * (0.42f + 0.22f * s), 720.0f * (0.5f + 0.06f * std::sin(t * 12.0f))};
    }
};

// Times one frame per iteration with the finger held down throughout. The press happens in an
// untimed frame before the loop and the finger is not lifted, so the timed frames all belong to a
// single stroke.
void strokeFrames(benchmark::State& state, bool render) {
    PaintView v(render);
    if (!v.ok) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    const glm::vec2 a = v.strokePoint(0);
    v.feeder->next = [a](engine::Input& in) { in.touchDown(0, a.x, a.y); };
    v.eng->frame(1.0 / 60.0);
    int i = 0;
    size_t stamps = 0;
    for (auto _ : state) {
        const glm::vec2 p = v.strokePoint(++i);
        const size_t before = v.painter->allBrushes.size();
        v.feeder->next = [p](engine::Input& in) { in.touchMove(0, p.x, p.y); };
        v.eng->frame(1.0 / 60.0);
        // Only growth counts. The sizes are unsigned, so if the list went from 10 stamps to 4
        // within a frame, the plain difference would wrap to a huge number.
        if (v.painter->allBrushes.size() > before) stamps += v.painter->allBrushes.size() - before;
    }
    // Checked after the loop: a stroke that is not painting by then would have timed frames
    // without the work being measured, so the run is reported as an error.
    if (!v.painter->isPainting) state.SkipWithError("the stroke missed the car");
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["stamps_per_frame"] = static_cast<double>(stamps) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["canvas_px"] = v.painter->canvasTexture->width();
}

void BM_PaintStrokeFrameOffscreen(benchmark::State& state) { strokeFrames(state, true); }
void BM_PaintStrokeFrameHeadless(benchmark::State& state) { strokeFrames(state, false); }

void BM_PaintViewIdleFrameOffscreen(benchmark::State& state) {
    PaintView v(true);
    if (!v.ok) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    // No callback is stored, so the feeder passes no touch and the frame carries only the view's
    // own cost.
    for (auto _ : state) v.eng->frame(1.0 / 60.0);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A bake of 200 live stamps and the picture stored, as the save button does.
void BM_PaintBakeAndSave(benchmark::State& state) {
    PaintView v(false);
    const std::string path = PaintedBody::PathOf(v.dir.string(), "car1");
    for (auto _ : state) {
        // Placing the stamps is off the clock, which leaves SaveTextureOnHDD as the timed work.
        // The 200 stamps run in a row from x = -0.3 to about 0.297, so each round bakes the same
        // stroke.
        state.PauseTiming();
        v.painter->SetBrushMode(Painter_BrushMode::PAINT);
        for (int i = 0; i < 200; ++i) v.painter->placeStamp({-0.3f + 0.003f * i, 0.1f});
        state.ResumeTiming();
        if (!v.painter->SaveTextureOnHDD(path)) state.SkipWithError("save failed");
        state.PauseTiming();
        v.painter->ShowCursor();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_PaintedBodyLoad(benchmark::State& state) {
    PaintView v(false);
    // Stored once before the loop, so that only the reading is timed.
    v.menu->SaveTexture();
    for (auto _ : state) benchmark::DoNotOptimize(PaintedBody::Load(v.dir.string(), "car1"));
}

// UseRealTime makes the wall clock decide the iteration count and the fps rate. The main thread's
// CPU time would leave out rendering done on other threads and, in the save and load runs, waiting
// for the disk.
BENCHMARK(BM_PaintStrokeFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PaintViewIdleFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PaintStrokeFrameHeadless)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PaintBakeAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintedBodyLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
