// The life of a mission run in "FreeFlight" (on "Missions", above the StartMission spots): places the
// car at the nearest spot, opens the list and the briefing, creates the course scenery, switches
// traffic, speed cap and camera for the run, takes the win or the loss and brings back free ride;
// also the refuel break. Moves Config.Step and Config.MissionStep through every phase.
#pragma once

#include "game/core/SettingsKey.h"
#include "game/missions/MissionSession.h"

#include "engine/base/Handle.h"

#include <string>
#include <vector>

namespace engine {
class Object;
namespace audio {
class AudioSource;
}
}  // namespace engine
class CameraMove;
class CarPhysics;
class LoadingMissionGui;
class LostGui;
class MapGui;
class MissionsGui;
class PlayerMove;
class StarsMain;
class StartMission;
class WinGui;

class ManageMission : public MissionSession {
public:
    // The run of this scene, or null.
    static ManageMission* Current();

    static constexpr const char* kObjectName = "Missions";
    static constexpr const char* kTrafficContainer = "TrafficCarsContainer";

    // Scene links, taken when created (the car's, before the first frame).
    std::vector<engine::Handle<StartMission>> allMission;
    engine::Handle<LoadingMissionGui> myLoadingMissionGui;
    engine::Handle<WinGui> myWinGui;
    engine::Handle<LostGui> myLostGui;
    engine::Handle<MissionsGui> myMissions;
    engine::Handle<StarsMain> starsMain;
    engine::Handle<MapGui> myMap;
    engine::Handle<CameraMove> myCam;
    engine::Handle<engine::Object> TrafficCars;

    // Scene data.
    std::string audioMusicClip = "music";  // loops while a run is driven
    std::string audioOwnClip = "click";    // the manager's own sound at a pick
    std::string NoFuelObj;                 // packaged effect made when the tank runs dry; empty: none

    std::vector<int> tabStar;
    int nbMissionFinished = 0;

    engine::Handle<StartMission> currentMissionStart;
    float old_speed = 0.0f;

    // Development switches, all off in play.
    bool DirectLaunch = false;
    engine::Handle<StartMission> TestMission;
    bool DirectWin = false;
    bool DirectLost = false;
    bool DontSpawnMission = false;
    bool DontSpawnCarPos = false;

    StartMission* GetStartMissionFromSpotId(int spot) const;
    void PreLaunchMission(StartMission* thisMission, int initMissionID);
    void LaunchLoadingMission();
    void onClickLaunchMission();
    void SetupMission(bool setup);
    void WinMission() override;
    void LostMission() override;
    void onClickWinEndMission();
    void onClickRetryMission();
    void onClickLostEndRetry();
    void onClickLostEndAbort();
    void onClickAbortMission();
    void onClickRetryingMission();
    // The win or lost screen's 回放: the run just judged, on the replay screen.
    void onClickReplay();
    bool replayOpen() const;
    void RetryMission();
    void ClearMission();
    void SpawnCar(StartMission* spawn);
    void ActiveAllMissions(bool yes);
    void SetStarTab();
    void onClickMissionsShow();
    void onClickMissionsHide();
    void LoadingRefuel();
    void LoadingFuelStart();
    void onClickLoadingRefuelEnd();
    // The car's traffic trigger met a traffic car: the drive (free ride or a running mission) is
    // lost unless the switch "301" says "1" or the car is not being driven (lists, briefings, result
    // screens). True when it was lost.
    bool TrafficTouched() override;
    // The Back key: closes the win screen only once its panel is up.
    void onBackWinEnd();
    // The music of a running mission (the drift track starts it with the drive).
    void MissionMusic(bool on) override;
    // This run was won: the win sticks, later losses and a second win are ignored.
    bool won() const { return m_won; }

    // A run's settings are applied (between SetupMission(true) and its undo).
    bool missionSetUp() const { return m_setUp; }
    // The scenery of the current run, or null.
    engine::Object* scenery() const { return m_scenery.get(); }
    // The car's parts, or null when the scene has no car.
    CarPhysics* carPhysics() const;
    PlayerMove* playerMove() const;
    engine::Object* car() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void findSceneLinks();
    void linkScreens();
    void linkCar();
    void showControls(bool yes);
    void setCarDrag(float drag);
    void placeCar(engine::Object* pose, float cameraLift);
    void playOwnSound(const std::string& clip);
    bool launchFailed(const std::string& why);
    // The verdict ends the run's recording (written as the last run, maybe the best).
    void finishRecording(bool won);
    void clearTrafficLoss();

    bool m_setUp = false;
    bool m_won = false;
    float m_oldAngle = 19.0f;  // the camera angle a run's spot replaced
    bool m_firstFrame = true;
    engine::Handle<engine::Object> m_scenery;
    engine::Handle<engine::audio::AudioSource> m_music;
};
