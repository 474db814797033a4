// The driver's hands for one car on one DriveLine: looks ahead along the line, steers the way the
// car is actually travelling (so a slide gets its counter-steer), throws the car into bends with a
// handbrake flick and holds the slide (in tight bends a steady slide, slip held with the wheel and
// the pedal pulsed, linked through S-bends), taps again when the tyres go quiet, eases the pedal in
// grip, catches spins, backs out when stuck, and shies from walls its eyes report.
// Pure: a view in, a command out, no engine calls. Owned by an autopilot module.
#pragma once

#include "game/autopilot/DriveLine.h"
#include "game/autopilot/PilotTuning.h"

#include <glm/vec3.hpp>

struct PilotView {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // the body's heading
    glm::vec3 velocity{0.0f};
    float dt = 1.0f / 60.0f;
    // Free distance, m, along rays 35 degrees left, straight and 35 degrees right of the car's path.
    float wallLeft = 1e9f, wallAhead = 1e9f, wallRight = 1e9f;
    bool sliding = false;  // the rear tyres slide (a driver hears and feels it)
};

struct PilotCommand {
    float steer = 0.0f;     // -1 left .. 1 right
    float throttle = 0.0f;  // 1 drive, 0 coast, -1 brake
    bool handbrake = false;
};

class DriftPilot {
public:
    PilotTuning tuning;

    void setLine(DriveLine line, float startAt = 0.0f);
    const DriveLine& line() const { return m_line; }
    DriveLine& line() { return m_line; }
    // Distance along the line the car was last at.
    float progress() const { return m_s; }
    bool drifting() const { return m_drifting; }
    // What the last drive() judged, for logs: the tightest radius ahead, the speed aimed at, the
    // body's slip angle.
    float radiusAhead() const { return m_radius; }
    float aimSpeed() const { return m_aim; }
    float slipDeg() const { return m_slipDeg; }
    int unstucks() const { return m_unstucks; }

    PilotCommand drive(const PilotView& view);

private:
    // drive()'s steps, in the order it takes them.
    struct Frame;
    struct Hands {
        float steer = 0.0f;
        float duty = 1.0f;  // throttle share; -1 brakes
    };
    void readMotion(const PilotView& view, Frame& f) const;
    bool backingOut(float dt, PilotCommand& cmd);
    void watchForStuck(float dt, float speed);
    void readLine(const PilotView& view, Frame& f);
    void readSlide(const PilotView& view, Frame& f);
    void startOrEndSlide(Frame& f);
    void followHand(Frame& f);
    // One of these four drives the frame.
    Hands flick(const Frame& f);
    Hands holdSteadySlide(const PilotView& view, const Frame& f);
    Hands holdSlide(const PilotView& view, const Frame& f);
    Hands grip(const PilotView& view, const Frame& f) const;
    void catchSpin(const Frame& f, Hands& h) const;
    void shyFromWalls(const PilotView& view, const Frame& f, Hands& h) const;
    float pedal(float duty);
    void retapIfQuiet(const PilotView& view, float speed);

    DriveLine m_line;
    float m_leastRun = 0.0f;  // bends on a fitted line are read over this much of it
    float m_s = 0.0f;
    float m_flickLeft = 0.0f;
    float m_flickCooldown = 0.0f;
    bool m_drifting = false;
    float m_radius = 0.0f, m_aim = 0.0f, m_slipDeg = 0.0f;
    float m_duty = 0.0f;
    float m_stuckFor = 0.0f, m_backLeft = 0.0f, m_backSteer = 0.0f, m_lastSteer = 0.0f;
    int m_unstucks = 0;
    float m_weakFor = 0.0f;
    float m_quietFor = 0.0f;
    float m_holdFor = 0.0f;
    bool m_steady = false;
    DriveLine m_smooth;
    float m_smoothS = 0.0f;
    float m_noProgressFor = 0.0f, m_progressMark = 0.0f;
    float m_lastD = 1.0f, m_sinceFlip = 10.0f;
    float m_lastSlip = 0.0f, m_slipRate = 0.0f;  // rad, rad/s (smoothed over 0.1 s)
};
