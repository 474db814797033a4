#include "game/autopilot/DriftPilot.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

glm::vec3 flatUnit(glm::vec3 v, const glm::vec3& fallback) {
    v.y = 0.0f;
    const float len = glm::length(v);
    return len > 1e-4f ? v / len : fallback;
}

float signedAngle(const glm::vec3& a, const glm::vec3& b) {
    return std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z);
}

// The car's steering lock shrinks with speed; the hands turn a wanted wheel angle into stick travel.
float lockDeg(float speed) {
    return 34.0f + (9.0f - 34.0f) * std::clamp(speed * 3.6f / 140.0f, 0.0f, 1.0f);
}

}  // namespace

void DriftPilot::setLine(DriveLine line, float startAt) {
    const bool fit = tuning.fitLine > 0.5f;
    m_line = fit ? line.fitted(tuning.smoothStepM) : std::move(line);
    m_leastRun = fit ? 8.0f : 0.0f;
    m_smooth = m_line.smoothed(tuning.smoothStepM);
    m_s = m_smoothS = startAt;
    m_flickLeft = m_flickCooldown = 0.0f;
    m_drifting = false;
    m_stuckFor = m_backLeft = 0.0f;
    m_noProgressFor = 0.0f;
    m_progressMark = startAt;
    m_lastSlip = m_slipRate = 0.0f;
}

void DriftPilot::retapIfQuiet(const PilotView& view, float speed) {
    // The tyres went quiet: a short tap on the handbrake throws the rear out again before the
    // drift is banked, so the run of points and its multiplier go on.
    m_quietFor = view.sliding ? 0.0f : m_quietFor + view.dt;
    if (m_quietFor > tuning.retapAfterS && m_flickCooldown <= 0.0f && speed > tuning.driftMinSpeedMps * 0.8f) {
        m_flickLeft = tuning.retapS;
        m_flickCooldown = tuning.retapCooldownS;
        m_quietFor = 0.0f;
    }
}

PilotCommand DriftPilot::drive(const PilotView& view) {
    PilotCommand cmd;
    if (m_line.empty()) return cmd;
    const PilotTuning& t = tuning;
    const float dt = view.dt;
    const glm::vec3 fwd = flatUnit(view.forward, glm::vec3(0.0f, 0.0f, 1.0f));
    glm::vec3 vel = view.velocity;
    vel.y = 0.0f;
    const float speed = glm::length(vel);
    const glm::vec3 vdir = speed > 2.0f ? vel / speed : fwd;
    const float along = glm::dot(vel, fwd);

    // Stuck against something: back out with the wheel the other way, then go on.
    if (m_backLeft > 0.0f) {
        m_backLeft -= dt;
        cmd.throttle = -1.0f;
        cmd.steer = m_backSteer;
        return cmd;
    }
    m_stuckFor = speed < 1.0f ? m_stuckFor + dt : 0.0f;
    // Wheels turning but the line not going by (pushing a tree, spinning on a bank): stuck too.
    m_noProgressFor += dt;
    if (m_s > m_progressMark + 3.0f) {
        m_progressMark = m_s;
        m_noProgressFor = 0.0f;
    }
    if (m_stuckFor > t.stuckS || m_noProgressFor > t.noProgressS) {
        m_noProgressFor = 0.0f;
        m_progressMark = m_s;
        m_stuckFor = 0.0f;
        m_backLeft = t.backS;
        m_backSteer = m_lastSteer >= 0.0f ? -1.0f : 1.0f;
        ++m_unstucks;
    }

    m_s = m_line.project(view.position, m_s, 8.0f, 40.0f);

    // Where to go: a point ahead on the line, steered at along the path the car really takes.
    const float lookahead = std::min(t.lookaheadMaxM, t.lookaheadBaseM + t.lookaheadPerMps * speed);
    const glm::vec3 target = m_line.pointAt(m_s + lookahead);
    const float alpha = signedAngle(vdir, flatUnit(target - view.position, vdir));
    const float curvature = 2.0f * std::sin(alpha) / lookahead;
    const float onPath = std::atan(curvature * t.wheelbaseM);
    const float slip = signedAngle(vdir, fwd);  // body right of the path: positive
    const float slipStep = std::remainder(slip - m_lastSlip, 6.2831853f);
    m_lastSlip = slip;
    if (dt > 0.0f) m_slipRate += (slipStep / dt - m_slipRate) * std::min(1.0f, dt / 0.1f);

    // The bend ahead decides the speed and whether to slide.
    const float radius = m_line.tightestRadius(m_s, std::max(t.bendScanM, 10.0f + speed * 1.5f), m_leastRun);
    const float turn = m_line.turnBetween(m_s, m_s + std::max(t.turnScanM, speed * 1.0f));
    const float aimSpeed = std::min(t.topSpeedMps, std::sqrt(t.gripLateralMps2 * std::min(radius, 1e4f)));
    const bool bend = radius < t.driftRadiusM && std::fabs(turn) > 5.0f * kDeg;
    m_radius = radius;
    m_aim = aimSpeed;
    m_slipDeg = slip / kDeg;
    const float d = turn > 0.0f ? 1.0f : -1.0f;  // +1: the bend goes right

    // Far off the line, the slide is given up until the car is back on it.
    const glm::vec3 lineHere = m_line.pointAt(m_s), lineDir = m_line.directionAt(m_s);
    const float offLine = std::fabs((view.position.x - lineHere.x) * lineDir.z - (view.position.z - lineHere.z) * lineDir.x);
    m_flickLeft = std::max(0.0f, m_flickLeft - dt);
    m_flickCooldown = std::max(0.0f, m_flickCooldown - dt);
    const bool flowing = t.steadyFlow > 0.5f && m_drifting && m_steady;
    if (!bend && !flowing) m_drifting = m_drifting && std::fabs(slip) > 6.0f * kDeg;
    // A steady slide reads the line where the car is, smoothed (the nodes' kinks would jerk the
    // wheel).
    m_smoothS = m_smooth.project(view.position, m_smoothS, 8.0f, 40.0f);
    const float openness = std::clamp((radius - t.steadyTightR) / std::max(1.0f, t.steadyOpenR - t.steadyTightR), 0.0f, 1.0f);
    const float slipWanted = t.steadySlipOpenDeg > 0.0f ? t.steadySlipDeg + (t.steadySlipOpenDeg - t.steadySlipDeg) * openness : t.steadySlipDeg;
    const float topSlide = t.steadyTopOpenMps > 0.0f ? t.steadyTopMps + (t.steadyTopOpenMps - t.steadyTopMps) * openness : t.steadyTopMps;
    const float slideSpeed = std::min(topSlide, std::sqrt((radius < t.holdLatOpenR ? t.holdLatAcc : t.holdLatOpenAcc) * std::min(radius, 1e4f)));
    // Tight bends get the steady-slide law, chosen at the flick and kept for the whole drift.
    const bool steadyBend = radius < t.steadyRadiusM;
    const float flickSpeed = steadyBend ? std::max(t.driftMinSpeedMps, t.flickSpeedShare * slideSpeed) : t.driftMinSpeedMps;
    if (bend && !m_drifting && speed > flickSpeed && m_flickCooldown <= 0.0f && along > 0.0f &&
        offLine < t.offLineM * 0.5f) {
        m_flickLeft = t.flickS;
        m_flickCooldown = t.flickCooldownS;
        m_steady = steadyBend;
        m_drifting = true;
    }
    if (m_drifting && speed < 6.0f) m_drifting = false;
    if (offLine > (m_drifting && m_steady ? t.steadyOffLineM : t.offLineM)) {
        m_drifting = false;
        m_flickLeft = 0.0f;
        m_flickCooldown = std::max(m_flickCooldown, 0.5f);
    }
    // And its hand there rather than that of the bend coming up.
    const float turnHere = m_smooth.turnBetween(m_smoothS - t.holdTurnBackM, m_smoothS + t.holdTurnAheadM);
    const float hand = m_steady && std::fabs(turnHere) > 0.01f ? (turnHere > 0.0f ? 1.0f : -1.0f) : d;
    // Sliding the wrong way round (nose out of the bend): catch it with grip, then throw it again.
    // Just after the bend changed hands that is the slide swinging over, and is held through.
    m_sinceFlip = hand != m_lastD ? 0.0f : m_sinceFlip + dt;
    m_lastD = hand;
    if (m_drifting && m_flickLeft <= 0.0f && slip * hand < -12.0f * kDeg && m_sinceFlip > t.swingS && !flowing) {
        m_drifting = false;
        m_flickCooldown = std::max(m_flickCooldown, 0.8f);
    }

    float steer = 0.0f, duty = 1.0f;
    if (m_flickLeft > 0.0f) {
        // The flick: wheel into the bend, power on, rear locked for a moment.
        cmd.handbrake = true;
        steer = d;
        duty = t.flickDuty;
        m_holdFor = 0.0f;
        // Into a steady slide the wheel goes only a little into the bend off the path, so the
        // slide starts near the angle it is held at instead of swinging past it and dying slow.
        if (m_steady) steer = (d * (onPath * d + t.flickWheelRad) - t.holdCounterShare * slip) / (lockDeg(speed) * kDeg);
    } else if (m_drifting && m_steady) {
        // Steady slide: the wheels point along the path, plus a pull back onto the line (wide of
        // it, or heading out of the bend), plus a swing that brings the slip to the one wanted,
        // capped so an S-bend's change of hands swings the slide over at a pace the tyres follow.
        // The pedal keeps the speed the bend takes sideways in a slide and tops the slip up.
        const float intoHere = slip * hand;
        const glm::vec3 here = m_smooth.pointAt(m_smoothS), dir = m_smooth.directionAt(m_smoothS);
        const float outside = -hand * ((view.position.x - here.x) * dir.z - (view.position.z - here.z) * dir.x);
        const float outward = -signedAngle(dir, vdir) * hand;
        const float slipErr = std::clamp(slipWanted * kDeg - intoHere, -t.steadySwingRad, t.steadySwingRad);
        // The line's pull starts small: met off the line just after the flick, it would throw the
        // nose round past the slip wanted.
        m_holdFor += dt;
        const float pullCap = t.holdPullMaxRad + t.holdPullRise * m_holdFor;
        const float pull = std::clamp(t.holdWideGain * outside + t.holdHeadGain * outward, -pullCap, pullCap);
        const float wheelOnVelocity = hand * (t.holdBaseRad + t.steadySlipGain * slipErr + pull) - t.steadySlipDamp * m_slipRate;
        steer = (wheelOnVelocity - t.holdCounterShare * slip) / (lockDeg(speed) * kDeg);
        duty = std::clamp(t.steadyDuty + t.steadyDutySlope * slipErr + t.holdDutySpeed * (slideSpeed - speed) -
                              t.steadyDampDuty * m_slipRate * hand,
                          0.0f, 1.0f);
        retapIfQuiet(view, speed);
        // Swinging over through an S the nose passes straight ahead: that is not the slide dying.
        m_weakFor = intoHere < 5.0f * kDeg && m_sinceFlip > t.swingS ? m_weakFor + dt : 0.0f;
        if (flowing ? speed < 0.5f * slideSpeed && std::fabs(slip) < 8.0f * kDeg : m_weakFor > t.weakExitS) {
            m_drifting = false;
            m_weakFor = 0.0f;
        }
    } else if (m_drifting && bend) {
        // Holding the slide: steer into the bend, less the more the nose already points in;
        // the throttle keeps the rear turning. The line pulls on both: wide of it means tighter.
        const float into = slip * d;
        const float want = t.slipTargetDeg * kDeg;
        const glm::vec3 here = m_line.pointAt(m_s), dir = m_line.directionAt(m_s);
        const float rightOfLine = (view.position.x - here.x) * dir.z - (view.position.z - here.z) * dir.x;
        const float outside = -d * rightOfLine;  // metres wide of the line, negative inside it
        const float wide = std::clamp((alpha * d - std::asin(std::min(1.0f, lookahead / (2.0f * radius)))) * 2.0f +
                                          t.holdWidePerM * outside,
                                      -0.8f, 0.8f);
        // The wheels point where the path must go, plus a pull that brings the slip to the one
        // wanted; relative to the body that is counter-steer, less the share the car adds itself.
        const float wheelOnVelocity = onPath + t.holdSlipGain * (d * want - slip) + t.holdWideSteer * wide * d;
        steer = (wheelOnVelocity - t.holdCounterShare * slip) / (lockDeg(speed) * kDeg);
        // A powered slide keeps its speed; a shut throttle scrubs it off, so lift only briefly.
        duty = std::clamp(t.holdDuty + t.holdDutySlope * (want - into) - t.holdWideDuty * wide, t.holdDutyMin, 1.0f);
        if (speed > aimSpeed * t.holdSpeedMargin + 3.0f) duty = t.holdDutyMin;
        if (into > t.holdCutDeg * kDeg) duty = 0.0f;
        retapIfQuiet(view, speed);
        m_weakFor = into < 5.0f * kDeg ? m_weakFor + dt : 0.0f;
        if (m_weakFor > t.weakExitS) {
            m_drifting = false;
            m_weakFor = 0.0f;
        }
    } else {
        // Grip: the wheels where the line goes, counter-steering any slip that is left.
        const float wheel = onPath - t.counterSteerShare * slip;
        steer = wheel / (lockDeg(speed) * kDeg);
        // Between slides in linked tight bends the speed is kept for the next flick, not braked
        // away to a grip pace the slide never needed.
        const bool relight = steadyBend && bend && offLine < t.offLineM;
        const float aim = offLine > t.offLineM ? std::min(aimSpeed, 12.0f) : relight ? std::max(aimSpeed, slideSpeed)
                                                                                     : aimSpeed;
        // Traction control by foot: full power turns this car round, so it eases as the rear steps out.
        const float slipAbs = std::fabs(slip) / kDeg;
        duty = std::clamp((t.gripSlipOffDeg - slipAbs) / (t.gripSlipOffDeg - t.gripSlipOnDeg), 0.0f, 1.0f);
        if (speed > aim + 3.0f) duty = -1.0f;
        // Running wide of the line in a bend: this surface holds less than hoped, so brake.
        const float rightOfLine = (view.position.x - lineHere.x) * lineDir.z - (view.position.z - lineHere.z) * lineDir.x;
        if (bend && -d * rightOfLine > t.wideBrakeM && speed > 9.0f && !relight) duty = -1.0f;
        // Braking for the next bend, seen far enough ahead to shed the speed.
        const float brakeScan = 10.0f + speed * speed / (2.0f * 6.0f);
        const float farRadius = m_line.tightestRadius(m_s, brakeScan, m_leastRun);
        const float farAim = std::sqrt(t.gripLateralMps2 * std::min(farRadius, 1e4f)) + 5.0f;
        if (speed > farAim && !relight) duty = -1.0f;
    }
    if (speed < 8.0f && duty >= 0.0f && std::fabs(slip) < 20.0f * kDeg) duty = 1.0f;
    // Spinning: off the power and the wheels along the path until it is caught.
    if (std::fabs(slip) > t.spinDeg * kDeg && speed > 3.0f) {
        duty = 0.0f;
        steer = (-slip * 0.5f) / (lockDeg(speed) * kDeg);
    }

    // Eyes: a wall close in front brakes; one close on a side pushes the wheel away from it.
    const float reach = 4.0f + speed * 1.2f;
    if (view.wallAhead < speed * 0.6f + 2.0f && speed > 6.0f && !m_drifting) duty = -1.0f;
    const float close = 0.4f * reach;
    const float pushLeft = std::clamp(1.0f - view.wallRight / close, 0.0f, 1.0f);
    const float pushRight = std::clamp(1.0f - view.wallLeft / close, 0.0f, 1.0f);
    steer += 0.6f * (pushRight - pushLeft);
    cmd.steer = std::clamp(steer, -1.0f, 1.0f);
    m_lastSteer = cmd.steer;

    // The pedal is on or off; a duty between is given as a quick on-off pattern.
    if (duty < 0.0f) {
        cmd.throttle = -1.0f;
    } else {
        m_duty += duty;
        cmd.throttle = m_duty >= 1.0f ? 1.0f : 0.0f;
        if (m_duty >= 1.0f) m_duty -= 1.0f;
    }
    return cmd;
}
