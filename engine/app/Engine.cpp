/*
 * Owns the parts that last for the whole program (screen, input, settings store, scenes, modules)
 * and drives them frame by frame. run repeats frame until a quit, a stop signal or a limit, and
 * saves the settings at the end. Within a frame, input comes first, then fixed steps, updates,
 * rendering and GUI, and destroyed objects are cleared after the modules' endFrame. Modules are
 * called in the order of m_modules throughout, and scene changes reach them through sceneActivated
 * and sceneUnloading.
 */
#include "engine/app/Engine.h"

#include "engine/app/StopSignal.h"
#include "engine/base/Log.h"
#include "engine/base/StartTrace.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;
// Measured on the steady clock, so setting the system time cannot distort a duration.
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}
}  // namespace

Engine::Engine(EngineDef def) : m_def(std::move(def)) {
    m_screen = {m_def.screenWidth, m_def.screenHeight, m_def.screenDpi};
    m_input.setScreenSize(m_screen.width, m_screen.height);
    m_input.setMouseAsTouch(m_def.touch);
    m_cache = FileCache(m_def.cacheDir);
    m_store = m_def.dataDir.empty() ? std::make_unique<SettingsStore>() : SettingsStore::open(m_def.dataDir);
    // m_saveFailed is looked up when a save fails, so it may be set after construction. The
    // handler and the log clock below hold this, which ties them to the engine's address.
    m_store->setFailureHandler([this] {
        emit("save_failed");
        if (m_saveFailed) m_saveFailed();
    });
    m_scenes = std::make_unique<SceneManager>(*this);
    setLogClock([this] { return m_time.time(); });
}

Engine::~Engine() {
    // Scenes first (their components may still talk to modules), then the modules in reverse.
    m_scenes->unloadAll();
    // Waiting callbacks are dropped while the modules still exist, in case they hold on to one.
    m_scheduler.clear();
    m_sequences.clear();
    while (!m_modules.empty()) m_modules.pop_back();
    m_moduleIndex.clear();
    // The clock reads m_time; left in place, a later log line would read a destroyed engine.
    setLogClock(nullptr);
}

Scene* Engine::scene() const { return m_scenes->current(); }

void Engine::setScreen(int width, int height, float dpi) {
    m_screen = {width, height, dpi};
    m_input.setScreenSize(width, height);
}

void Engine::addSceneSystemFactory(std::function<void(Scene&)> factory) {
    m_sceneSystemFactories.push_back(std::move(factory));
}

void Engine::prepareScene(Scene& scene) {
    for (auto& f : m_sceneSystemFactories) f(scene);
}

void Engine::sceneActivated(Scene& scene) {
    for (auto& m : m_modules) m->sceneActivated(*this, scene);
    emit("scene", JsonLine().add("name", scene.name()));
}

void Engine::sceneUnloading(Scene& scene) {
    // Modules hear of it while the scene is still whole; teardown follows.
    for (auto& m : m_modules) m->sceneUnloading(*this, scene);
    scene.teardown();
}

void Engine::emit(std::string_view event, const JsonLine& fields) { m_events.emit(event, m_time.time(), fields); }

void Engine::applicationPause(bool paused) {
    if (Scene* s = scene()) s->applicationPause(paused);
}

void Engine::applicationFocus(bool focused) {
    if (!focused) m_input.releaseAll();  // a key released while away must not stay held
    if (Scene* s = scene()) s->applicationFocus(focused);
}

void Engine::quit(int exitCode) {
    // Sets flags only: the current frame runs to its end and the loop in run stops before the
    // next.
    m_quit = true;
    m_exitCode = exitCode;
}

void Engine::frame(double unscaledDt) {
    auto frameStart = Clock::now();
    auto t0 = frameStart;
    m_input.beginFrame();
    for (auto& m : m_modules) m->beginFrame(*this);
    int steps = m_time.beginFrame(unscaledDt);
    // Closes the input that the modules fed in their beginFrame, so it has to follow that loop and
    // precede the scene's steps.
    m_input.endFeeding(static_cast<float>(unscaledDt));
    m_stats.record(FramePhase::Input, msSince(t0));

    Scene* s = scene();
    // Without a scene the scheduler and the sequences stand still too, while input and the end of
    // the frame still run.
    if (s) {
        t0 = Clock::now();
        for (int i = 0; i < steps; ++i) {
            m_time.beginFixedStep();
            s->fixedStep(m_time.fixedDeltaTime());
            m_time.endFixedStep();
        }
        m_stats.record(FramePhase::Physics, msSince(t0));

        t0 = Clock::now();
        s->update();
        // Between the two updates, so lateUpdate already sees what timed callbacks and sequences
        // changed in this frame.
        m_scheduler.tick(m_time.deltaTime());
        m_sequences.tick(m_time.deltaTime(), m_time.unscaledDeltaTime());
        s->lateUpdate();
        m_stats.record(FramePhase::Update, msSince(t0));

        t0 = Clock::now();
        float alpha = m_time.interpolationAlpha();
        for (auto& m : m_modules) m->render(*this, *s, alpha);
        m_stats.record(FramePhase::Render, msSince(t0));

        t0 = Clock::now();
        for (auto& m : m_modules) m->beginGui(*this);
        s->gui();
        for (auto& m : m_modules) m->endGui(*this);
        m_stats.record(FramePhase::Gui, msSince(t0));
    }
    for (auto& m : m_modules) m->endFrame(*this);
    // Asks for the scene again instead of using s, so the flush goes to whichever scene is current
    // by now.
    if (Scene* cur = scene()) cur->flushDestroyed();
    m_scenes->endOfFrame();
    m_store->retry(m_time.unscaledTime());
    m_stats.record(FramePhase::Total, msSince(frameStart));
    m_stats.endFrame();
    if (m_time.frameCount() <= 3) {
        StartTrace::mark(fmt::format("frame {}", m_time.frameCount()));
    } else if (m_time.unscaledTime() < 10.0 && msSince(frameStart) > 50.0) {
        // A hitch soon after the start is most often work the start left for later.
        StartTrace::mark(fmt::format("frame {} took {:.0f} ms", m_time.frameCount(), msSince(frameStart)));
    }
}

int Engine::run(const RunLimits& limits) {
    auto last = Clock::now();
    std::int64_t frames = 0;
    while (!m_quit) {
        if (const int sig = StopSignal::pending()) {
            // The shell's convention for an end by signal: SIGTERM, 15, gives exit code 143.
            quit(128 + sig);
            break;
        }
        // A negative limit means none; 0 ends the run before its first frame.
        if (limits.frames >= 0 && frames >= limits.frames) break;
        // Unscaled: a paused game (time scale 0) must still end its run.
        if (limits.seconds >= 0.0 && m_time.unscaledTime() >= limits.seconds - 1e-9) break;
        // Headless and lockstep runs advance by this fixed step, which makes game time independent
        // of the machine's speed. Other runs use the measured time, except in the first frame,
        // which has no predecessor.
        double dt = m_def.frameDt;
        const auto now = Clock::now();
        if (!m_def.headless && !m_def.lockstep && frames > 0) dt = std::chrono::duration<double>(now - last).count();
        last = now;
        frame(dt);
        ++frames;
        if (!m_def.headless) {
            // A target of 60 gives 16.7 ms; after 6 ms of work the thread sleeps about 10.7.
            // Target 0 means no wait, but lockstep still waits out frameDt so that it does not run
            // ahead of real time.
            double budget = m_time.targetFrameRate() > 0 ? 1.0 / m_time.targetFrameRate() : 0.0;
            if (m_def.lockstep) budget = std::max(budget, m_def.frameDt);
            const auto spent = Clock::now() - last;
            if (budget > 0.0 && spent < std::chrono::duration<double>(budget)) {
                std::this_thread::sleep_for(std::chrono::duration<double>(budget) - spent);
            }
        }
    }
    // Whatever the end, nothing earned stays behind in memory.
    if (!m_store->save()) logf(LogLevel::Warning, "settings: the last changes could not be saved at the end of the run");
    return m_exitCode;
}

}  // namespace engine
