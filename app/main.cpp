// build/vantorra: parses the command line, sets up the engine for a window or a headless run,
// registers the game, runs it and prints the run's summary.
#include "app/AutoplayRun.h"
#include "app/CommandLine.h"
#include "game/core/SettingsKeys.h"
#include "app/MinimapTool.h"
#include "app/PilotLab.h"
#include "content/Content.h"
#include "content/cars/PoliceCars.h"
#include "content/cars/TrafficCars.h"
#include "content/world/FreeFlightScene.h"
#include "game/world/ManageQuality.h"
#include "game/car/RunRecording.h"
#include "game/core/SimulationVersion.h"
#include "game/drive/ReplayScreen.h"

#include "engine/app/Engine.h"
#include "engine/app/StopSignal.h"
#include "engine/base/Log.h"
#include "engine/base/StartTrace.h"
#include "engine/audio/AudioMixer.h"
#include "engine/app/InputScriptPlayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/store/DataDirLock.h"
#include "engine/store/FileCache.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"
#include "engine/scene/Scene.h"
#include "engine/services/WebClient.h"

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <sys/resource.h>

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "vantorra: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    app::ParseOutcome parsed = app::parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.output.c_str());
        return parsed.exitCode;
    }
    const app::Options& o = *parsed.options;
    engine::setLogLevel(o.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    engine::StopSignal::install();

    if (o.headless) {
        // No device may be opened: dummy audio, no video driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    std::optional<engine::InputScript> script;
    if (!o.inputScript.empty()) {
        auto loaded = engine::InputScript::load(o.inputScript);
        if (!loaded) return fail(loaded.error().message);
        script = std::move(loaded.value());
    }

    engine::EngineDef def;
    def.headless = o.headless;
    def.unseen = o.headless && o.screenshot.empty();
    def.frameDt = o.dt;
    app::AutoplayRun autoplay(o);
    // The autopilot watched in a window drives frame for frame what the headless proof drives.
    def.lockstep = autoplay.active();
    def.dataDir = autoplay.active() ? autoplay.dataDir() : o.dataDir;
    if (def.dataDir.empty()) def.dataDir = engine::defaultDataDir("vantorra");
    def.cacheDir = o.cacheDir.empty() ? engine::FileCache::defaultDir("vantorra") : o.cacheDir;
    def.screenWidth = o.width;
    def.screenHeight = o.height;
    def.screenDpi = o.dpi;
    def.touch = o.touch;
    if (o.writeMinimap) return app::writeMinimap(def.dataDir);
    if (!o.pilotLab.empty()) return app::runPilotLab(o.pilotLab, o.pilotTune);
    // One copy of the game per data folder: a second one would overwrite the first one's coins.
    auto lock = engine::DataDirLock::acquire(def.dataDir);
    if (!lock && lock.error().code == engine::DataDirLock::kHeldElsewhere) {
        return fail(lock.error().message + "; close it first, or give another --data-dir");
    }
    if (!lock) engine::logf(engine::LogLevel::Warning, "data folder: {}", lock.error().message);
    std::string first = !o.scene.empty()         ? o.scene
        : autoplay.active() || !o.replay.empty() ? std::string("FreeFlight")
                                                 : content::firstSceneName(!o.headless);
    // Straight into the city: its data is made while the window, the sound and the renderer open.
    std::jthread cityAhead;
    if (first == "FreeFlight") cityAhead = content::world::prepareCityAhead(engine::FileCache(def.cacheDir));
    engine::StartTrace::mark("command line");
    engine::Engine eng(def);
    engine::StartTrace::mark("engine and settings store");
    eng.events().setPrint(o.json);
    eng.stats().setEnabled(o.bench);
    ManageQuality::commandLineQuality = o.quality;
    ManageQuality::commandLineTraffic = o.traffic;

    if (!o.headless) {
        engine::SdlPlatform::WindowDef win;
        win.width = o.width;
        win.height = o.height;
        win.fullscreen = o.fullscreen;
        // The player's window from the options screen, unless the command line says otherwise.
        if (!o.resolutionGiven && !autoplay.active()) {
            win.width = SettingsKeys::windowWidth.read(eng.store());
            win.height = SettingsKeys::windowHeight.read(eng.store());
        }
        if (!o.fullscreen && !autoplay.active() && !o.resolutionGiven) win.fullscreen = SettingsKeys::fullscreen.read(eng.store()) != 0;
        win.vsync = SettingsKeys::vsync.read(eng.store()) != 0;
        win.controllerMappings = (std::filesystem::path(def.dataDir) / "gamecontrollerdb.txt").string();
        auto platform = std::make_unique<engine::SdlPlatform>(eng, win);
        if (!platform->ok()) {
            return fail("cannot open a window (" + platform->error() + "); try --headless");
        }
        eng.addModule(std::move(platform));
        engine::StartTrace::mark("window");
    }
    if (script) eng.addModule(std::make_unique<engine::InputScriptPlayer>(std::move(*script)));

    engine::physics::installPhysics(eng);

    // Headless runs mix on SDL's dummy driver: the same code path, no device.
    engine::audio::AudioMixerDef mix;
    mix.soundDir = def.dataDir.empty() ? std::string() : def.dataDir + "/sounds";
    // A recorded headless run mixes on game time rather than on the dummy driver's wall clock.
    if (o.headless && !o.audioOut.empty()) mix.openDevice = false;
    // The sound device and the synthesised sounds need not hold up the start; a recording needs
    // its device from the first frame.
    mix.startInBackground = o.audioOut.empty();
    auto& mixer = eng.addModule(std::make_unique<engine::audio::AudioMixer>(mix));
    engine::StartTrace::mark("physics and audio");
    if (!o.audioOut.empty() && !mixer.startCapture(o.audioOut)) return fail("cannot write the sound to '" + o.audioOut + "'");

    // Web requests only from a played game: headless runs (tests, benchmarks, the autopilot) stay
    // off the network, and the menu's visit report logs that it had no client.
    if (!o.headless) eng.addModule(std::make_unique<engine::WebClient>());

    // The GUI runs headless too (its buttons work without a picture); before the renderer so that
    // the renderer draws the GUI of the same frame.
    eng.addModule(std::make_unique<engine::ui::Gui>());
    engine::StartTrace::mark("gui");

    // Windows always draw; a headless run draws (offscreen) only when it must leave a picture.
    engine::render::Renderer* renderer = nullptr;
    if (!o.headless || !o.screenshot.empty()) {
        engine::render::RendererDef rdef;
        rdef.offscreen = o.headless;
        rdef.finishRender = o.bench;
        auto r = std::make_unique<engine::render::Renderer>(rdef);
        if (!r->ok()) return fail("cannot render (" + r->error() + ")");
        r->setCaptureWindow(!o.headless && !o.screenshot.empty());
        renderer = &eng.addModule(std::move(r));
        engine::StartTrace::mark("renderer");
    }

    content::registerContent(eng);
    engine::StartTrace::mark("content");
    // The player's car and the traffic's bodies are made while the city is finished.
    std::jthread carsAhead;
    if (first == "FreeFlight") {
        carsAhead = std::jthread([car = SettingsKeys::car.read(eng.store())] {
            content::makePoliceCarLook(car);
            content::makeTrafficCarForms();
        });
    }
    autoplay.install(eng);
    if (!o.replay.empty()) {
        auto run = RunRecording::load(o.replay, SimulationVersion());
        if (!run) return fail("cannot play '" + o.replay + "': " + run.error().message);
        ReplayScreen::commandLineRun = std::move(run.value());
        ReplayScreen::commandLineTime = o.replayTime;
    }
    if (!eng.scenes().has(first)) {
        std::string known;
        for (const auto& n : eng.scenes().names()) known += (known.empty() ? "" : ", ") + n;
        return fail("unknown scene '" + first + "' (known: " + known + ")");
    }

    auto wallStart = std::chrono::steady_clock::now();
    eng.scenes().load(first);
    engine::RunLimits limits;
    limits.frames = o.frames;
    limits.seconds = o.seconds;
    int code = eng.run(limits);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    engine::JsonLine summary;
    summary.add("scene", eng.scene() ? eng.scene()->name() : std::string())
        .add("frames", static_cast<std::int64_t>(eng.time().frameCount()))
        .add("game_time", eng.time().time())
        .add("wall_time", wall)
        .add("exit_code", code);
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) == 0) summary.add("peak_rss_mb", static_cast<double>(usage.ru_maxrss) / 1024.0);
    if (o.bench) summary.addRaw("phases", eng.stats().json());
    if (renderer) {
        summary.add("draw_calls", static_cast<std::int64_t>(renderer->stats().drawCalls))
            .add("triangles", static_cast<std::int64_t>(renderer->stats().triangles))
            .add("shadow_triangles", static_cast<std::int64_t>(renderer->stats().shadowTriangles))
            .add("static_batches", static_cast<std::int64_t>(renderer->stats().staticBatches));
    }
    if (!o.screenshot.empty()) {
        if (!renderer->saveScreenshot(o.screenshot)) {
            std::fprintf(stderr, "vantorra: cannot write the screenshot '%s'\n", o.screenshot.c_str());
            if (code == 0) code = 1;
        }
        summary.add("screenshot", o.screenshot);
    }
    eng.emit("summary", summary);
    if (autoplay.active()) autoplay.report(eng, wall);
    return code;
}
