// Plays one mission of the catalogue like a person: presses the dashboard's missions button, picks
// the mission in the list, starts it from the briefing, drives the course node by node with
// DriftPilot through a gamepad, and closes the win screen. Then reports the verdict and quits the
// engine when told to. An engine module; reads the scene, touches only buttons and the pad.
#pragma once

#include "game/autopilot/CourseNotes.h"
#include "game/autopilot/DriftPilot.h"
#include "game/autopilot/PadHands.h"

#include "engine/app/EngineModule.h"

#include <string>

namespace engine {
class JsonLine;
class Object;
}  // namespace engine

class MissionAutopilot : public engine::EngineModule {
public:
    struct Report {
        int mission = 0;
        std::string result = "unfinished";  // won, lost or unfinished
        int stars = 0;
        int points = 0;
        int goal = 0;
        float timeLeft = 0.0f;
        float timeLimit = 0.0f;
        float damage = 1.0f;
        std::string reason;
        double gameTime = 0.0;
        std::string tuning;  // the hands' settings the course was driven with
    };

    // mission: catalogue number 1..24; quitWhenDone: end the engine's run once judged and closed;
    // notes: what it knows of each course; trial: settings over those, "name=value,..." (a
    // development knob).
    MissionAutopilot(int mission, bool quitWhenDone, CourseNotes notes = {}, std::string trial = {});

    void beginFrame(engine::Engine& e) override;
    bool done() const { return m_phase == Phase::Done; }
    const Report& report() const { return m_report; }
    void addTo(engine::JsonLine& line) const;

    DriftPilot pilot;

private:
    enum class Phase { WaitCity,
                       OpenList,
                       Pick,
                       Briefing,
                       Drive,
                       Finish,
                       CloseWin,
                       Done };
    // One step per phase, each pressing what a person would press on that screen.
    struct Frame;
    void enter(Phase p, double now);
    void waitForCity(const Frame& f);
    void openList(const Frame& f);
    void pick(const Frame& f);
    void launch(const Frame& f);
    void driveCourse(const Frame& f);
    void judge(const Frame& f);
    void closeWin(const Frame& f);
    void drive(engine::Engine& e, engine::Object& car);
    // One debug line of what the pilot sees and does (every 0.1 s, when debug lines are logged).
    void logView(engine::Object& car, const PilotView& view, const PilotCommand& cmd) const;
    bool buildLine(engine::Object& car);
    void finish(engine::Engine& e);

    int m_mission;
    bool m_quit;
    CourseNotes m_notes;
    std::string m_trial;
    Phase m_phase = Phase::WaitCity;
    double m_phaseStart = 0.0;
    double m_lastLog = 0.0;
    PadHands m_hands;
    Report m_report;
};
