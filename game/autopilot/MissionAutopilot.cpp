/*
 * Plays one mission from the city screen to its result, one phase at a time. Each frame
 * beginFrame() gathers what the phases look at and runs the handler of the current one, which
 * waits for the game's own state to show that a step took effect before it moves on through
 * enter(), or ends the run through finish(). The menu phases call the button handlers directly,
 * while the course is driven by a pilot whose commands go to the engine's input. The line the
 * pilot follows is built from the track's nodes once the scenery is up, and the outcome gathers in
 * a report that addTo() writes out.
 */
#include "game/autopilot/MissionAutopilot.h"

#include "game/autopilot/CarEyes.h"
#include "game/car/CarPhysics.h"
#include "game/drive/ToolBoard.h"
#include "game/core/Config.h"
#include "game/drive/ItemMission.h"
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/ManageMission.h"
#include "game/missions/TrackMain.h"
#include "game/missions/TrackNode.h"
#include "game/drive/WinGui.h"

#include "engine/app/Engine.h"
#include "engine/base/JsonLine.h"
#include "engine/base/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <cmath>
#include <utility>

namespace {

// A person glances at a screen before pressing its button.
constexpr double kGlanceS = 0.6;
// Past the time limit and this margin without a verdict, the run is given up.
constexpr double kGiveUpS = 30.0;
// Compared with the engine clock rather than the time in a phase: the menu phases restart their
// phase clock at each press, so that clock could never add up to this.
constexpr double kNeverStartsS = 90.0;
// The line runs on this far past the finish, so the car crosses the last node at speed.
constexpr float kRunOnM = 60.0f;

}  // namespace

// The notes and trial settings are only stored here; buildLine() applies them, since the spot they
// depend on comes from the mission the game has loaded by then.
MissionAutopilot::MissionAutopilot(int mission, bool quitWhenDone, CourseNotes notes, std::string trial)
    : m_mission(mission), m_quit(quitWhenDone), m_notes(std::move(notes)), m_trial(std::move(trial)) {
    // Set at once, so the report names its mission even when the run ends before the course
    // begins.
    m_report.mission = mission;
}

// What each phase looks at this frame.
struct MissionAutopilot::Frame {
    engine::Engine& e;
    engine::Scene& scene;
    ManageMission& mm;
    // May be null, so each phase that needs the car checks it first.
    engine::Object* car;
    // Engine time, and how long the current phase has lasted; both are taken before the handler
    // runs, so a phase change within the frame doesn't alter them.
    double now, inPhase;
};

void MissionAutopilot::beginFrame(engine::Engine& e) {
    engine::Scene* scene = e.scene();
    const double now = e.time().time();
    ManageMission* mm = ManageMission::Current();
    // Without a scene or a mission manager, as between scenes, the frame is skipped and the phase
    // stays as it was.
    if (!scene || !mm) return;
    const Frame f{e, *scene, *mm, mm->car(), now, now - m_phaseStart};

    // The screens should take seconds; a run that never gets going is reported, not waited on.
    if (m_phase < Phase::Drive && now > kNeverStartsS) {
        // The test above relies on the order of the enum: every phase that comes before Drive
        // counts as not started.
        engine::log(engine::LogLevel::Warning, "autopilot: the mission never started");
        finish(e);
        return;
    }
    switch (m_phase) {
        case Phase::WaitCity: waitForCity(f); break;
        case Phase::OpenList: openList(f); break;
        case Phase::Pick: pick(f); break;
        case Phase::Briefing: launch(f); break;
        case Phase::Drive: driveCourse(f); break;
        case Phase::Finish: judge(f); break;
        case Phase::CloseWin: closeWin(f); break;
        case Phase::Done: break;
    }
}

// Phase and start time change together, because the glance and give-up delays are measured from
// the start.
void MissionAutopilot::enter(Phase p, double now) {
    m_phase = p;
    m_phaseStart = now;
}

void MissionAutopilot::waitForCity(const Frame& f) {
    if (f.car && Config.Step == ConfigState::stepInGameButNotReady && f.inPhase > kGlanceS) enter(Phase::OpenList, f.now);
}

// Presses the missions button again every 0.6 s until the game reports that the list is showing,
// so a press that had no effect doesn't stall the run.
void MissionAutopilot::openList(const Frame& f) {
    if (Config.Step == ConfigState::stepShowMissions) {
        enter(Phase::Pick, f.now);
    } else if (f.inPhase > kGlanceS) {
        if (ToolBoard* board = f.scene.findObjectOfType<ToolBoard>(true)) board->onClickMissions();
        m_phaseStart = f.now;
    }
}

void MissionAutopilot::pick(const Frame& f) {
    if (Config.Step == ConfigState::stepLoadingMission) {
        enter(Phase::Briefing, f.now);
    } else if (f.inPhase > kGlanceS) {
        // Entries are found by object name, so mission 12 is looked up as "ItemMission12",
        // inactive objects included.
        engine::Object* entry = f.scene.findIncludingInactive("ItemMission" + std::to_string(m_mission));
        ItemMission* item = entry ? entry->getComponent<ItemMission>() : nullptr;
        if (!item) {
            engine::logf(engine::LogLevel::Warning, "autopilot: mission {} is not in the list", m_mission);
            finish(f.e);
            return;
        }
        item->OnClickBT();
        m_phaseStart = f.now;
    }
}

// The loaded course is checked before the button, so nothing is pressed once the mission is in
// play. The line needs the scenery's nodes, hence the wait for both.
void MissionAutopilot::launch(const Frame& f) {
    LoadingMissionGui* brief = f.scene.findObjectOfType<LoadingMissionGui>(true);
    if (Config.MissionStep == ConfigState::mstepInGame && f.mm.scenery()) {
        if (f.car && buildLine(*f.car)) {
            enter(Phase::Drive, f.now);
        } else {
            finish(f.e);
        }
    } else if (brief && brief->BtGo && f.inPhase > kGlanceS) {
        brief->onClickLaunchMission();
        m_phaseStart = f.now;
    }
}

void MissionAutopilot::driveCourse(const Frame& f) {
    if (f.car) drive(f.e, *f.car);
    // With opt2 at 120, the run is given up after 150 s in this phase.
    if (Config.currentMISSION && f.now - m_phaseStart > Config.currentMISSION->opt2 + kGiveUpS) finish(f.e);
    if (Config.MissionStep == ConfigState::mstepEnd || f.mm.won() || Config.Step == ConfigState::stepFinFailed) {
        m_hands.release(f.e.input());
        enter(Phase::Finish, f.now);
    }
}

void MissionAutopilot::judge(const Frame& f) {
    if (engine::Object* s = f.mm.scenery()) {
        // Read before the verdict is looked at, so a won and a lost run both report the time left.
        if (auto* t = s->getComponent<TrackMain>()) m_report.timeLeft = t->TimeLeft;
    }
    m_hands.release(f.e.input());
    if (f.mm.won()) {
        m_report.result = "won";
        m_report.stars = Config.winNbStar;
        enter(Phase::CloseWin, f.now);
    } else if (Config.Step == ConfigState::stepFinFailed) {
        m_report.result = "lost";
        m_report.reason = Config.failedExplication;
        // The mission can end a moment before it is marked won or lost, so up to 10 s are allowed
        // for the verdict.
        finish(f.e);
    } else if (f.inPhase > 10.0) {
        finish(f.e);
    }
}

// The win is already in the report by now; this phase only takes the game out of the end screen,
// leaving the panel 2 s before pressing.
void MissionAutopilot::closeWin(const Frame& f) {
    WinGui* win = f.scene.findObjectOfType<WinGui>(true);
    if (Config.MissionStep == ConfigState::mstepNone) {
        finish(f.e);
    } else if (win && win->panelShown && f.inPhase > 2.0) {
        win->onClickWinEndMission();
    } else if (f.inPhase > 15.0) {
        finish(f.e);
    }
}

bool MissionAutopilot::buildLine(engine::Object& car) {
    ManageMission* mm = ManageMission::Current();
    engine::Object* s = mm ? mm->scenery() : nullptr;
    engine::Object* path = s ? TrackMain::FindTrackPath(*s) : nullptr;
    engine::Object* first = path ? path->findChild("1") : nullptr;
    if (!first || !Config.currentMISSION) return false;
    // opt1 holds the laps as a fraction: 2.0 gives 2 laps, and anything below 1 still gives one.
    const int laps = std::max(1, static_cast<int>(std::floor(Config.currentMISSION->opt1)));
    m_report.goal = static_cast<int>(Config.currentMISSION->star1);
    m_report.timeLimit = Config.currentMISSION->opt2;
    DriveLine line;
    line.append(car.transform().position());
    for (int lap = 0; lap < laps; ++lap) {
        int guard = 0;
        // Follows the nextNode links from node "1" until one is missing. The guard ends a chain
        // that links back to itself. With nodes 1, 2, 3 and two laps the line runs car, 1, 2, 3,
        // 1, 2, 3.
        for (engine::Object* n = first; n && guard < 1000; ++guard) {
            line.append(n->transform().position());
            TrackNode* node = n->getComponent<TrackNode>();
            n = node ? node->nextNode.get() : nullptr;
        }
    }
    // Run on past the finish, so the car crosses the last node's plane at speed.
    const float end = line.length();
    // Direction and end point are both taken at the old length, before the append moves the end.
    // The direction is a horizontal unit vector, so a 500 m line becomes 560 m.
    const glm::vec3 out = line.directionAt(end);
    line.append(line.pointAt(end) + out * kRunOnM);
    if (engine::logLevel() <= engine::LogLevel::Debug) {
        for (const glm::vec3& p : line.points()) engine::logf(engine::LogLevel::Debug, "autopilot: line {:.1f} {:.1f}", p.x, p.z);
    }
    // The course's own notes, then a trial's settings over them.
    pilot.tuning = PilotTuning{};
    m_notes.applyTo(Config.currentMISSION->spotId, pilot.tuning);
    pilot.tuning.override(m_trial);
    // Described after both layers are applied, so the report shows the settings the car really
    // drives with.
    m_report.tuning = pilot.tuning.describe();
    // The line is moved away here, so anything that reads it, like the debug print above, must
    // come earlier.
    pilot.setLine(std::move(line));
    return true;
}

void MissionAutopilot::drive(engine::Engine& e, engine::Object& car) {
    PilotView view;
    // When the car can't be read this frame, no new command is worked out or fed.
    if (!CarEyes::look(car, static_cast<float>(e.time().deltaTime()), view)) return;
    PilotCommand cmd = pilot.drive(view);
    m_hands.feed(e.input(), cmd);
    // At most about ten log lines per second of engine time, whatever the frame rate.
    if (engine::logLevel() <= engine::LogLevel::Debug && e.time().time() - m_lastLog >= 0.1) {
        m_lastLog = e.time().time();
        logView(car, view, cmd);
    }
}

void MissionAutopilot::logView(engine::Object& car, const PilotView& view, const PilotCommand& cmd) const {
    const CarPhysics* cp = car.getComponent<CarPhysics>();
    const engine::vehicle::WheeledVehicle* vc = cp ? cp->vehicleController : nullptr;
    const glm::vec3 v = view.velocity;
    // The arguments must keep the order of the placeholders. Car and vehicle may be missing, in
    // which case their values print as 0, and the caps keep huge distances and a straight line's
    // radius short.
    engine::logf(engine::LogLevel::Debug,
                 "autopilot: s={:.0f}/{:.0f} v={:.1f} steer={:.2f} thr={:.0f} hb={:d} drift={:d} sc={:d} vd={:d} pts={} "
                 "dmg={:.1f} walls={:.0f}/{:.0f}/{:.0f} R={:.0f} aim={:.1f} slip={:.0f} cap={:.0f} gear={} rpm={:.0f} "
                 "pos {:.1f} {:.1f}",
                 pilot.progress(), pilot.line().length(), std::sqrt(v.x * v.x + v.z * v.z), cmd.steer, cmd.throttle,
                 cmd.handbrake, cp && cp->isDrifting, cp && cp->isDriftScoring, vc && vc->driftStatus(),
                 cp ? cp->driftPointTotal : 0, cp ? cp->CarDamage : 0.0f, std::fmin(view.wallLeft, 999.0f),
                 std::fmin(view.wallAhead, 999.0f), std::fmin(view.wallRight, 999.0f), std::fmin(pilot.radiusAhead(), 9999.0f),
                 pilot.aimSpeed(), pilot.slipDeg(), cp ? cp->GetMaxspeed() : 0.0f, vc ? vc->gear() : 0, vc ? vc->rpm() : 0.0f,
                 view.position.x, view.position.z);
}

void MissionAutopilot::finish(engine::Engine& e) {
    // Keeps a second call from overwriting the finished report or asking to quit again.
    if (m_phase == Phase::Done) return;
    m_hands.release(e.input());
    if (ManageMission* mm = ManageMission::Current()) {
        if (CarPhysics* cp = mm->carPhysics()) {
            m_report.damage = cp->CarDamage;
            // First the car's own drift total, if no points are recorded yet; a won run then
            // replaces it with the game's score, cut to a whole number.
            if (m_report.points == 0) m_report.points = cp->driftPointTotal;
        }
    }
    if (m_report.result == "won") m_report.points = static_cast<int>(Config.currentScore);
    m_report.gameTime = e.time().time();
    m_phase = Phase::Done;
    if (m_quit) e.quit(0);
}

// Only judge() sets the result and the reason, the latter for a lost run alone, so a run given up
// elsewhere reports their initial values.
void MissionAutopilot::addTo(engine::JsonLine& line) const {
    line.add("mission", static_cast<std::int64_t>(m_report.mission))
        .add("result", m_report.result)
        .add("stars", static_cast<std::int64_t>(m_report.stars))
        .add("points", static_cast<std::int64_t>(m_report.points))
        .add("goal", static_cast<std::int64_t>(m_report.goal))
        .add("time_left", static_cast<double>(m_report.timeLeft))
        .add("time_limit", static_cast<double>(m_report.timeLimit))
        .add("damage", static_cast<double>(m_report.damage))
        .add("reason", m_report.reason)
        .add("game_time", m_report.gameTime)
        .add("tuning", m_report.tuning);
}
