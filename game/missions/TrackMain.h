// One drift-track run, on the root of a course scenery: the nodes to pass in order for the laps of
// Config.currentMISSION, the clock that runs only while Step is 1, wrong way, the radar arrow, the
// damage of the later missions, the finish and, 0.5 s or 3.5 s later, the verdict through the
// mission manager. Listens to the car's banked drifts and crashes while it runs.
#pragma once

#include "game/core/Param2Point.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Object;
namespace render {
class LedSign;
}
}  // namespace engine
class CarPhysics;
class DriftManager;
struct OneMission;

class TrackMain : public engine::Component {
public:
    static constexpr const char* kTextTimeUp = "时间到了!";
    static constexpr const char* kTextWrecked = "你的车损坏得很严重...";
    static constexpr float kWaitEndS = 0.5f;
    static constexpr float kWaitEndDriftingS = 3.5f;
    static constexpr float kDamageCooldownS = 2.0f;

    // Scenery, found below this object by name when left empty.
    engine::Handle<engine::Object> trackPath;         // "TrackPath"
    engine::Handle<engine::Object> ForceRespawn;      // "ForceRespawn"; none: the car stays where it finished
    engine::Handle<engine::Object> CrashedSmokes;     // "CrashedSmokes"
    engine::Handle<engine::render::LedSign> LedSign;  // on "LedSign"
    // "GoalMarker": floats over the node to take next while the run is on; hidden otherwise.
    engine::Handle<engine::Object> GoalMarker;
    std::string finishSound = "win";

    bool isFinished = false;
    int currentLap = 1;
    int NbLap = 2;
    engine::Handle<engine::Object> firstNode;
    engine::Handle<engine::Object> goalNode;
    engine::Handle<engine::Object> goalRadar;
    float TimeLeft = 0.0f;
    float TotalDrift = 0.0f;
    bool CarDamage = false;
    float waitUntilNextDamage = 0.0f;
    bool onceMusic = false;
    // The verdict is in: nothing the car does changes this run any more.
    bool isJudged = false;

    engine::Handle<engine::Object> myPlayer;
    // Weak: the car or its HUD may go before the scenery (a scene unload, a test).
    engine::Handle<CarPhysics> carPhysics;
    engine::Handle<DriftManager> driftManager;
    Param2Point myParam2Point;

    // Stars for `points` by the mission's thresholds: 3 at goal + star3 %, 2 at goal + star2 %, else 1.
    static int StarsFor(const OneMission& mission, float points);
    // The loss message of a goal missed by `missing` points.
    static std::string NotEnoughMessage(float missing);
    // The node parent of a scenery: "TrackPath" below the root.
    static engine::Object* FindTrackPath(engine::Object& root);

    void GetGoalNodeRadar();
    void GetCarDamage();
    void GetDriftPoint();
    void RefreshLedSign();
    void MissionWaitEnd();
    void MissionOK();
    void MissionFailed(const std::string& msg);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    void raceStep(float dt);
    void placeGoalMarker();
    void setSign(const std::string& text);
    bool m_running = false;  // subscribed and racing
    bool m_damageSubscribed = false;
};
