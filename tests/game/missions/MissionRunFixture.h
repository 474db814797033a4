// A short synthetic mission ground for the run tests: flat ground, the police car with its whole
// driving chain and drift HUD, the dialog screens, "Missions" with the manager and two spots, and
// "mission/M1-prefab" as a straight course of three nodes 15 m apart ahead of spot 1's start. A
// per-frame key feeder drives it (Up held runs the course in a few seconds).
#pragma once

#include "content/cars/DriftHud.h"
#include "content/cars/PoliceCars.h"
#include "content/gui/DialogScene.h"
#include "game/car/CameraMove.h"
#include "game/car/CarPhysics.h"
#include "game/car/ControlSettings.h"
#include "game/core/Config.h"
#include "game/core/InitMissions.h"
#include "game/drive/ManageMission.h"
#include "game/missions/StartMission.h"
#include "game/missions/TrackMain.h"
#include "game/missions/TrackPath.h"
#include "game/drive/WinGui.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace missions_test {

// Turns plain flags set by a test into key events at the start of a frame. Events are sent on
// changes only, as a keyboard would, so a test can leave `up` set for many frames and the engine
// sees one press and later one release.
class KeyFeeder : public engine::EngineModule {
public:
    bool up = false;
    // Pressed for the next frame only.
    std::optional<engine::Key> tap;
    void beginFrame(engine::Engine& e) override {
        if (up != m_sent) e.input().keyEvent(engine::Key::Up, up);
        m_sent = up;
        // The release of the last tap goes out before a new press, so tapping in two successive
        // frames gives two separate presses. The exchange empties the slot, so a key is released
        // once.
        if (m_tapped) e.input().keyEvent(*std::exchange(m_tapped, std::nullopt), false);
        // The key moves from `tap` to `m_tapped`: pressed in this frame, released at the start of
        // the next.
        if (tap) e.input().keyEvent(*(m_tapped = std::exchange(tap, std::nullopt)), true);
    }

private:
    bool m_sent = false;
    // The key pressed in the last frame and still owed its release.
    std::optional<engine::Key> m_tapped;
};

struct RunGround {
    static constexpr const char* kScene = "MissionGround";
    static constexpr float kNodeGap = 15.0f;
    static constexpr int kNodes = 3;

    // Course shape: node "1" first, set before the scene loads.
    std::function<void(engine::Scene&, engine::Object& path)> course = [](engine::Scene& scene, engine::Object& path) {
        // Puts the nodes at z = 15, 30 and 45, straight ahead of spot 1's start at z = 0.
        for (int i = 0; i < kNodes; ++i) {
            engine::Object& n = scene.createObject("node", &path);
            n.transform().setPosition({0.0f, 0.0f, kNodeGap * static_cast<float>(i + 1)});
        }
        // Prepare must run after the nodes are placed. It numbers them in order, which is why
        // tests can look for "2" or "3" though they were created under one shared name.
        TrackPath::Prepare(path);
    };

    // With a data folder the run keeps its settings and recordings there.
    explicit RunGround(const std::string& dataDir = {}) {
        // Config is global to the process, so it is reset before anything reads it. The catalogue
        // is filled after the reset, otherwise the reset would wipe it; for the same reason tests
        // edit AllMissions only once the ground exists.
        Config = ConfigState{};
        Config.DEBUG = false;
        Config.CAR = 1;
        Config.PadMode = 1;
        Config.NOADS = true;
        InitMissions::setAllMissions();
        // Silences the log for the run and keeps the previous sink for the destructor to put back.
        m_sink = engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
        engine::EngineDef def;
        def.dataDir = dataDir;
        eng = std::make_unique<engine::Engine>(def);
        // The engine owns the module; `keys` is a plain pointer, valid as long as `eng`.
        keys = &eng->addModule(std::make_unique<KeyFeeder>());
        engine::physics::installPhysics(*eng);
        content::registerPoliceCars(*eng);
        content::DialogScene::RegisterAssets(*eng);
        // Runs when a mission's scenery is made, not here. It reads `course` and `forceRespawn` at
        // that moment through `this`, so a test may change either between two launches, and the
        // ground must outlive its engine.
        eng->assets().add("mission/M1-prefab", [this](engine::Scene& scene) -> engine::Object& {
            engine::Object& root = scene.createObject("M1-prefab");
            engine::Object& path = scene.createObject("TrackPath", &root);
            path.addComponent<TrackPath>();
            course(scene, path);
            scene.createObject("LedSign", &root);
            scene.createObject("GoalMarker", &root).setActive(false);
            engine::Object& smoke = scene.createObject("CrashedSmokes", &root);
            smoke.setActive(false);
            if (forceRespawn) scene.createObject("ForceRespawn", &root).transform().setPosition({50.0f, 0.05f, 50.0f});
            return root;
        });
        eng->scenes().add(kScene, [](engine::Scene& scene) {
            engine::Scene::Batch batch(scene);
            engine::Object& ground = scene.createObject("Ground");
            // A slab 2 m thick centred at y = -1 has its top at y = 0, just under the 0.05 m
            // height at which the cars are placed.
            ground.transform().setPosition({0.0f, -1.0f, 0.0f});
            ground.addComponent<engine::physics::Collider>(engine::physics::ColliderDef::box({2000.0f, 2.0f, 2000.0f}));
            engine::Object& cam = scene.createObject(CameraMove::kObjectName);
            cam.addComponent<engine::render::Camera>();
            cam.addComponent<ControlSettings>();
            cam.addComponent<CameraMove>();
            content::buildDriftHud(scene);
            content::DialogScene::Build(scene);
            engine::Object& missions = scene.createObject(ManageMission::kObjectName);
            spot(scene, missions, 1, {0.0f, 0.05f, -10.0f}, {0.0f, 0.05f, 0.0f});
            spot(scene, missions, 2, {300.0f, 0.05f, 300.0f}, {300.0f, 0.05f, 320.0f});
            // Added after both spots, so they are already its children when the manager starts.
            missions.addComponent<ManageMission>();
            // The car takes the name the camera and the tests look up. It is built 20 m behind
            // spot 1's respawn point, so finding it at z = -10 later proves that the manager moved
            // it.
            content::buildPoliceCar(scene, 1, {2.0f, 0.05f, -30.0f}).setName(CameraMove::kTargetName);
        });
        eng->scenes().load(kScene);
        // One frame lets the components start before the pointers below are taken.
        eng->frame(kFrame);
        manager = ManageMission::Current();
        car = eng->scene()->find(CameraMove::kTargetName);
        // A missing car leaves null pointers here instead of a crash, so a test can report it with
        // an assertion.
        physics = car ? car->getComponent<CarPhysics>() : nullptr;
        body = car ? car->getComponent<engine::physics::RigidBody>() : nullptr;
        win = eng->scene()->findIncludingInactive("WinBox")->getComponent<WinGui>();
    }
    ~RunGround() {
        // The engine goes first, while the silent sink and the run's Config are still in place for
        // whatever its shutdown touches. Only then are the sink and the global state given back to
        // the next test.
        eng.reset();
        engine::setLogSink(m_sink);
        Config = ConfigState{};
    }

    // Builds one spot with its two places as children: `respawn` for the car in free ride and
    // `start` for the beginning of a run.
    static void spot(engine::Scene& scene, engine::Object& parent, int id, const glm::vec3& respawn, const glm::vec3& start) {
        engine::Object& o = scene.createObject("StartMission" + std::to_string(id), &parent);
        auto& sm = o.addComponent<StartMission>();
        sm.ID = id;
        engine::Object& r = scene.createObject("ReSpawn", &o);
        r.transform().setPosition(respawn);
        engine::Object& s = scene.createObject("SpawnStart", &o);
        s.transform().setPosition(start);
        sm.ReSpawn = r.handle();
        sm.SpawnStart = s.handle();
    }

    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 1.1 s gives 66 frames even if the division lands
        // slightly below 66.
        const int n = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < n; ++i) eng->frame(kFrame);
    }
    // The condition is tested before each frame and once more after the last, so no frame runs if
    // it already holds, and a change made by the final frame still counts.
    bool runUntil(const std::function<bool()>& cond, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (cond()) return true;
            eng->frame(kFrame);
        }
        return cond();
    }
    // From the list to a running course, car waiting for the throttle at the start.
    void launch(int missionId = 1) {
        manager->onClickMissionsShow();
        manager->PreLaunchMission(manager->GetStartMissionFromSpotId(Config.AllMissions[missionId - 1].spotId), missionId);
        // The briefing comes up between 0.9 and 1.1 s after the pick, so this wait is just long
        // enough for it to be there when the launch is clicked.
        run(1.1);
        manager->onClickLaunchMission();
        eng->frame(kFrame);
    }
    // Null before a launch and after the scenery has been cleared, so callers assert on it first.
    TrackMain* track() const {
        engine::Object* s = manager ? manager->scenery() : nullptr;
        return s ? s->getComponent<TrackMain>() : nullptr;
    }
    // A banked drift that brings the run's total to `total`.
    void bank(int total) {
        // Sets the total rather than adding to it, then notifies the subscribers. With no run
        // subscribed the notification reaches nobody.
        physics->driftPointTotal = total;
        physics->GetDriftPointFunc.notify();
    }
    // Counts matches in the recent event log. The closing quote is part of the pattern, so
    // "launch" does not also count "launch_failed".
    int events(std::string_view name) const {
        int n = 0;
        for (const auto& e : eng->events().recent()) n += e.find("\"event\":\"" + std::string(name) + "\"") != std::string::npos;
        return n;
    }

    static constexpr double kFrame = 1.0 / 60.0;
    bool forceRespawn = false;
    std::unique_ptr<engine::Engine> eng;
    KeyFeeder* keys = nullptr;
    ManageMission* manager = nullptr;
    engine::Object* car = nullptr;
    CarPhysics* physics = nullptr;
    engine::physics::RigidBody* body = nullptr;
    WinGui* win = nullptr;

private:
    engine::LogSink m_sink;
};

}  // namespace missions_test
