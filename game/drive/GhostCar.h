// The ghost of a mission's best run: a see-through copy of the car it was driven with, moved along
// the recorded frames from the start of the clock, a frame per physics step, drawn between steps;
// no collider, no body, no smoke, no scoring, so it can drive through the player. The drift HUD
// shows the points ahead of or behind it at the same place on the course. On "Missions"; the
// mission manager starts and ends it with each run; hidden by the ghost option.
#pragma once

#include "game/car/RunRecording.h"
#include "game/missions/CourseProgress.h"

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <optional>

namespace engine {
class Object;
}
class TrackMain;

class GhostCar : public engine::Component {
public:
    static constexpr const char* kObjectName = "Ghost";

    // A run begins: the mission's best run (if any, if this build drove it) stands at the start.
    void BeginMission(TrackMain* track, int mission);
    // Starts with this recording instead of the stored best (tests, a chosen run).
    void BeginWith(TrackMain* track, RunRecording run);
    void EndMission();
    // The option changed: shows or hides the ghost and its gap at once.
    void SetShown(bool shown);

    bool active() const { return m_run.has_value(); }
    std::size_t frameIndex() const { return m_frame; }
    engine::Object* visual() const { return m_visual.get(); }
    // Player's points minus the best run's at the player's place on the course.
    int gap() const { return m_gap; }

    void onFixedUpdate() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    void place(float alpha);
    void showGap(bool shown);

    std::optional<RunRecording> m_run;
    engine::Handle<engine::Object> m_visual;
    engine::Handle<TrackMain> m_track;
    CourseProgress m_progress;
    std::size_t m_frame = 0;
    bool m_started = false;
    int m_gap = 0;
};
