// The engine: clocks, input, settings store, scenes, packaged assets, engine modules (platform,
// renderer, GUI, audio) and the frame loop. One per process (tests make their own); components
// reach it through Component::engine().
//
// Frame order: input (platform events, input script) -> fixed steps (scene systems such as physics
// with their collision and trigger callbacks, then onFixedUpdate) -> onUpdate -> scheduled calls and
// sequences -> onLateUpdate -> render -> GUI passes -> end of frame (deferred destruction, scene
// switches). onStart runs before a component's first fixed step or frame.
#pragma once

#include "engine/app/EngineModule.h"
#include "engine/app/EventLog.h"
#include "engine/app/FrameStats.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SequenceRunner.h"
#include "engine/scene/Time.h"
#include "engine/input/Input.h"
#include "engine/store/FileCache.h"
#include "engine/store/SettingsStore.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/SceneManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Scene;

struct EngineDef {
    bool headless = true;         // no window, no GPU, dummy audio, fixed frame time
    double frameDt = 1.0 / 60.0;  // s, the frame time of a headless run
    // In a window too, every frame advances frameDt, paced to real time: the run is a headless run's,
    // frame for frame (an autopilot watched in the window drives what the headless proof drove).
    bool lockstep = false;
    std::string dataDir;     // private data folder; empty: settings in memory only
    std::string cacheDir;    // where work kept between runs goes; empty: nothing is kept
    int screenWidth = 1280;  // px; the window's size, or the screen a headless run pretends to have
    int screenHeight = 720;
    float screenDpi = 0.0f;  // 0: unknown
    bool touch = false;      // the mouse acts as one finger
    // Nobody sees this run's picture (headless, none kept): work only the eye needs, such as
    // painting the GUI or laying shadows, is skipped; what the game reads is done as ever.
    bool unseen = false;
};

struct RunLimits {
    std::int64_t frames = -1;  // stop after this many frames (-1: no limit)
    double seconds = -1.0;     // stop after this much game time (-1: no limit)
};

class Engine final : public SceneHost {
public:
    explicit Engine(EngineDef def = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineDef& def() const { return m_def; }
    bool headless() const { return m_def.headless; }
    bool unseen() const { return m_def.unseen; }

    Time& time() { return m_time; }
    Engine& engine() override { return *this; }
    Scheduler& scheduler() override { return m_scheduler; }
    SequenceRunner& sequences() override { return m_sequences; }
    Input& input() { return m_input; }
    SettingsStore& store() { return *m_store; }
    const FileCache& cache() const { return m_cache; }
    SceneManager& scenes() { return *m_scenes; }
    AssetRegistry& assets() { return m_assets; }
    EventLog& events() { return m_events; }
    FrameStats& stats() { return m_stats; }
    // The current scene; null before the first load.
    Scene* scene() const;

    struct Screen {
        int width = 1280;
        int height = 720;
        float dpi = 0.0f;
    };
    const Screen& screen() const { return m_screen; }
    void setScreen(int width, int height, float dpi);
    // Whether the display may dim and sleep while the game runs (the platform applies it).
    bool screenSleepAllowed() const { return m_screenSleep; }
    void setScreenSleepAllowed(bool allowed) { m_screenSleep = allowed; }

    template <class T>
    T& addModule(std::unique_ptr<T> module) {
        T& ref = *module;
        m_moduleIndex[typeid(T)] = module.get();
        m_modules.push_back(std::move(module));
        return ref;
    }
    template <class T>
    T* module() const {
        auto it = m_moduleIndex.find(typeid(T));
        return it == m_moduleIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    // Called for every new scene before it is built (the physics world is added this way).
    void addSceneSystemFactory(std::function<void(Scene&)> factory);

    // One frame of unscaledDt seconds (the platform's clock, or the fixed headless step).
    void frame(double unscaledDt);
    // Runs frames until quit() or a limit; returns the exit code.
    int run(const RunLimits& limits);
    void quit(int exitCode = 0);
    bool quitting() const { return m_quit; }
    int exitCode() const { return m_exitCode; }

    // Application lifecycle from the platform, dispatched at once to the current scene.
    void applicationPause(bool paused);
    void applicationFocus(bool focused);

    // Called when a save fails (the game tells the player); the store retries on later frames.
    void setSaveFailedHandler(std::function<void()> fn) { m_saveFailed = std::move(fn); }

    // Reports an event on the run's JSON output (and to tests through events()).
    void emit(std::string_view event, const JsonLine& fields = {});

    // Scene manager hooks.
    void prepareScene(Scene& scene) override;
    void sceneActivated(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;

private:
    EngineDef m_def;
    Screen m_screen;
    Time m_time;
    Scheduler m_scheduler;
    SequenceRunner m_sequences;
    Input m_input;
    std::unique_ptr<SettingsStore> m_store;
    FileCache m_cache;
    AssetRegistry m_assets;
    EventLog m_events;
    FrameStats m_stats;
    std::vector<std::unique_ptr<EngineModule>> m_modules;
    std::unordered_map<std::type_index, EngineModule*> m_moduleIndex;
    std::vector<std::function<void(Scene&)>> m_sceneSystemFactories;
    std::unique_ptr<SceneManager> m_scenes;  // last: scenes die before the services they use
    bool m_quit = false;
    int m_exitCode = 0;
    bool m_screenSleep = true;
    std::function<void()> m_saveFailed;
};

}  // namespace engine
