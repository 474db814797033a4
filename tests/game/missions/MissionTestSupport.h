// Shared fixture of the mission tests: Config at its defaults with the catalogue built, an engine
// whose settings live in a temporary folder (so "saved" can be checked on disk), one current scene,
// and screen links that write each call into a journal.
#pragma once

#include "game/core/Config.h"
#include "game/core/InitMissions.h"
#include "game/drive/ScreenLinks.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace missions_test {

// Owns a folder for the lifetime of the object. The tag keeps tests of one process apart, and the
// process id keeps test processes running side by side out of each other's files.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        path = std::filesystem::temp_directory_path() /
            ("vantorra-missions-" + tag + "-" + std::to_string(getpid()));
        // Process ids are reused, so a folder left by a killed run may bear this name; its saved
        // settings must not leak into the test.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the test process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

class MissionTest : public testing::Test {
protected:
    // A derived fixture calls this first, because scene() and add() need the loaded scene. The
    // silent sink goes in before the engine is built, so start-up messages are dropped too.
    void SetUp() override {
        Config = ConfigState{};
        InitMissions::setAllMissions();
        m_previousSink = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
        newEngine();
    }
    void TearDown() override {
        // The engine goes while the silent sink is still installed, and Config is reset because it
        // is global and would carry over into the next test.
        eng.reset();
        engine::setLogSink(m_previousSink);
        Config = ConfigState{};
    }

public:
    // A fresh engine on the same data folder: what the next launch of the game finds.
    void newEngine() {
        // Without this, make_unique would build the new engine while the old one still had the
        // same folder open. References obtained from add() or scene() are invalid afterwards;
        // Config and the journal carry on unchanged.
        eng.reset();
        engine::EngineDef def;
        def.dataDir = dir.path.string();
        eng = std::make_unique<engine::Engine>(def);
        eng->scenes().add("FreeFlight", [](engine::Scene&) {});
        eng->scenes().add("menu", [](engine::Scene&) {});
        eng->scenes().add("Garage", [](engine::Scene&) {});
        eng->scenes().load("FreeFlight");
    }
    engine::Scene& scene() { return *eng->scene(); }
    template <class T>
    T& add(const std::string& name) {
        return scene().createObject(name).addComponent<T>();
    }
    void run(double seconds) {
        // The small tolerance absorbs the rounding of the repeated additions, so run(2.0) gives
        // 120 frames and not 121.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) eng->frame(kFrame);
    }
    // The store as a new process would open it: only what was saved.
    std::unique_ptr<engine::SettingsStore> onDisk() const { return engine::SettingsStore::open(dir.path.string()); }
    int calls(const std::string& what) const {
        int n = 0;
        // Entries must match in full, arguments included: "showPause" does not count
        // "showPause(1)".
        for (const auto& j : journal) n += j == what;
        return n;
    }

    // The callbacks capture this fixture, so they must not be called after it is gone. Links from
    // separate calls write to the same journal, which keeps the order of calls across screens.
    ScreenLinks recordingLinks() {
        ScreenLinks l;
        auto panel = [this](const char* name) {
            return [this, name](bool yes) { journal.push_back(std::string(name) + (yes ? "(1)" : "(0)")); };
        };
        auto op = [this](const char* name) { return [this, name] { journal.emplace_back(name); }; };
        l.showLoadingMission = panel("showLoadingMission");
        l.showWin = panel("showWin");
        l.showLost = panel("showLost");
        l.showPause = panel("showPause");
        l.showMissions = panel("showMissions");
        l.onClickLaunchMission = op("onClickLaunchMission");
        l.onClickLoadingRefuelEnd = op("onClickLoadingRefuelEnd");
        l.onClickWinEndMission = op("onClickWinEndMission");
        l.onClickRetryMission = op("onClickRetryMission");
        l.onClickLostEndRetry = op("onClickLostEndRetry");
        l.onClickLostEndAbort = op("onClickLostEndAbort");
        l.onClickAbortMission = op("onClickAbortMission");
        l.onClickRetryingMission = op("onClickRetryingMission");
        l.onClickMissionsHide = op("onClickMissionsHide");
        l.PreLaunchMission = [this](int spot, int id) {
            journal.push_back("PreLaunchMission(" + std::to_string(spot) + "," + std::to_string(id) + ")");
        };
        l.setSteeringControls = [this](bool wheel, bool pad) {
            journal.push_back(std::string("steering(") + (wheel ? "wheel" : "-") + "," + (pad ? "pad" : "-") + ")");
        };
        l.UpdateLeftMode = op("UpdateLeftMode");
        // std::to_string prints six decimals, so a level of 0.5 is recorded as
        // "SetQuality(0.500000)".
        l.SetQuality = [this](float level) { journal.push_back("SetQuality(" + std::to_string(level) + ")"); };
        return l;
    }

    static constexpr double kFrame = 1.0 / 60.0;
    // Declared before the engine, so the folder is removed after it.
    TempDir dir{testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::unique_ptr<engine::Engine> eng;
    std::vector<std::string> journal;

private:
    engine::LogSink m_previousSink;
};

}  // namespace missions_test
