/*
 * Runs one course from start to verdict: the car must pass a chain of nodes for a number of laps
 * before the time is up and bank enough drift points. onCreate() finds the parts of the course and
 * onStart() loads the mission's limits and subscribes to the car. raceStep() then moves the goal
 * from node to node, while GetDriftPoint() and GetCarDamage() react to the car. Every run ends in
 * MissionOK() or MissionFailed(), which set isJudged and tell the MissionSession.
 * Config.currentScore holds the points still missing until MissionOK() replaces it with the total
 * earned.
 */
#include "game/missions/TrackMain.h"

#include "game/car/CarPhysics.h"
#include "game/car/DriftManager.h"
#include "game/car/MyPlayerManager.h"
#include "game/car/PlayerMove.h"
#include "game/core/Config.h"
#include "game/core/Utils.h"
#include "game/missions/MissionSession.h"
#include "game/missions/TrackNode.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LedSign.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <cmath>

// star2 and star3 are percentages on top of the goal star1. With a goal of 1000 and bonuses of 20
// and 50, 1500 points give three stars, 1200 give two and less gives one. It does not check that
// the goal was reached; MissionWaitEnd() does that before.
int TrackMain::StarsFor(const OneMission& m, float points) {
    if (points >= m.star1 + m.star1 * m.star3 / 100.0f) return 3;
    if (points >= m.star1 + m.star1 * m.star2 / 100.0f) return 2;
    return 1;
}

std::string TrackMain::NotEnoughMessage(float missing) {
    return "没有足够的漂移点 : <color=orange>" + Utils::FormatSpaceNumber(std::round(missing)) + "</color>";
}

// A direct child wins over one of the same name deeper down.
engine::Object* TrackMain::FindTrackPath(engine::Object& root) {
    if (engine::Object* p = root.child("TrackPath")) return p;
    return root.findDescendant("TrackPath");
}

// Fills only the handles the scene left empty, so a part set by hand is kept. The first node is
// looked up last because it is the child "1" of the track path found above.
void TrackMain::onCreate() {
    if (!trackPath) {
        if (engine::Object* p = FindTrackPath(object())) trackPath = p->handle();
    }
    if (!ForceRespawn) {
        if (engine::Object* f = object().child("ForceRespawn")) ForceRespawn = f->handle();
    }
    if (!CrashedSmokes) {
        if (engine::Object* s = object().child("CrashedSmokes")) CrashedSmokes = s->handle();
    }
    if (!LedSign) {
        if (engine::Object* s = object().child("LedSign")) {
            // The sign may sit on the board below the post; a bare post gets one of its own.
            auto* sign = s->getComponentInChildren<engine::render::LedSign>(true);
            if (!sign) sign = &s->addComponent<engine::render::LedSign>();
            LedSign = sign->handle<engine::render::LedSign>();
        }
    }
    if (!GoalMarker) {
        if (engine::Object* g = object().child("GoalMarker")) GoalMarker = g->handle();
    }
    if (engine::Object* p = trackPath.get()) {
        if (engine::Object* one = p->child("1")) firstNode = one->handle();
    }
}

void TrackMain::onStart() {
    const OneMission* m = Config.currentMISSION;
    MyPlayerManager* player = Config.MyPlayer.get();
    if (!firstNode || !m || !player) {
        // A course the manager should have refused: stand still rather than fail every frame.
        engine::logf(engine::LogLevel::Warning, "track: {} cannot run (node \"1\" {}, mission {}, car {})",
                     object().name(), firstNode ? "found" : "missing", m ? m->Id : 0, player ? "found" : "missing");
        // Nothing has been subscribed yet and m_running is still false, so the onDisable() that
        // follows has no race to stop.
        isFinished = true;
        setEnabled(false);
        return;
    }
    goalNode = firstNode;
    GetGoalNodeRadar();
    myPlayer = player->object().handle();
    CarPhysics* carPhysics = player->object().getComponent<CarPhysics>();
    DriftManager* driftManager = carPhysics ? carPhysics->driftManager.get() : nullptr;
    if (carPhysics) this->carPhysics = carPhysics->handle<CarPhysics>();
    if (driftManager) this->driftManager = driftManager->handle<DriftManager>();

    TotalDrift = m->star1;
    // The whole goal is missing at the start. currentScore2 is the surplus in percent and stays 0
    // until the goal is reached.
    Config.currentScore = m->star1;
    Config.currentScore2 = 0.0f;
    // The lap count is stored as a float: 2.7 becomes 2, and anything below 1 becomes one lap.
    NbLap = static_cast<int>(std::floor(m->opt1));
    if (NbLap < 1) NbLap = 1;
    TimeLeft = m->opt2;
    CarDamage = m->opt3 != 0.0f;

    if (carPhysics) {
        if (CarDamage) {
            // The run begins with the damage value at 1.0, from which GetCarDamage() counts down.
            // Courses without damage do not subscribe at all.
            carPhysics->UpdateCarDamage(1.0f);
            carPhysics->GetCarDamageFunc.add(this, [this] { GetCarDamage(); });
            m_damageSubscribed = true;
        }
        carPhysics->GetDriftPointFunc.add(this, [this] { GetDriftPoint(); });
        carPhysics->StartRace();
        // Tells onDisable() that there are subscriptions and a started race to undo.
        m_running = true;
    }
    if (driftManager) {
        driftManager->ShowCarDamage(CarDamage);
        driftManager->UpdateRaceLap(1, NbLap);
        driftManager->UpdatePointTotalRace(static_cast<int>(std::round(TotalDrift)), 0);
        driftManager->UpdateRaceTime(TimeLeft, true);
    }
    // The sign shows the mission's first line for ten seconds, then changes to the lap text; a lap
    // completed sooner changes it earlier.
    setSign(m->line1);
    invoke("RefreshLedSign", 10.0f, [this] { RefreshLedSign(); });
}

// Undoes what onStart() did to the car. The callbacks capture this component, so they must not
// outlive it. Clearing the flags keeps a second disable from stopping the race again.
void TrackMain::onDisable() {
    CarPhysics* carPhysics = this->carPhysics.get();
    if (carPhysics && m_running) {
        carPhysics->GetDriftPointFunc.remove(this);
        if (m_damageSubscribed) carPhysics->GetCarDamageFunc.remove(this);
        carPhysics->StopRace();
    }
    m_running = false;
    m_damageSubscribed = false;
    if (engine::Object* marker = GoalMarker.get()) marker->setActive(false);
    if (MissionSession* mm = Config.myMissionManager.get()) mm->MissionMusic(false);
}

void TrackMain::setSign(const std::string& text) {
    if (engine::render::LedSign* s = LedSign.get()) s->setText(text);
}

// Points the radar two nodes beyond the goal: heading for 1 in a chain 1, 2, 3 it aims at 3. Near
// the end of the chain there is no such node, the handle stays empty and raceStep() turns the
// needle back to 0.
void TrackMain::GetGoalNodeRadar() {
    goalRadar = {};
    engine::Object* g = goalNode.get();
    TrackNode* n = g ? g->getComponent<TrackNode>() : nullptr;
    TrackNode* next = n ? n->next() : nullptr;
    if (next && next->nextNode) goalRadar = next->nextNode;
}

void TrackMain::onUpdate() {
    // The race goes first, so the marker already stands on the new goal in the frame a node is
    // passed.
    raceStep(engine().time().deltaTime());
    placeGoalMarker();
}

void TrackMain::placeGoalMarker() {
    engine::Object* marker = GoalMarker.get();
    if (!marker) return;
    engine::Object* goal = goalNode.get();
    // Visible only while there is still a node to reach: it goes away at the finish and after a
    // verdict.
    const bool show = goal && !isFinished && !isJudged && enabled();
    if (marker->activeSelf() != show) marker->setActive(show);
    if (!show) return;
    // A slow bob draws the eye without hiding the road behind it.
    const float bob = 0.2f * static_cast<float>(std::sin(engine().time().time() * 2.5));
    marker->transform().setPosition(goal->transform().position() + glm::vec3(0.0f, bob, 0.0f));
    marker->transform().setRotation(goal->transform().rotation());
}

// One step of the race: time first, then the node test, then the wrong-way warning and the radar.
// It does nothing outside stepInGame or once the run is finished.
void TrackMain::raceStep(float dt) {
    CarPhysics* carPhysics = this->carPhysics.get();
    DriftManager* driftManager = this->driftManager.get();
    // Counts down ahead of the step check, so the pause between two hits also runs off while the
    // race itself is held.
    if (waitUntilNextDamage > 0.0f) waitUntilNextDamage -= dt;
    if (Config.Step != ConfigState::stepInGame || isFinished) return;
    engine::Object* carObj = myPlayer.get();
    engine::Object* goal = goalNode.get();
    if (!carObj || !goal) return;

    // The music starts with the first step actually driven rather than in onStart(), which may run
    // before the game reaches stepInGame.
    if (!onceMusic) {
        onceMusic = true;
        if (MissionSession* mm = Config.myMissionManager.get()) mm->MissionMusic(true);
    }

    TimeLeft -= dt;
    // Checked before the node, so a car that reaches the last node in the very step the time runs
    // out has lost.
    if (TimeLeft <= 0.0f) {
        TimeLeft = 0.0f;
        MissionFailed(kTextTimeUp);
        if (driftManager) driftManager->UpdateRaceTime(0.0f, false);
        return;
    }
    if (driftManager) driftManager->UpdateRaceTime(TimeLeft, false);

    const engine::Transform& car = carObj->transform();
    const engine::Transform& node = goal->transform();
    if (TrackNode::Passed(node.position(), node.forward(), car.position())) {
        TrackNode* n = goal->getComponent<TrackNode>();
        // Sent before the goal or the lap changes, so it carries the lap in which the node was
        // passed.
        engine().emit("node", engine::JsonLine().add("node", goal->name()).add("lap", currentLap).add("time_left", TimeLeft).add("points", carPhysics ? carPhysics->driftPointTotal : 0));
        if (n && n->nextNode) {
            goalNode = n->nextNode;
            GetGoalNodeRadar();
        } else if (currentLap < NbLap) {
            ++currentLap;
            goalNode = firstNode;
            GetGoalNodeRadar();
            RefreshLedSign();
            if (driftManager) driftManager->UpdateRaceLap(currentLap, NbLap);
            engine().emit("lap", engine::JsonLine().add("lap", currentLap).add("laps", NbLap));
        } else {
            // Crossing the line is not yet a win. Driving stops here, but the verdict waits for
            // MissionWaitEnd(), with a separate delay when the car is still drifting, so points
            // banked meanwhile reach GetDriftPoint() and count.
            isFinished = true;
            Config.Step = ConfigState::stepWinMission;
            Config.MissionStep = ConfigState::mstepEnd;
            if (auto* move = carObj->getComponent<PlayerMove>()) move->Reset(true);
            if (engine::Object* all = Config.AllControl.get()) all->setActive(false);
            if (auto* body = carObj->getComponent<engine::physics::RigidBody>()) body->setDrag(0.5f);
            if (auto* mixer = engine().module<engine::audio::AudioMixer>()) {
                if (auto clip = mixer->clip(finishSound)) mixer->playOneShot(clip);
            }
            const bool drifting = carPhysics && carPhysics->isDrifting;
            engine().emit("finish", engine::JsonLine().add("lap", currentLap).add("time_left", TimeLeft).add("points", carPhysics ? carPhysics->driftPointTotal : 0).add("drifting", drifting));
            invoke("MissionWaitEnd", drifting ? kWaitEndDriftingS : kWaitEndS, [this] { MissionWaitEnd(); });
            return;
        }
        // The goal may just have changed, and the wrong-way test below has to use the new one.
        goal = goalNode.get();
        if (!goal) return;
    }

    if (carPhysics) {
        if (TrackNode::WrongWay(goal->transform().rotation(), car.rotation())) {
            carPhysics->UpdateWrongWay(true, goal->transform().position());
        } else {
            carPhysics->UpdateWrongWay(false, glm::vec3(0.0f));
        }
    }

    float target = 0.0f;
    if (engine::Object* radar = goalRadar.get()) {
        myParam2Point.calculParam(car.position(), radar->transform().position(), car.eulerAngles().y);
        target = -myParam2Point.angleXZ;
    }
    if (driftManager) {
        // Eases the needle instead of snapping it: at a step of 0.02 s it covers 1.4 percent of
        // the remaining angle.
        driftManager->radarAngleDeg = engine::mathf::lerpAngle(driftManager->radarAngleDeg, target, dt * 0.7f);
    }
}

// Turns the car's total into what is missing or what is over. With a goal of 1000, 600 points
// leave 400 and a surplus of 0; 1300 points give -300 and a surplus of 30 percent. A goal of 0
// reports no surplus, which avoids dividing by it.
void TrackMain::GetDriftPoint() {
    CarPhysics* carPhysics = this->carPhysics.get();
    DriftManager* driftManager = this->driftManager.get();
    // A drift banked after the verdict must not rewrite the judged total.
    if (isJudged || !carPhysics) return;
    const float p = static_cast<float>(carPhysics->driftPointTotal);
    Config.currentScore = TotalDrift - p;
    if (Config.currentScore <= 0.0f) {
        Config.currentScore2 = TotalDrift > 0.0f ? (p - TotalDrift) / TotalDrift * 100.0f : 0.0f;
        if (driftManager) driftManager->UpdatePointTotalRace(static_cast<int>(p), static_cast<int>(std::round(Config.currentScore2)));
    } else if (driftManager) {
        driftManager->UpdatePointTotalRace(static_cast<int>(std::round(Config.currentScore)), 0);
    }
}

// A hit counts only during the race and not within kDamageCooldownS of the last one, so one crash
// with several contacts costs a single step.
void TrackMain::GetCarDamage() {
    CarPhysics* carPhysics = this->carPhysics.get();
    if (Config.Step != ConfigState::stepInGame || isFinished || waitUntilNextDamage > 0.0f || !carPhysics) return;
    waitUntilNextDamage = kDamageCooldownS;
    // Starting from 1.0, the first counted hit asks for 0.5 and the second for 0.0, which ends the
    // run below.
    carPhysics->UpdateCarDamage(carPhysics->CarDamage - 0.5f);
    engine().emit("damage", engine::JsonLine().add("damage", carPhysics->CarDamage));
    if (carPhysics->CarDamage <= 0.0f) {
        if (engine::Object* smoke = CrashedSmokes.get()) {
            smoke->transform().setPosition(carPhysics->transform().position());
            smoke->setActive(true);
        }
        MissionFailed(kTextWrecked);
    }
}

void TrackMain::RefreshLedSign() {
    // On the last lap the sign reads "Finish!", so a course with one lap never shows a lap number;
    // the first of three reads "LAP|1/3".
    setSign(currentLap >= NbLap ? std::string("Finish!") : fmt::format("LAP|{}/{}", currentLap, NbLap));
}

void TrackMain::MissionWaitEnd() {
    // Does nothing when the run has been judged already or the game has left the win step during
    // the delay.
    if (isJudged || Config.Step != ConfigState::stepWinMission) return;
    // A positive value is the number of points still missing; exactly 0 is a win.
    if (Config.currentScore > 0.0f) {
        MissionFailed(NotEnoughMessage(Config.currentScore));
    } else {
        MissionOK();
    }
}

// From here currentScore means points earned, not points missing. isJudged is set first because
// GetDriftPoint() would otherwise overwrite it with the missing amount. Score, stars and respawn
// pose are all in Config before WinMission() is called, so the host can read them there.
void TrackMain::MissionOK() {
    CarPhysics* carPhysics = this->carPhysics.get();
    isJudged = true;
    const OneMission* m = Config.currentMISSION;
    Config.currentScore = carPhysics ? static_cast<float>(carPhysics->driftPointTotal) : 0.0f;
    Config.winNbStar = m ? StarsFor(*m, Config.currentScore) : 1;
    if (engine::Object* f = ForceRespawn.get()) {
        Config.ForcePositionCopter = f->transform().position();
        Config.ForceRotationCopter = f->transform().rotation();
    }
    engine().emit("result", engine::JsonLine().add("mission", m ? m->Id : 0).add("won", true).add("stars", Config.winNbStar).add("points", Config.currentScore).add("time_left", TimeLeft));
    if (MissionSession* mm = Config.myMissionManager.get()) {
        mm->WinMission();
        mm->MissionMusic(false);
    }
}

// The common end for time up, a wrecked car and too few points. isFinished stops raceStep() and
// further damage, and the reason is stored before LostMission() because LostGui takes its text
// from Config.failedExplication.
void TrackMain::MissionFailed(const std::string& msg) {
    CarPhysics* carPhysics = this->carPhysics.get();
    isJudged = true;
    if (MissionSession* mm = Config.myMissionManager.get()) mm->MissionMusic(false);
    isFinished = true;
    Config.failedExplication = msg;
    const OneMission* m = Config.currentMISSION;
    engine().emit("result", engine::JsonLine().add("mission", m ? m->Id : 0).add("won", false).add("stars", 0).add("points", carPhysics ? carPhysics->driftPointTotal : 0).add("time_left", TimeLeft).add("reason", msg));
    if (MissionSession* mm = Config.myMissionManager.get()) mm->LostMission();
}
