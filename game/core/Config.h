// The game's shared state: progress, customisation, screen metrics, phase codes, the mission
// catalogue and run results, audio switches and references to a few scene components. Every
// component reads and writes the one instance `Config` directly (Config.COINS, Config.Step).
// Owned by the process: defaults apply once, and loading another scene does not reset anything.
#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Quat.h"
#include "game/core/OneMission.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
}
namespace engine::ui {
class GuiSkin;
}
class MyPlayerManager;
class MissionSession;
class Toast;

struct ConfigState {
    // Touch phases.
    static constexpr int touchNone = 0;
    static constexpr int touchDown = 1;
    static constexpr int touchMove = 2;
    static constexpr int touchUpIn = 3;
    static constexpr int touchUpOut = 4;
    static constexpr int touchUp = 5;

    // Step: the global phase of the running scene.
    static constexpr int stepRotation = 0;
    static constexpr int stepInGame = 1;
    static constexpr int stepFin = 2;
    static constexpr int stepPause = 3;
    static constexpr int stepSlowMotion = 4;
    static constexpr int stepInGameButNotReady = 5;
    static constexpr int stepFinFailed = 6;
    static constexpr int stepIntroCam = 7;
    static constexpr int stepLoadingMission = 8;
    static constexpr int stepWinMission = 9;
    static constexpr int stepRefuel = 10;
    static constexpr int stepShowMissions = 11;
    static constexpr int stepPauseLowFps = 33;

    // MissionStep: the phase of a mission run.
    static constexpr int mstepNone = 0;
    static constexpr int mstepLoading = 1;
    static constexpr int mstepInGame = 2;
    static constexpr int mstepEnd = 3;

    // Mission kinds (OneMission.Type). The catalogue schedules only typeTrackDrift.
    static constexpr int typeFreeFlight = 0;
    static constexpr int typeParking = 2;
    static constexpr int typeCheckpoint = 5;
    static constexpr int typeFollowMe = 8;
    static constexpr int typeBirds = 19;
    static constexpr int typeParcours = 22;
    static constexpr int typeRace = 24;
    static constexpr int typeNoEscape = 25;
    static constexpr int typeDemolition = 26;
    static constexpr int typePedestrian = 27;
    static constexpr int typeSurvive = 28;
    static constexpr int typeDodge = 29;
    static constexpr int typeDemolitionCount = 30;
    static constexpr int typeRescue = 31;
    static constexpr int typeRadar = 32;
    static constexpr int typeTutorial = 33;
    static constexpr int typeRescueHeli = 34;
    static constexpr int typeCanadair = 35;
    static constexpr int typeTruck = 36;
    static constexpr int typeWreck = 37;
    static constexpr int typeTempest = 38;
    static constexpr int typeDockerBoat = 39;
    static constexpr int typeNoEscapeRocket = 40;
    static constexpr int typeNoEscapeMagnet = 41;
    static constexpr int typeMeeting = 42;
    static constexpr int typeShakeOff = 43;
    static constexpr int typeArrest = 44;
    static constexpr int typeFollowMeCopter = 45;
    static constexpr int typeDriveBoss = 46;
    static constexpr int typeTrackDrift = 47;
    static constexpr int typeSBNone = 0;
    static constexpr int typeSBCanadair = 1;

    // Progress and economy. Every writer of COINS also stores "coins" at once.
    int COINS = 0;
    int STARS = 0;
    int CAR = 3;  // start-up replaces it with the stored car (default 1)
    int nbMissionFinished = 0;
    float DistanceKM = 0.0f;  // km as the dashboard counts them
    float MaxSpeed = 0.0f;    // raw car speed unit; shown times SpeedAdjust
    bool UNLOCKLASTLEVEL = false;
    int SelectPage = 0;

    // Car customisation.
    glm::vec4 COLORSMOKE{0.0f, 0.0f, 0.0f, 0.0f};  // r, g, b, a; start-up loads r, g, b with alpha 1
    int TIRE = 0;
    int RENDERER = 0;         // reflection style
    bool MODE_DRIFT = false;  // drift handling preset of the vehicle controller

    // Screen metrics and the virtual GUI space (set once by start-up).
    bool Tablette = false;
    bool MiniTablette = false;
    bool Mini = false;
    float screenDPI = 1.0f;
    float FictifWidth = 800.0f;
    float FictifHeight = 480.0f;
    float WidthRatio = 1.0f;  // virtual GUI units -> pixels
    float HeightRatio = 1.0f;
    float WidthRealRatio = 1.0f;
    float HeightRealRatio = 480.0f;
    float TwoPi = 6.2831855f;
    // The GUI skin "MainGui" (start-up loads it from the GUI module); null in runs without a GUI.
    // Shared and mutable: HUD code sets some styles' font sizes to the screen once.
    std::shared_ptr<engine::ui::GuiSkin> guiskin;
    bool showGUI = false;
    int Quality = 0;  // -1 low, 0 normal, 1 high
    float ObjectDistance = 0.0f;
    float StoneDistance = 0.0f;
    float StoneBillboard = 0.0f;
    bool refreshObjectQuality = false;
    float refreshObjectQualityTime = 0.0f;  // 999 asks for a refresh at once

    // Controls.
    int PadMode = 0;  // 0 tilt, 1 buttons, 2 steering wheel
    bool leftHand = false;
    int Pad = 1;

    // Phase codes.
    int Step = 0;
    int LastStep = 0;
    int MissionStep = 0;

    // Mission catalogue and the current run.
    std::vector<OneMission> AllMissions;
    const OneMission* currentMISSION = nullptr;  // points into AllMissions
    int winNbStar = 0;
    float currentScore = 0.0f;
    float currentScore2 = 0.0f;
    float currentScore3 = 0.0f;
    std::string winScore;
    std::string failedExplication;
    glm::vec3 ForcePositionCopter{0.0f, 0.0f, 0.0f};  // zero: no place forced
    engine::quat::Quat ForceRotationCopter = engine::quat::identity();
    bool ShowCarDamage = false;
    float CarDamage = 1.0f;
    engine::Handle<engine::Object> mDemolitionCar;
    int curLostStyle = 0;  // 0 ordinary, 1 hit by traffic
    bool isTriggerCar = false;

    // Scene references: weak, so they read as null once their scene is gone. Check before use.
    engine::Handle<MyPlayerManager> MyPlayer;
    engine::Handle<MissionSession> myMissionManager;
    engine::Handle<engine::Object> AllControl;  // the on-screen controls container of this scene
    engine::Handle<Toast> myToast;

    // Audio.
    bool muteAll = false;    // true means sound ON
    bool muteMusic = false;  // true means music off
    float AudioTime = 0.0f;
    float SpeedAdjust = 4.0f;  // raw speed -> displayed km/h
    float slowMotionSpeed = 0.2f;

    // Start-up and diagnostics.
    bool isInitailzed = false;
    bool DEBUG = true;
    float debugint = 1.0f;
    bool showIntro = true;
    bool comeFromOpengl = false;
    bool CloseWhenAwake = false;
    int isCockpit = 0;
    int constLowFps = 25;
    bool checkLowFps = true;
    std::string BundleID = "com.brellix.Vantorra";
    std::string GameName = "Vantorra";

    // Advertising and rating prompt.
    bool NOADS = false;
    bool PauseBecauseInterstitial = false;  // the next application pause comes from an advertisement
    int nbMissionMenu = 0;
    int nbMissionJouer = 0;
    int nbMissionRefuel = 0;
    int PubProvider = 0;
    int PubHz = 2;
    bool isCanShowHaoPingPanel = true;
    int curLevelNumber = 0;
    bool StatOnce = false;
};

// The process's one shared state. Tests start from defaults with `Config = ConfigState{}`.
inline ConfigState Config;
