// Records the player's car a frame per physics step: every mission run from the start of its clock
// to its verdict, and free ride on demand (the record key or the pause dialog's button). A mission
// run is written at its verdict as the last run, and as the mission's best when it is a better win;
// a free ride when its recording stops. On "Missions"; the mission manager starts and ends runs.
#pragma once

#include "game/car/RunRecording.h"
#include "game/missions/CourseProgress.h"

#include "engine/base/Handle.h"
#include "engine/input/Key.h"
#include "engine/scene/Component.h"

#include <functional>
#include <optional>

namespace engine {
class Object;
}
class TrackMain;

class RunRecorder : public engine::Component {
public:
    static constexpr const char* kTextRecording = "录制中";
    static constexpr const char* kTextSaved = "录像已保存";

    // A mission run begins: it is recorded once its clock starts.
    void BeginMission(TrackMain* track);
    // The verdict: stops and writes the run. Nothing happens without a run in progress.
    void FinishMission(bool won, float timeLeft);
    // The run was left without a verdict (aborted, retried): dropped.
    void CancelMission();
    // Free ride: starts or stops (and writes) a recording.
    void ToggleFreeRide();
    bool recordingFreeRide() const { return m_freeRide; }
    bool recordingMission() const { return m_mission && m_started; }

    // The last finished recording of this scene (a verdict or a stopped free ride), for its replay.
    const std::optional<RunRecording>& lastRun() const { return m_last; }
    // Whether the last saved mission run became its mission's best.
    bool lastWasBest() const { return m_lastBest; }

    // Between the stages of each file write (tests stop the process there).
    std::function<void()> atSaveStage;

    // The state of a car as a frame (its pose now, wheels, lights, drift, points).
    static RunFrame Capture(engine::Object& car, float progress);

    // F9 in free ride starts and stops a recording.
    static constexpr engine::Key kRecordKey = engine::Key::F9;

    void onUpdate() override;
    void onFixedUpdate() override;
    void onGui() override;

private:
    engine::Object* car() const;
    void header(RunRecording& run, int mission) const;
    void finishFreeRide();

    RunRecording m_run;
    std::optional<RunRecording> m_last;
    engine::Handle<TrackMain> m_track;
    CourseProgress m_progress;
    bool m_mission = false;  // a mission run is on
    bool m_started = false;  // its clock has started
    bool m_freeRide = false;
    bool m_lastBest = false;
    double m_savedUntil = 0.0;  // game time the "saved" notice shows until
};
