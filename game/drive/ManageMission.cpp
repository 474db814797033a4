/*
 * Drives the play states of the driving scene: free ride, mission list, briefing, run, win or
 * loss, and back. Config.Step holds the current phase and Config.MissionStep how far a mission has
 * come; most button handlers check one of them first, so a late press does nothing. A mission goes
 * through PreLaunchMission, LaunchLoadingMission and onClickLaunchMission, ends in WinMission or
 * LostMission, and is undone by ClearMission. SetupMission saves what it changes in the scene, so
 * each setup must be undone before the next one. Screens, tool board and car call in through
 * callbacks holding a handle.
 */
#include "game/drive/ManageMission.h"

#include "game/car/CameraMove.h"
#include "game/car/CarPhysics.h"
#include "game/car/MyPlayerManager.h"
#include "game/car/PlayerMove.h"
#include "game/drive/ToolBoard.h"
#include "game/core/AnalyticsService.h"
#include "game/core/Config.h"
#include "game/core/PackagedAssets.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/core/Utils.h"
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/ManageDialog.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/MissionsGui.h"
#include "game/missions/StarsMain.h"
#include "game/missions/StartMission.h"
#include "game/missions/TrackMain.h"
#include "game/missions/TrackPath.h"
#include "game/drive/WinGui.h"
#include "game/drive/MapGui.h"
#include "game/drive/GhostCar.h"
#include "game/drive/ReplayScreen.h"
#include "game/drive/RunRecorder.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

namespace {

// Finds inactive objects too, since screens may be switched off. A missing object and a missing
// component both give an empty handle. The template keyword is needed because the type of c
// depends on T.
template <class T>
engine::Handle<T> onObject(engine::Scene& scene, std::string_view name) {
    engine::Object* o = scene.findIncludingInactive(name);
    T* c = o ? o->getComponent<T>() : nullptr;
    return c ? c->template handle<T>() : engine::Handle<T>();
}

void screenView(engine::Scene& scene, const std::string& name) {
    engine::Object* o = scene.findIncludingInactive(StartUp::kAnalytics);
    if (auto* a = o ? o->getComponentInChildren<AnalyticsService>(true) : nullptr) a->screenView(name);
}

// 0 stands for no mission chosen, so log lines and events can be written in free ride as well.
int missionId() { return Config.currentMISSION ? Config.currentMISSION->Id : 0; }
int missionSpot() { return Config.currentMISSION ? Config.currentMISSION->spotId : 0; }

}  // namespace

// The registered player manager comes first; the search by name covers the time before one is
// registered. Can be null, which is why each user of the car tests it.
engine::Object* ManageMission::car() const {
    if (MyPlayerManager* p = Config.MyPlayer.get()) return &p->object();
    return scene().findIncludingInactive(StartUp::kPlayer);
}
// Looked up at each call and not stored, so a car that appears late is found as soon as it exists.
CarPhysics* ManageMission::carPhysics() const {
    engine::Object* c = car();
    return c ? c->getComponent<CarPhysics>() : nullptr;
}
PlayerMove* ManageMission::playerMove() const {
    engine::Object* c = car();
    return c ? c->getComponent<PlayerMove>() : nullptr;
}

// The cast holds only while the session stored in Config is a ManageMission, as onCreate makes it.
// With no session stored the result is null.
ManageMission* ManageMission::Current() { return static_cast<ManageMission*>(Config.myMissionManager.get()); }

// Registers this manager before anything else, then gathers the mission spots and the helper
// components that later methods fetch from this object.
void ManageMission::onCreate() {
    Config.myMissionManager = handle<MissionSession>();
    allMission.clear();
    // The order matters later: the first spot is the fallback in GetStartMissionFromSpotId and in
    // SpawnCar.
    for (StartMission* s : object().getComponentsInChildren<StartMission>(true)) allMission.push_back(s->handle<StartMission>());
    findSceneLinks();
    // Added only when the scene's object does not carry them already, so there is one recorder,
    // one ghost and one replay screen to find with getComponent.
    if (!object().getComponent<RunRecorder>()) object().addComponent<RunRecorder>();
    if (!object().getComponent<GhostCar>()) object().addComponent<GhostCar>();
    if (!object().getComponent<ReplayScreen>()) object().addComponent<ReplayScreen>();
    engine::Scene& sc = scene();
    tabStar.assign(Config.AllMissions.size(), 0);
    SetStarTab();
    if (engine::Object* ad = sc.findIncludingInactive("IASAdvertWinLost")) ad->setActive(false);
    if (auto* mixer = engine().module<engine::audio::AudioMixer>()) {
        // With no mixer or an unknown clip no source is made; m_music stays empty and MissionMusic
        // does nothing.
        if (auto clip = mixer->clip(audioMusicClip)) {
            auto& music = object().addComponent<engine::audio::AudioSource>();
            music.clip = clip;
            music.loop = true;
            music.bus = engine::audio::Bus::Music;
            m_music = music.handle<engine::audio::AudioSource>();
        }
    }
}

void ManageMission::findSceneLinks() {
    engine::Scene& sc = scene();
    // Takes T from the handle passed in and fills only an empty handle, so links set in the scene
    // are kept and the second call from onStart adds just what was missing.
    auto take = [&sc]<class T>(engine::Handle<T>& h, std::string_view name) {
        if (!h) h = onObject<T>(sc, name);
    };
    take(myLoadingMissionGui, MissionScreens::kLoadingMissionBox);
    take(myWinGui, MissionScreens::kWinBox);
    take(myLostGui, MissionScreens::kLostBox);
    take(myMissions, MissionScreens::kMissionsBox);
    take(starsMain, StarsMain::kMainStars);
    take(myMap, MapGui::kObjectName);
    take(myCam, CameraMove::kObjectName);
}

void ManageMission::onStart() {
    // Screens built after this object are there by now.
    findSceneLinks();
    if (engine::Object* t = scene().findIncludingInactive(kTrafficContainer)) TrafficCars = t->handle();
    linkScreens();
    linkCar();
    // Direct launch goes straight into a run with no list or briefing, on TestMission or else on
    // spot 1.
    if (DirectLaunch) {
        StartMission* test = TestMission.get() ? TestMission.get() : GetStartMissionFromSpotId(1);
        currentMissionStart = test ? test->handle<StartMission>() : engine::Handle<StartMission>();
        const int pos = Utils::MissionGetPosFromId(test ? test->ID : 1);
        // A position past the end of the catalogue leaves currentMISSION as it was; if that is
        // null, onClickLaunchMission starts nothing.
        if (pos < static_cast<int>(Config.AllMissions.size())) Config.currentMISSION = &Config.AllMissions[pos];
        // The forced verdict comes 5 seconds later. WinMission accepts it without stepWinMission
        // because DirectLaunch is on and the run is set up.
        if (DirectWin) invoke("WinMission", 5.0f, [this] { WinMission(); });
        if (DirectLost) invoke("LostMission", 5.0f, [this] { LostMission(); });
        onClickLaunchMission();
        return;
    }
    // Either flag leaves the car where the scene put it, and the steps unchanged.
    if (!DontSpawnCarPos && !DontSpawnMission) SpawnCar(nullptr);
}

void ManageMission::onUpdate() {
    if (!m_firstFrame) return;
    m_firstFrame = false;
    // The car's manager hides the controls in its own start, which may come after ours.
    if (Config.Step == ConfigState::stepInGameButNotReady) showControls(true);
}

void ManageMission::linkScreens() {
    // The screens' buttons call back through these; a manager gone with its scene answers nothing.
    engine::Handle<ManageMission> self = handle<ManageMission>();
    // Wraps a member function of this class as a callback with no arguments.
    auto op = [self](void (ManageMission::*fn)()) {
        return [self, fn] {
            if (ManageMission* m = self.get()) (m->*fn)();
        };
    };
    ScreenLinks links;
    links.onClickLaunchMission = op(&ManageMission::onClickLaunchMission);
    links.onClickLoadingRefuelEnd = op(&ManageMission::onClickLoadingRefuelEnd);
    links.onClickWinEndMission = op(&ManageMission::onClickWinEndMission);
    links.onClickRetryMission = op(&ManageMission::onClickRetryMission);
    links.onClickLostEndRetry = op(&ManageMission::onClickLostEndRetry);
    links.onClickLostEndAbort = op(&ManageMission::onClickLostEndAbort);
    links.onClickAbortMission = op(&ManageMission::onClickAbortMission);
    links.onClickRetryingMission = op(&ManageMission::onClickRetryingMission);
    links.onClickMissionsHide = op(&ManageMission::onClickMissionsHide);
    links.onClickReplay = op(&ManageMission::onClickReplay);
    // The mission list knows spots by number only; the number is turned into a StartMission here,
    // at the time of the press.
    links.PreLaunchMission = [self](int spot, int id) {
        if (ManageMission* m = self.get()) m->PreLaunchMission(m->GetStartMissionFromSpotId(spot), id);
    };
    MissionScreens::Link(scene(), links, /*onlyEmpty=*/true);

    // Unlike the screens, the board's callbacks are set without checking whether they are empty.
    if (auto* board = scene().findObjectOfType<ToolBoard>(true)) {
        board->missionsShow = op(&ManageMission::onClickMissionsShow);
        board->loadingRefuel = op(&ManageMission::LoadingRefuel);
        board->missionsFinished = [self] { return self ? self->nbMissionFinished : 0; };
    }
}

void ManageMission::linkCar() {
    engine::Handle<ManageMission> self = handle<ManageMission>();
    if (CarPhysics* c = carPhysics()) {
        c->lostMission = [self] {
            if (ManageMission* m = self.get()) m->LostMission();
        };
    }
    if (MyPlayerManager* p = Config.MyPlayer.get()) {
        p->onClickAbortMission = [self] {
            if (ManageMission* m = self.get()) m->onClickAbortMission();
        };
        // Goes to onBackWinEnd and not to the win button's own handler, because the back key needs
        // two more checks.
        p->onClickWinEndMission = [self] {
            if (ManageMission* m = self.get()) m->onBackWinEnd();
        };
        p->onClickMissionsHide = [self] {
            if (ManageMission* m = self.get()) m->onClickMissionsHide();
        };
    }
}

// Falls back to the first spot when none has the number: with spots 1, 2 and 3, asking for 9 gives
// the first in the list. A caller that needs the exact spot must compare ID itself. Null when
// there are no spots, or when the fallback's handle is empty.
StartMission* ManageMission::GetStartMissionFromSpotId(int spot) const {
    for (const auto& h : allMission) {
        if (StartMission* s = h.get(); s && s->ID == spot) return s;
    }
    return allMission.empty() ? nullptr : allMission.front().get();
}

// Rebuilds both results from the settings store. tabStar is indexed by place in the catalogue, not
// by mission Id. Any stored value above 0 counts as finished: 0, 2 and 3 give nbMissionFinished 2.
void ManageMission::SetStarTab() {
    nbMissionFinished = 0;
    tabStar.assign(Config.AllMissions.size(), 0);
    for (size_t i = 0; i < Config.AllMissions.size(); ++i) {
        tabStar[i] = SettingsKeys::mission(Config.AllMissions[i].Id).read(engine().store());
        if (tabStar[i] > 0) ++nbMissionFinished;
    }
}

// The stars are read again only when the spots come back, so a result stored during the last run
// is in the table before StarsMain is called.
void ManageMission::ActiveAllMissions(bool yes) {
    if (yes) SetStarTab();
    if (StarsMain* s = starsMain.get()) s->ActiveAllStars(yes);
}

// Keeps the controls object and Config.showGUI in step. Switching that object off also has
// ManageGUI save the progress in its onDisable.
void ManageMission::showControls(bool yes) {
    if (engine::Object* all = Config.AllControl.get()) all->setActive(yes);
    Config.showGUI = yes;
}

void ManageMission::setCarDrag(float drag) {
    if (CarPhysics* c = carPhysics(); c && c->thisRigidbody) c->thisRigidbody->setDrag(drag);
}

// With no car or no pose nothing moves. cameraLift is added to the height of the pose: a pose at y
// 5 with a lift of 20 puts the camera's currentHeight at 25.
void ManageMission::placeCar(engine::Object* pose, float cameraLift) {
    engine::Object* c = car();
    if (!c || !pose) return;
    c->transform().setRotation(pose->transform().rotation());
    c->transform().setPosition(pose->transform().position());
    // A teleport keeps no motion: the car would otherwise fly off at its old speed.
    if (auto* body = c->getComponent<engine::physics::RigidBody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    // CarPhysics holds velocities of its own besides those of the body, so both must be cleared.
    if (CarPhysics* p = c->getComponent<CarPhysics>()) p->currentVel = p->currentVelAngle = glm::vec3(0.0f);
    if (CameraMove* cam = myCam.get()) cam->currentHeight = pose->transform().position().y + cameraLift;
}

void ManageMission::playOwnSound(const std::string& clip) {
    auto* mixer = engine().module<engine::audio::AudioMixer>();
    if (!mixer) return;
    if (auto c = mixer->clip(clip)) mixer->playOneShot(c);
}

// The mute setting blocks only the start; a stop still goes through. Music already playing is not
// started again from the beginning.
void ManageMission::MissionMusic(bool on) {
    engine::audio::AudioSource* music = m_music.get();
    if (!music) return;
    if (on && Config.muteMusic) return;
    if (on) {
        if (!music->isPlaying()) music->play();
    } else {
        music->stop();
    }
}

// Puts the car back into free ride, at the respawn pose of the given spot or, for null, of the
// nearest one. If the chosen spot has no pose the car stays put, but the steps, stars and controls
// are still reset.
void ManageMission::SpawnCar(StartMission* spawn) {
    engine::Object* pose = spawn ? spawn->ReSpawn.get() : nullptr;
    int spot = spawn ? spawn->ID : 0;
    if (!spawn) {
        engine::Object* c = car();
        const glm::vec3 at = c ? c->transform().position() : glm::vec3(0.0f);
        float best = 10000.0f;
        // The first spot is the answer when no pose in the loop comes closer than the starting
        // limit of 10000.
        if (!allMission.empty() && allMission.front()) {
            pose = allMission.front()->ReSpawn.get();
            spot = allMission.front()->ID;
        }
        // Nearest pose wins: distances of 300, 120 and 450 pick the second spot. The strict
        // comparison keeps the earlier spot on a tie, and spots without a pose are skipped.
        for (const auto& h : allMission) {
            StartMission* s = h.get();
            engine::Object* r = s ? s->ReSpawn.get() : nullptr;
            if (!r) continue;
            const float d = Utils::DistanceFast(at, r->transform().position());
            if (d < best) {
                best = d;
                pose = r;
                spot = s->ID;
            }
        }
    }
    placeCar(pose, 20.0f);
    Config.refreshObjectQualityTime = 999.0f;
    // Set before the calls below, and with no look at the old values: whatever phase was on, it
    // ends here. Mission scenery is not removed; that is left to ClearMission.
    Config.Step = ConfigState::stepInGameButNotReady;
    Config.MissionStep = ConfigState::mstepNone;
    // Free ride with nothing over it: a restart from the pause dialog opened over the mission list
    // would otherwise leave the list up, dead, under the live driving controls.
    if (MissionsGui* list = myMissions.get(); list && list->panelShown) list->showMissions(false);
    ActiveAllMissions(true);
    if (PlayerMove* m = playerMove()) m->Reset(false);
    showControls(true);
    const glm::vec3 p = pose ? pose->transform().position() : glm::vec3(0.0f);
    engine().emit("spawn", engine::JsonLine().add("spot", spot).add("x", p.x).add("y", p.y).add("z", p.z));
}

void ManageMission::onClickMissionsShow() {
    if (Config.MissionStep != ConfigState::mstepNone) return;
    playOwnSound("click");
    Config.Step = ConfigState::stepShowMissions;
    showControls(false);
    // The list opens over a held car: no throttle or steering may stay applied under it.
    if (PlayerMove* m = playerMove()) m->Reset(false);
    if (MissionsGui* list = myMissions.get()) list->showMissions(true);
    engine().emit("missions_show");
}

// Acts only while the list is the current phase. Once a mission is picked the step is
// stepLoadingMission, and a late hide would otherwise bring the controls back ahead of the
// briefing.
void ManageMission::onClickMissionsHide() {
    if (Config.Step != ConfigState::stepShowMissions) return;
    playOwnSound("click");
    Config.Step = ConfigState::stepInGameButNotReady;
    showControls(true);
    if (MissionsGui* list = myMissions.get()) list->showMissions(false);
}

void ManageMission::PreLaunchMission(StartMission* thisMission, int initMissionID) {
    // initMissionID is a place in the catalogue counted from 1: 3 means AllMissions[2], and 0 or
    // size + 1 is refused before any state changes.
    if (initMissionID < 1 || initMissionID > static_cast<int>(Config.AllMissions.size())) {
        engine::logf(engine::LogLevel::Warning, "missions: no mission {} in the catalogue", initMissionID);
        return;
    }
    if (!thisMission) thisMission = GetStartMissionFromSpotId(Config.AllMissions[initMissionID - 1].spotId);
    setCarDrag(0.5f);
    showControls(false);
    // The steps change at once although the briefing opens a second later, so an abort in that
    // second is already treated as leaving a briefing.
    Config.MissionStep = ConfigState::mstepLoading;
    Config.Step = ConfigState::stepLoadingMission;
    playOwnSound(audioOwnClip);
    currentMissionStart = thisMission ? thisMission->handle<StartMission>() : engine::Handle<StartMission>();
    // Points into AllMissions itself, so the catalogue must not be rebuilt while a mission is
    // chosen.
    Config.currentMISSION = &Config.AllMissions[initMissionID - 1];
    if (PlayerMove* m = playerMove()) m->Reset(false);
    // Two quick picks leave one timer running, and the briefing that opens is for the later pick.
    cancelInvoke("LaunchLoadingMission");
    invoke("LaunchLoadingMission", 1.0f, [this] { LaunchLoadingMission(); });
    engine().emit("prelaunch", engine::JsonLine().add("mission", initMissionID).add("spot", missionSpot()));
}

// Opens the briefing for Config.currentMISSION. PreLaunchMission gets here by timer, RetryMission
// directly, so the steps must already be set by the caller.
void ManageMission::LaunchLoadingMission() {
    if (CarPhysics* c = carPhysics()) c->ResetPhysics();
    if (MissionsGui* list = myMissions.get(); list && list->panelShown) list->panelShown = false;
    if (LoadingMissionGui* b = myLoadingMissionGui.get()) b->showLoadingMission(true, LoadingMissionGui::kBriefing);
    engine().emit("briefing", engine::JsonLine().add("mission", missionId()));
}

// Undoes a half-done launch: removes the scenery and returns the car to free ride at the mission's
// own spot. SpawnCar also brings back the stars and resets the steps. SetupMission has not run by
// then, so there are no saved values to restore.
bool ManageMission::launchFailed(const std::string& why) {
    engine::logf(engine::LogLevel::Warning, "missions: mission {} cannot start: {}", missionId(), why);
    if (engine::Object* s = m_scenery.get()) s->destroy();
    m_scenery = {};
    engine().emit("launch_failed", engine::JsonLine().add("mission", missionId()).add("reason", why));
    SpawnCar(currentMissionStart.get());
    return false;
}

// Turns the briefing into a run. The scenery is loaded and checked before SetupMission, so a
// launch that fails has not yet hidden objects or changed the speed cap.
void ManageMission::onClickLaunchMission() {
    // A second press of the start button, or a launch with no mission chosen, starts nothing.
    if (m_setUp || !Config.currentMISSION) return;
    const OneMission& mission = *Config.currentMISSION;
    screenView(scene(), fmt::format("Ingame - Mission {}", mission.Id));
    // A forced place of an earlier win must not move the car at the end of this one.
    Config.ForcePositionCopter = glm::vec3(0.0f);
    Config.ForceRotationCopter = engine::quat::identity();
    m_won = false;

    StartMission* spot = currentMissionStart.get();
    // A spot without a SpawnStart leaves the car where it stands.
    placeCar(spot ? spot->SpawnStart.get() : nullptr, 10.0f);
    Config.refreshObjectQualityTime = 999.0f;
    if (LoadingMissionGui* b = myLoadingMissionGui.get()) b->showLoadingMission(false, LoadingMissionGui::kBriefing);
    ActiveAllMissions(false);
    Config.Step = ConfigState::stepInGameButNotReady;
    Config.MissionStep = ConfigState::mstepInGame;
    showControls(true);

    // A direct launch loads no scenery here, so track below is null for the recorder and the
    // ghost.
    if (!DirectLaunch) {
        const std::string asset = PackagedAssets::missionPrefab(mission.spotId);
        engine::Object* root = engine().assets().instantiate(scene(), asset);
        if (!root) {
            launchFailed("no scenery '" + asset + "'");
            return;
        }
        // Spot 4 gives the name "M4-prefab"; ClearMission searches for the same name when it has
        // no handle, so the two formats must match.
        root->setName(fmt::format("M{}-prefab", mission.spotId));
        // Stored before the path check, because launchFailed destroys the scenery through this
        // handle.
        m_scenery = root->handle();
        std::string why;
        engine::Object* path = TrackMain::FindTrackPath(*root);
        // The path is checked before a TrackMain is added, so none is put on scenery that is about
        // to be destroyed.
        if (!path || !TrackPath::Check(*path, &why)) {
            launchFailed(path ? why : "no TrackPath");
            return;
        }
        if (!root->getComponent<TrackMain>()) root->addComponent<TrackMain>();
    }
    if (WinGui* w = myWinGui.get()) w->NewRun();
    TrackMain* track = m_scenery ? m_scenery->getComponent<TrackMain>() : nullptr;
    if (auto* rec = object().getComponent<RunRecorder>()) rec->BeginMission(track);
    if (auto* ghost = object().getComponent<GhostCar>()) ghost->BeginMission(track, mission.Id);
    // Sets m_setUp, which makes the test at the top refuse a second press.
    SetupMission(true);
    // The map stays off for the run; ClearMission turns it on again.
    if (MapGui* map = myMap.get()) map->isActive = false;
    engine().emit("launch", engine::JsonLine().add("mission", mission.Id).add("spot", mission.spotId).add("goal", mission.star1).add("time", mission.opt2).add("laps", static_cast<int>(mission.opt1)));
}

// Applies a spot's changes to the scene, or takes them back. Both calls read currentMissionStart,
// so it must still name the same spot when the run is undone; otherwise the wrong objects would be
// shown again.
void ManageMission::SetupMission(bool setup) {
    StartMission* spot = currentMissionStart.get();
    CarPhysics* c = carPhysics();
    if (setup) {
        m_setUp = true;
        // Saved even when the spot sets no cap of its own. With a cap of 200 and a Speed_M of 120,
        // the run drives at 120 and the undo puts 200 back.
        old_speed = c ? c->GetMaxspeed() : 0.0f;
        // Traffic stays on only for a mission that asks for it; the undo switches it on in any
        // case.
        if (engine::Object* t = TrafficCars.get()) t->setActive(Config.currentMISSION && Config.currentMISSION->traffic);
        if (spot) {
            for (auto& h : spot->HideObject_M) {
                if (engine::Object* o = h.get()) o->setActive(false);
            }
            if (spot->Speed_M != 0.0f && c) c->SetMaxspeed(spot->Speed_M);
            // For Speed_M and CamAngleY, 0 means the spot leaves the value alone, and the undo
            // uses the same tests.
            if (CameraMove* cam = myCam.get(); cam && spot->CamAngleY != 0.0f) {
                m_oldAngle = cam->AngleDefault;
                cam->AngleDefault = spot->CamAngleY;
            }
        }
        return;
    }
    MissionMusic(false);
    // Only a run that was set up is undone: otherwise the saved cap would be 0 km/h.
    if (!m_setUp) return;
    m_setUp = false;
    if (spot) {
        for (auto& h : spot->HideObject_M) {
            if (engine::Object* o = h.get()) o->setActive(true);
        }
        if (spot->Speed_M != 0.0f && c) c->SetMaxspeed(old_speed);
        if (CameraMove* cam = myCam.get(); cam && spot->CamAngleY != 0.0f) cam->AngleDefault = m_oldAngle;
    }
    if (engine::Object* t = TrafficCars.get()) t->setActive(true);
}

// Ends a run as won. The scenery stays loaded under the win screen until one of its buttons leads
// to ClearMission.
void ManageMission::WinMission() {
    // Only a run at its finish (or a direct launch) is won, and only once; a loss came first stays.
    const bool finishing = Config.Step == ConfigState::stepWinMission || (DirectLaunch && m_setUp);
    if (m_won || !finishing || Config.Step == ConfigState::stepFinFailed) return;
    // Set first, so that a second win or a loss arriving from the calls below is refused.
    m_won = true;
    // Needed for a direct launch, which comes here in another step: onClickWinEndMission accepts
    // only stepWinMission.
    Config.Step = ConfigState::stepWinMission;
    Config.MissionStep = ConfigState::mstepEnd;
    // Done while the scenery still exists, since the time left is read from its TrackMain.
    finishRecording(true);
    // The verdict pays at once (one save); only the panel waits for its second.
    if (WinGui* w = myWinGui.get()) w->showWin(true);
    if (PlayerMove* m = playerMove()) m->Reset(true);
    showControls(false);
    setCarDrag(0.5f);
    engine().emit("win", engine::JsonLine().add("mission", missionId()).add("stars", Config.winNbStar));
}

// Ends a run or a free ride as lost. MissionStep is deliberately not changed: the lost screen's
// retry, its abort and the replay use it to tell a lost mission from a lost free ride.
void ManageMission::LostMission() {
    if (m_won || Config.Step == ConfigState::stepFinFailed) return;
    // A pending briefing, refuel screen or direct verdict must not come up over the lost screen.
    cancelInvoke();
    setCarDrag(0.5f);
    Config.Step = ConfigState::stepFinFailed;
    finishRecording(false);
    showControls(false);
    if (PlayerMove* m = playerMove()) m->Reset(false);
    if (LostGui* l = myLostGui.get()) l->showLost(true);
    // In free ride the event carries mission 0, even if an earlier mission is still stored in
    // currentMISSION. A traffic touch takes priority over the text in failedExplication.
    engine().emit("lost", engine::JsonLine().add("mission", Config.MissionStep != 0 ? missionId() : 0).add("mission_step", Config.MissionStep).add("reason", Config.isTriggerCar ? std::string("traffic") : Config.failedExplication));
}

// True means the touch was turned into a loss. It counts in free ride or in a run that is set up,
// and is ignored during a briefing, a verdict or the list.
bool ManageMission::TrafficTouched() {
    // A stored "1" turns losses by traffic off altogether.
    if (SettingsKeys::switch301.read(engine().store()) == "1") return false;
    const bool drivingStep = Config.Step == ConfigState::stepInGame || Config.Step == ConfigState::stepInGameButNotReady;
    const bool freeRide = Config.MissionStep == ConfigState::mstepNone;
    const bool running = m_setUp && Config.MissionStep == ConfigState::mstepInGame;
    const bool driving = drivingStep && (freeRide || running);
    if (!driving) return false;
    // Both must be set before LostMission, which reads isTriggerCar for its event, and before the
    // lost panel opens, when ManageDialog reads curLostStyle. The lost screen's buttons reset them
    // through clearTrafficLoss.
    Config.curLostStyle = 1;
    Config.isTriggerCar = true;
    LostMission();
    return true;
}

// Without a track, as in a direct launch, the time left is recorded as 0.
void ManageMission::finishRecording(bool won) {
    TrackMain* track = m_scenery ? m_scenery->getComponent<TrackMain>() : nullptr;
    if (auto* rec = object().getComponent<RunRecorder>()) rec->FinishMission(won, track ? track->TimeLeft : 0.0f);
}

// Takes the mission out of the scene but leaves Config.Step, MissionStep and m_won alone; callers
// set those.
void ManageMission::ClearMission() {
    if (auto* rec = object().getComponent<RunRecorder>()) rec->CancelMission();
    if (auto* ghost = object().getComponent<GhostCar>()) ghost->EndMission();
    // In plain free ride there is nothing to undo, and no screen view is reported. The recorder
    // and ghost above are stopped regardless.
    if (!m_setUp && !m_scenery) return;
    screenView(scene(), "Ingame - FreeFlight");
    SetupMission(false);
    if (engine::Object* s = m_scenery.get()) {
        s->destroy();
    } else if (engine::Object* byName = scene().find(fmt::format("M{}-prefab", missionSpot()))) {
        byName->destroy();
    }
    m_scenery = {};
    if (MapGui* map = myMap.get()) map->isActive = true;
    // A forced place lasts for one win only, so a caller that still needs it must copy it before
    // this call.
    Config.ForcePositionCopter = glm::vec3(0.0f);
    Config.ForceRotationCopter = engine::quat::identity();
}

void ManageMission::onClickReplay() {
    const bool won = Config.Step == ConfigState::stepWinMission && m_won;
    const bool lost = Config.Step == ConfigState::stepFinFailed;
    auto* rec = object().getComponent<RunRecorder>();
    auto* replay = object().getComponent<ReplayScreen>();
    // A replay needs a won run or a lost mission; a lost free ride does not qualify. It also needs
    // a recorded run and a replay that is not already open.
    if ((!won && !(lost && Config.MissionStep != ConfigState::mstepNone)) || !rec || !rec->lastRun() || !replay || replay->isOpen()) return;
    WinGui* w = myWinGui.get();
    LostGui* l = myLostGui.get();
    // The panels are only marked as hidden, not closed, so the same screen with its state is there
    // when the replay ends.
    if (w) w->hiddenForReplay = true;
    if (l) l->hiddenForReplay = true;
    engine::Handle<ManageMission> self = handle<ManageMission>();
    // Called back when the replay ends. The manager and screens are looked up again through
    // handles, since the scene may have gone in the meantime.
    replay->Play(*rec->lastRun(), [self] {
        ManageMission* m = self.get();
        if (!m) return;
        if (WinGui* wg = m->myWinGui.get()) wg->hiddenForReplay = false;
        if (LostGui* lg = m->myLostGui.get()) lg->hiddenForReplay = false;
    });
}

bool ManageMission::replayOpen() const {
    auto* replay = object().getComponent<ReplayScreen>();
    return replay && replay->heldInput();
}

void ManageMission::onBackWinEnd() {
    // Back on the replay closes the replay (it reads the key itself), not the screen under it.
    if (replayOpen()) return;
    WinGui* w = myWinGui.get();
    // Back before the win panel is up would drop the screen the player is about to see.
    if (w ? !w->panelShown : !m_won) return;
    onClickWinEndMission();
}

// Returns to free ride at the place where the run ended, unless the win forced another. SpawnCar
// is not used, as it would move the car to a respawn pose.
void ManageMission::onClickWinEndMission() {
    if (!m_won || Config.Step != ConfigState::stepWinMission) return;
    if (CarPhysics* c = carPhysics()) c->ResetPhysics();
    if (WinGui* w = myWinGui.get()) w->showWin(false);
    // Copied now because ClearMission resets both.
    const glm::vec3 forcedAt = Config.ForcePositionCopter;
    const engine::quat::Quat forcedRot = Config.ForceRotationCopter;
    ClearMission();
    m_won = false;
    Config.Step = ConfigState::stepInGameButNotReady;
    Config.MissionStep = ConfigState::mstepNone;
    ActiveAllMissions(true);
    showControls(true);
    if (engine::Object* c = car()) {
        // A zero vector means no forced place and the identity no forced rotation, so each can be
        // given without the other. A forced y of 12 sets the camera height to 42.
        if (forcedAt != glm::vec3(0.0f)) {
            c->transform().setPosition(forcedAt);
            if (CameraMove* cam = myCam.get()) cam->currentHeight = forcedAt.y + 30.0f;
        }
        if (forcedRot != engine::quat::identity()) c->transform().setRotation(forcedRot);
        // As in placeCar, a moved or turned car must not keep its old speed.
        if (forcedAt != glm::vec3(0.0f) || forcedRot != engine::quat::identity()) {
            if (auto* body = c->getComponent<engine::physics::RigidBody>()) {
                body->setVelocity(glm::vec3(0.0f));
                body->setAngularVelocity(glm::vec3(0.0f));
            }
        }
    }
    Config.refreshObjectQualityTime = 999.0f;
    engine().emit("free_ride");
}

// Serves the win screen only; after a loss m_won is false and onClickLostEndRetry does the work.
void ManageMission::onClickRetryMission() {
    if (!m_won) return;
    if (CarPhysics* c = carPhysics()) c->ResetPhysics();
    if (WinGui* w = myWinGui.get()) w->showWin(false);
    RetryMission();
}

// Clears the old run first: while m_setUp is still true, onClickLaunchMission would refuse to
// start the new one.
void ManageMission::RetryMission() {
    ClearMission();
    m_won = false;
    // With no mission to repeat, the retry becomes a return to free ride.
    if (!Config.currentMISSION) {
        SpawnCar(nullptr);
        return;
    }
    // The same steps as in PreLaunchMission, so the briefing can be aborted in the same way. It
    // opens at once, without the one-second wait.
    Config.MissionStep = ConfigState::mstepLoading;
    Config.Step = ConfigState::stepLoadingMission;
    LaunchLoadingMission();
}

void ManageMission::clearTrafficLoss() {
    // The lost screen's buttons re-arm the car's crash trigger: else the next touch of traffic
    // would not lose, and a later loss of another kind would still show the accident text.
    if (ManageDialog* d = ManageDialog::Of(scene())) d->setEnable();
}

void ManageMission::onClickLostEndRetry() {
    if (Config.Step != ConfigState::stepFinFailed) return;
    clearTrafficLoss();
    if (CarPhysics* c = carPhysics()) c->ResetPhysics();
    if (LostGui* l = myLostGui.get()) l->showLost(false);
    // MissionStep still has its value from the moment of the loss: a mission gets a new briefing,
    // a free ride just a new spawn.
    if (Config.MissionStep != ConfigState::mstepNone) {
        RetryMission();
    } else {
        SpawnCar(nullptr);
    }
}

void ManageMission::onClickLostEndAbort() {
    if (Config.Step != ConfigState::stepFinFailed) return;
    clearTrafficLoss();
    if (CarPhysics* c = carPhysics()) c->ResetPhysics();
    if (LostGui* l = myLostGui.get()) l->showLost(false);
    // Config.Step is still stepFinFailed here, so the abort skips its briefing branch and decides
    // by MissionStep.
    onClickAbortMission();
}

// Three cases: leaving a briefing, where no run is set up and nothing needs undoing; free ride,
// which only respawns at the nearest spot; and a run, which respawns at its own spot and is then
// cleared.
void ManageMission::onClickAbortMission() {
    if (Config.Step == ConfigState::stepLoadingMission) {
        // Stops a briefing that is still waiting for its second, which would otherwise open over
        // the free ride.
        cancelInvoke();
        SpawnCar(nullptr);
        if (LoadingMissionGui* b = myLoadingMissionGui.get()) b->showLoadingMission(false, LoadingMissionGui::kBriefing);
    } else if (Config.MissionStep == ConfigState::mstepNone) {
        SpawnCar(nullptr);
    } else {
        SpawnCar(currentMissionStart.get());
        ClearMission();
    }
    m_won = false;
}

// Restarts a mission at any stage, with no verdict needed; only free ride is refused.
void ManageMission::onClickRetryingMission() {
    if (Config.MissionStep == ConfigState::mstepNone) return;
    showControls(false);
    if (CarPhysics* c = carPhysics()) c->ResetPhysics();
    if (PlayerMove* m = playerMove()) m->Reset(false);
    RetryMission();
}

void ManageMission::LoadingRefuel() {
    if (Config.MissionStep != ConfigState::mstepNone) return;
    showControls(false);
    Config.Step = ConfigState::stepRefuel;
    if (PlayerMove* m = playerMove()) m->Reset(false);
    setCarDrag(0.5f);
    // An optional object placed at the car, or at the origin without one. It is skipped when no
    // name is set or the asset is not packaged.
    if (!NoFuelObj.empty() && engine().assets().has(NoFuelObj)) {
        engine::Object* c = car();
        engine().assets().instantiate(scene(), NoFuelObj, c ? c->transform().position() : glm::vec3(0.0f),
                                      engine::quat::identity());
    }
    CarPhysics* c = carPhysics();
    // The refuel screen waits 3.5 seconds if the car is drifting, else 1.8, which also applies
    // when there is no car. A loss in that time cancels it.
    invoke("LoadingFuelStart", c && c->isDrifting ? 3.5f : 1.8f, [this] { LoadingFuelStart(); });
    engine().emit("refuel");
}

void ManageMission::LoadingFuelStart() {
    if (LoadingMissionGui* b = myLoadingMissionGui.get()) b->showLoadingMission(true, LoadingMissionGui::kRefuel);
}

// Accepted only in the refuel phase, so a second press or one after a loss does not bring the
// controls back.
void ManageMission::onClickLoadingRefuelEnd() {
    if (Config.Step != ConfigState::stepRefuel) return;
    if (LoadingMissionGui* b = myLoadingMissionGui.get()) b->showLoadingMission(false, LoadingMissionGui::kRefuel);
    Config.Step = ConfigState::stepInGameButNotReady;
    Config.MissionStep = ConfigState::mstepNone;
    showControls(true);
}
