// The driver's hands for one car on one DriveLine: looks ahead along the line, steers the way the
// car is actually travelling (so a slide gets its counter-steer), throws the car into bends with a
// handbrake flick and holds the slide (in tight bends a steady slide, slip held with the wheel and
// the pedal pulsed, linked through S-bends), taps again when the tyres go quiet, eases the pedal in
// grip, catches spins, backs out when stuck, and shies from walls its eyes report.
// Pure: a view in, a command out, no engine calls. Owned by an autopilot module.
#pragma once

#include "game/autopilot/DriveLine.h"

#include <glm/vec3.hpp>

#include <string>
#include <utility>
#include <vector>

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

struct PilotTuning {
    // Sets fields from "name=value,..." (see fields()); unknown names are skipped.
    void override(const char* settings);
    // Every field as "name=value,...", the form override() reads.
    std::string describe();
    std::vector<std::pair<std::string, float*>> fields();

    float lookaheadBaseM = 5.0f;    // lookahead at rest
    float lookaheadPerMps = 0.35f;  // and per m/s
    float lookaheadMaxM = 18.0f;
    float gripLateralMps2 = 5.0f;  // cornering the driver trusts, for the speed he aims at
    float topSpeedMps = 25.0f;
    float driftRadiusM = 250.0f;  // bends tighter than this are drifted
    float driftMinSpeedMps = 10.0f;
    float slipTargetDeg = 15.0f;     // body angle held through a drift
    float flickS = 0.35f;            // handbrake pull that starts a slide
    float counterSteerShare = 0.5f;  // how much of the body's slip the hands steer back (the car helps)
    float holdCounterShare = 0.5f;   // the same while holding a slide
    float holdSlipGain = 1.0f;       // wheel rad per rad of slip off the target
    // The steady slide, for drifts begun in bends tighter than steadyRadiusM: slip held with the
    // wheel, the pedal pulsed for speed and slip, the line followed on the smoothed course.
    float steadyRadiusM = 60.0f;
    float steadySlipDeg = 25.0f;
    float steadySlipGain = 1.2f;   // wheel rad per rad of slip off the one wanted
    float steadySwingRad = 0.3f;   // largest slip error steered at once
    float steadyDuty = 0.6f;       // throttle share at the slip wanted
    float steadyDutySlope = 3.0f;  // share per rad of slip short of it
    float steadyOffLineM = 12.0f;  // a steady slide is given up this far off the line
    float steadyTopMps = 20.0f;    // the fastest a steady slide is driven
    // Open bends slide at a flatter angle and a higher pace: from steadyTightR up, the wanted slip
    // and the top pace move linearly towards these, reached at steadyOpenR (0: as in tight bends).
    float steadyTightR = 45.0f;
    float steadyOpenR = 100.0f;
    float steadySlipOpenDeg = 0.0f;
    float steadyTopOpenMps = 0.0f;
    // 1: a steady slide flows on through S-bends and the straights between them, whatever the nose
    // does while it swings over; it ends only when it dies slow, leaves the line by steadyOffLineM,
    // or the car spins. On courses of linked open arcs the other exits end it at every change of hands.
    float steadyFlow = 0.0f;
    // Damping of the steady slide's swing: wheel rad against each rad/s the body's slip changes, and
    // throttle share off per rad/s it turns further into the bend (0: none). Through an S's change
    // of hands the wheel at full lock swings the nose over so fast it overshoots into a spin.
    float steadySlipDamp = 0.0f;
    float steadyDampDuty = 0.0f;
    float holdBaseRad = 0.05f;     // wheel into the bend off the path
    float holdWideGain = 0.04f;    // wheel rad per metre wide of the line
    float holdHeadGain = 1.0f;     // wheel rad per rad of the path heading out of the bend
    float holdPullMaxRad = 0.1f;   // the most those two may add just after a flick
    float holdPullRise = 0.5f;     // and that limit grows by this per second of holding
    float holdLatAcc = 8.0f;       // m/s^2 sideways a slide is driven at
    float holdLatOpenAcc = 10.0f;  // and in bends at least holdLatOpenR wide (the slide carries more there)
    float holdLatOpenR = 45.0f;
    float holdDutySpeed = 0.2f;     // throttle share per m/s under that slide's speed
    float flickSpeedShare = 0.85f;  // x that speed before a flick (steady-slide law)
    float flickWheelRad = 0.2f;     // wheel into the bend off the path during the flick
    float holdTurnBackM = 3.0f;     // the hand of the line here, read from this far back
    float holdTurnAheadM = 15.0f;   // to this far ahead
    float smoothStepM = 2.0f;       // the smoothed line's step
    float holdDuty = 1.3f;          // throttle share at the slip wanted (above 1: full until well past it)
    float holdDutySlope = 2.0f;     // throttle share off per rad of slip past the one wanted
    float holdCutDeg = 40.0f;       // nose this far into the bend: power off until it comes back
    float holdDutyMin = 0.3f;       // a shut throttle scrubs the slide away
    float flickDuty = 1.0f;         // throttle during the handbrake flick
    float holdWidePerM = 0.05f;     // slip-error rad per metre wide of the line
    float holdWideSteer = 0.3f;     // wheel rad per unit of being wide
    float holdWideDuty = 0.0f;      // throttle share taken off per unit of being wide
    float holdSpeedMargin = 1.35f;  // x the grip speed of the bend before the slide is slowed
    float offLineM = 5.0f;          // farther off the line than this, slides are given up
    float gripSlipOnDeg = 6.0f;     // in grip, full throttle below this body slip
    float gripSlipOffDeg = 16.0f;   // and none above this
    float spinDeg = 50.0f;          // beyond this body slip the car is spinning: catch it
    float wideBrakeM = 0.8f;        // in grip, wider of the line than this in a bend: brake
    float flickCooldownS = 1.0f;    // between flicks into bends
    float retapAfterS = 0.2f;       // tyres quiet this long in a held slide: tap the handbrake
    float retapS = 0.15f;
    float retapCooldownS = 0.6f;
    float weakExitS = 0.6f;  // nose this long barely into the bend: the slide is over
    // The course's nodes stand up to 45 m apart on gentle arcs: look at least this far for a bend,
    // or a long chord between two nodes reads as a straight.
    float bendScanM = 50.0f;
    float turnScanM = 30.0f;
    float stuckS = 1.5f;       // this long below 1 m/s: back out
    float swingS = 1.5f;       // after an S-bend's change of hands, a slide this long swings over
    float noProgressS = 4.0f;  // this long without 3 m of progress along the line: back out
    float backS = 1.2f;
    float wheelbaseM = 2.6f;
    // 1: drive a smooth curve fitted through the line's points (DriveLine::fitted) instead of the
    // polyline between them.
    float fitLine = 0.0f;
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
