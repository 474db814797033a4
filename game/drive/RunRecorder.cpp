/*
 * Records the player's car once per fixed step, for a mission or a free ride, and saves the run
 * when it ends. BeginMission or ToggleFreeRide opens the recording, onFixedUpdate appends what
 * Capture reads, and FinishMission or finishFreeRide fills in the header, writes the files and
 * moves the result to m_last. Both kinds build their frames in the same m_run, so a free ride has
 * to be finished before a mission resets it.
 */
#include "game/drive/RunRecorder.h"

#include "game/car/CarPhysics.h"
#include "game/car/GyroManage.h"
#include "game/car/MyPlayerManager.h"
#include "game/car/RunFiles.h"
#include "game/core/Config.h"
#include "game/core/SimulationVersion.h"
#include "game/missions/TrackMain.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"
#include "engine/vehicle/WheeledVehicle.h"

#include <algorithm>
#include <cmath>

// Components the car lacks leave their fields at the defaults. The wheel loop stops at the shorter
// of the vehicle's list and the frame's array.
RunFrame RunRecorder::Capture(engine::Object& car, float progress) {
    RunFrame f;
    f.position = car.transform().position();
    f.rotation = car.transform().rotation();
    if (auto* v = car.getComponent<engine::vehicle::WheeledVehicle>()) {
        const auto& wheels = v->wheels();
        for (size_t i = 0; i < wheels.size() && i < f.wheels.size(); ++i) {
            const engine::vehicle::WheelState& s = wheels[i];
            RunWheel& w = f.wheels[i];
            w.compression = s.compression;
            w.steerDeg = s.steerDeg;
            w.spinDeg = s.spinDeg;
            for (const auto& e : s.smoke) {
                // Keeps the strongest active emitter: with 0.3 and 0.8 emitting and 0.9 idle, the
                // wheel stores 0.8.
                if (e.emitting) w.smoke = std::max(w.smoke, e.intensity);
            }
        }
    }
    if (auto* g = car.getComponent<GyroManage>()) f.lights = g->isActive;
    if (auto* p = car.getComponent<CarPhysics>()) {
        f.drifting = p->isDrifting;
        f.points = p->driftPointTotal;
    }
    f.progress = progress;
    return f;
}

engine::Object* RunRecorder::car() const {
    if (MyPlayerManager* p = Config.MyPlayer.get()) return &p->object();
    return nullptr;
}

// Called when a run ends, so car, tyre and smoke colour are those set at that moment.
void RunRecorder::header(RunRecording& run, int mission) const {
    run.simulation = SimulationVersion();
    run.mission = mission;
    run.car = Config.CAR;
    run.tire = Config.TIRE;
    run.smoke = glm::vec3(Config.COLORSMOKE);
    // Frames carry no time of their own; this step, one per onFixedUpdate, is what turns a frame
    // index into seconds in the replay.
    run.stepS = engine().time().fixedDeltaTime();
}

// Arms the recording without adding frames; those begin with the clock. The track is held by
// handle, as it may disappear before the run ends.
void RunRecorder::BeginMission(TrackMain* track) {
    if (m_freeRide) finishFreeRide();
    m_run = RunRecording();
    m_track = track ? track->handle<TrackMain>() : engine::Handle<TrackMain>();
    engine::Object* c = car();
    m_progress.reset(c ? c->transform().position() : glm::vec3(0.0f));
    m_mission = true;
    m_started = false;
}

// Throws the frames away without saving; the previous finished run in m_last stays.
void RunRecorder::CancelMission() {
    m_mission = false;
    m_started = false;
    m_run.clear();
}

// Clears m_mission first, so a second call for the same run does nothing. A mission that ended
// before its clock started has no frames and is not saved.
void RunRecorder::FinishMission(bool won, float timeLeft) {
    if (!m_mission) return;
    m_mission = false;
    if (!m_started) return;
    m_started = false;
    header(m_run, Config.currentMISSION ? Config.currentMISSION->Id : 0);
    m_run.won = won;
    CarPhysics* p = car() ? car()->getComponent<CarPhysics>() : nullptr;
    m_run.points = p ? p->driftPointTotal : 0;
    m_run.timeLeft = timeLeft;
    m_lastBest = RunFiles::SaveRun(engine().def().dataDir, m_run, atSaveStage);
    engine().emit("run_saved", engine::JsonLine().add("mission", m_run.mission).add("won", won).add("frames", static_cast<int>(m_run.frames())).add("best", m_lastBest));
    m_last = std::move(m_run);
    // A moved-from recording has no dependable content, so a fresh one takes its place.
    m_run = RunRecording();
}

void RunRecorder::ToggleFreeRide() {
    if (m_freeRide) {
        finishFreeRide();
        return;
    }
    // A mission run records itself; free ride only while nothing else is on.
    if (Config.MissionStep != ConfigState::mstepNone) return;
    m_run = RunRecording();
    m_freeRide = true;
    engine().emit("recording", engine::JsonLine().add("on", true));
}

// An empty recording still reports that it stopped, but saves nothing and leaves m_last alone.
void RunRecorder::finishFreeRide() {
    m_freeRide = false;
    engine().emit("recording", engine::JsonLine().add("on", false).add("frames", static_cast<int>(m_run.frames())));
    if (m_run.frames() == 0) return;
    header(m_run, 0);
    CarPhysics* p = car() ? car()->getComponent<CarPhysics>() : nullptr;
    m_run.points = p ? p->driftPointTotal : 0;
    const std::string& dir = engine().def().dataDir;
    // Without a data folder the run is still kept in m_last for replaying, but the saved label
    // does not appear.
    if (!dir.empty()) {
        RunFiles::SaveRun(dir, m_run, atSaveStage);
        m_run.save(RunFiles::FreeRidePath(dir), atSaveStage);
        m_savedUntil = engine().time().time() + 3.0;
    }
    m_last = std::move(m_run);
    m_run = RunRecording();
}

void RunRecorder::onUpdate() {
    if (!engine().input().keyDown(kRecordKey)) return;
    const bool driving = Config.Step == ConfigState::stepInGame || Config.Step == ConfigState::stepInGameButNotReady;
    // Starting needs the drive to be on; a recording already running can be stopped in any step.
    if (driving || m_freeRide) ToggleFreeRide();
}

void RunRecorder::onFixedUpdate() {
    engine::Object* c = car();
    if (!c) return;
    if (m_freeRide) {
        // Free ride ends its recording when a mission begins or the player leaves the drive.
        if (Config.MissionStep != ConfigState::mstepNone) {
            finishFreeRide();
            return;
        }
        if (Config.Step == ConfigState::stepInGame || Config.Step == ConfigState::stepInGameButNotReady) {
            // In other steps, such as the pause, no frame is added but the recording stays open,
            // so the replay runs straight across the gap. When add refuses a frame, the run ends
            // and is saved as it stands.
            if (!m_run.add(Capture(*c, 0.0f))) finishFreeRide();
        }
        return;
    }
    if (!m_mission) return;
    // From the start of the clock, and on while the car rolls past the finish to its verdict.
    const bool clock = Config.Step == ConfigState::stepInGame;
    // Needs m_started, so the win step alone cannot begin a recording.
    const bool rolling = m_started && Config.Step == ConfigState::stepWinMission;
    if (!clock && !rolling) return;
    m_started = true;
    // Falls back to the last known progress when the track is gone.
    float progress = m_progress.value();
    if (TrackMain* t = m_track.get()) progress = m_progress.update(*t, c->transform().position());
    m_run.add(Capture(*c, progress));
}

void RunRecorder::onGui() {
    const bool saved = engine().time().time() < m_savedUntil;
    if (!m_freeRide && !saved) return;
    auto* gui = engine().module<engine::ui::Gui>();
    if (!gui) return;
    const glm::vec2 size = ScreenPainter::Begin(*gui, 2);
    const engine::ui::Rect r{size.x * 0.5f - 90.0f, 60.0f, 180.0f, 36.0f};
    ScreenPainter::Frame(*gui, r, "DialogInset", 10);
    if (m_freeRide) {
        // A blinking dot, as on any recorder.
        const bool on = std::fmod(engine().time().unscaledTime(), 1.0) < 0.6;
        // Lit for the first 0.6 of each second: at 12.3 s it is bright, at 12.7 s dark. Unscaled
        // time keeps it blinking when the game is frozen.
        ScreenPainter::Frame(*gui, {r.x + 12, r.y + 10, 16, 16}, "DialogInset", 8, on ? glm::vec4(1, 0.1f, 0.1f, 1) : glm::vec4(0.3f, 0.1f, 0.1f, 1));
    }
    ScreenPainter::Label(*gui, {r.x + 34, r.y, r.width - 40, r.height}, m_freeRide ? kTextRecording : kTextSaved, "DialogText");
}
