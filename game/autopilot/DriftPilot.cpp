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

// What one frame reads off the car and the line, filled in by drive()'s steps in turn.
struct DriftPilot::Frame {
    float dt = 0.0f;
    glm::vec3 fwd{0.0f}, vdir{0.0f};   // the body's heading, the way it travels
    float speed = 0.0f, along = 0.0f;  // m/s over the ground, and along the heading
    // Pure pursuit: the point aimed at, the angle to it off the path, the wheel that follows it.
    float lookahead = 0.0f, alpha = 0.0f, onPath = 0.0f;
    float slip = 0.0f;  // rad, body right of the path positive
    // The bend ahead: its tightest radius, the pace it takes in grip, its hand (+1 right).
    float radius = 0.0f, aimSpeed = 0.0f, d = 1.0f;
    bool bend = false;
    glm::vec3 lineHere{0.0f}, lineDir{0.0f};
    float offLine = 0.0f;
    // The steady slide: the slip and pace wanted in this bend; a tight bend takes that law.
    float slipWanted = 0.0f, slideSpeed = 0.0f;
    bool steadyBend = false;
    bool flowing = false;
    float hand = 1.0f;  // the hand of the line where the car is, in a steady slide
};

PilotCommand DriftPilot::drive(const PilotView& view) {
    PilotCommand cmd;
    if (m_line.empty()) return cmd;
    Frame f;
    readMotion(view, f);
    if (backingOut(f.dt, cmd)) return cmd;
    watchForStuck(f.dt, f.speed);
    readLine(view, f);
    readSlide(view, f);
    startOrEndSlide(f);
    followHand(f);

    Hands h;
    if (m_flickLeft > 0.0f) {
        h = flick(f);
        cmd.handbrake = true;
    } else if (m_drifting && m_steady) {
        h = holdSteadySlide(view, f);
    } else if (m_drifting && f.bend) {
        h = holdSlide(view, f);
    } else {
        h = grip(view, f);
    }
    catchSpin(f, h);
    shyFromWalls(view, f, h);
    cmd.steer = std::clamp(h.steer, -1.0f, 1.0f);
    m_lastSteer = cmd.steer;
    cmd.throttle = pedal(h.duty);
    return cmd;
}

void DriftPilot::readMotion(const PilotView& view, Frame& f) const {
    f.dt = view.dt;
    f.fwd = flatUnit(view.forward, glm::vec3(0.0f, 0.0f, 1.0f));
    glm::vec3 vel = view.velocity;
    vel.y = 0.0f;
    f.speed = glm::length(vel);
    f.vdir = f.speed > 2.0f ? vel / f.speed : f.fwd;
    f.along = glm::dot(vel, f.fwd);
}

bool DriftPilot::backingOut(float dt, PilotCommand& cmd) {
    // Stuck against something: back out with the wheel the other way, then go on.
    if (m_backLeft <= 0.0f) return false;
    m_backLeft -= dt;
    cmd.throttle = -1.0f;
    cmd.steer = m_backSteer;
    return true;
}

void DriftPilot::watchForStuck(float dt, float speed) {
    const PilotTuning& t = tuning;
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
}

void DriftPilot::readLine(const PilotView& view, Frame& f) {
    const PilotTuning& t = tuning;
    const float dt = f.dt, speed = f.speed;
    m_s = m_line.project(view.position, m_s, 8.0f, 40.0f);

    // Where to go: a point ahead on the line, steered at along the path the car really takes.
    f.lookahead = std::min(t.lookaheadMaxM, t.lookaheadBaseM + t.lookaheadPerMps * speed);
    const glm::vec3 target = m_line.pointAt(m_s + f.lookahead);
    f.alpha = signedAngle(f.vdir, flatUnit(target - view.position, f.vdir));
    const float curvature = 2.0f * std::sin(f.alpha) / f.lookahead;
    f.onPath = std::atan(curvature * t.wheelbaseM);
    f.slip = signedAngle(f.vdir, f.fwd);
    const float slipStep = std::remainder(f.slip - m_lastSlip, 6.2831853f);
    m_lastSlip = f.slip;
    if (dt > 0.0f) m_slipRate += (slipStep / dt - m_slipRate) * std::min(1.0f, dt / 0.1f);

    // The bend ahead decides the speed and whether to slide.
    f.radius = m_line.tightestRadius(m_s, std::max(t.bendScanM, 10.0f + speed * 1.5f), m_leastRun);
    const float turn = m_line.turnBetween(m_s, m_s + std::max(t.turnScanM, speed * 1.0f));
    f.aimSpeed = std::min(t.topSpeedMps, std::sqrt(t.gripLateralMps2 * std::min(f.radius, 1e4f)));
    f.bend = f.radius < t.driftRadiusM && std::fabs(turn) > 5.0f * kDeg;
    m_radius = f.radius;
    m_aim = f.aimSpeed;
    m_slipDeg = f.slip / kDeg;
    f.d = turn > 0.0f ? 1.0f : -1.0f;
    f.lineHere = m_line.pointAt(m_s);
    f.lineDir = m_line.directionAt(m_s);
    f.offLine = std::fabs((view.position.x - f.lineHere.x) * f.lineDir.z - (view.position.z - f.lineHere.z) * f.lineDir.x);
}

void DriftPilot::readSlide(const PilotView& view, Frame& f) {
    const PilotTuning& t = tuning;
    const float radius = f.radius;
    // A steady slide reads the line where the car is, smoothed (the nodes' kinks would jerk the
    // wheel).
    m_smoothS = m_smooth.project(view.position, m_smoothS, 8.0f, 40.0f);
    const float openness = std::clamp((radius - t.steadyTightR) / std::max(1.0f, t.steadyOpenR - t.steadyTightR), 0.0f, 1.0f);
    f.slipWanted = t.steadySlipOpenDeg > 0.0f ? t.steadySlipDeg + (t.steadySlipOpenDeg - t.steadySlipDeg) * openness : t.steadySlipDeg;
    const float topSlide = t.steadyTopOpenMps > 0.0f ? t.steadyTopMps + (t.steadyTopOpenMps - t.steadyTopMps) * openness : t.steadyTopMps;
    f.slideSpeed = std::min(topSlide, std::sqrt((radius < t.holdLatOpenR ? t.holdLatAcc : t.holdLatOpenAcc) * std::min(radius, 1e4f)));
    // Tight bends get the steady-slide law, chosen at the flick and kept for the whole drift.
    f.steadyBend = radius < t.steadyRadiusM;
}

void DriftPilot::startOrEndSlide(Frame& f) {
    const PilotTuning& t = tuning;
    m_flickLeft = std::max(0.0f, m_flickLeft - f.dt);
    m_flickCooldown = std::max(0.0f, m_flickCooldown - f.dt);
    f.flowing = t.steadyFlow > 0.5f && m_drifting && m_steady;
    if (!f.bend && !f.flowing) m_drifting = m_drifting && std::fabs(f.slip) > 6.0f * kDeg;
    const float flickSpeed = f.steadyBend ? std::max(t.driftMinSpeedMps, t.flickSpeedShare * f.slideSpeed) : t.driftMinSpeedMps;
    if (f.bend && !m_drifting && f.speed > flickSpeed && m_flickCooldown <= 0.0f && f.along > 0.0f &&
        f.offLine < t.offLineM * 0.5f) {
        m_flickLeft = t.flickS;
        m_flickCooldown = t.flickCooldownS;
        m_steady = f.steadyBend;
        m_drifting = true;
    }
    if (m_drifting && f.speed < 6.0f) m_drifting = false;
    // Far off the line, the slide is given up until the car is back on it.
    if (f.offLine > (m_drifting && m_steady ? t.steadyOffLineM : t.offLineM)) {
        m_drifting = false;
        m_flickLeft = 0.0f;
        m_flickCooldown = std::max(m_flickCooldown, 0.5f);
    }
}

void DriftPilot::followHand(Frame& f) {
    // A steady slide goes by the hand of the line where the car is rather than that of the bend
    // coming up.
    const float turnHere = m_smooth.turnBetween(m_smoothS - tuning.holdTurnBackM, m_smoothS + tuning.holdTurnAheadM);
    f.hand = m_steady && std::fabs(turnHere) > 0.01f ? (turnHere > 0.0f ? 1.0f : -1.0f) : f.d;
    // Sliding the wrong way round (nose out of the bend): catch it with grip, then throw it again.
    // Just after the bend changed hands that is the slide swinging over, and is held through.
    m_sinceFlip = f.hand != m_lastD ? 0.0f : m_sinceFlip + f.dt;
    m_lastD = f.hand;
    if (m_drifting && m_flickLeft <= 0.0f && f.slip * f.hand < -12.0f * kDeg && m_sinceFlip > tuning.swingS && !f.flowing) {
        m_drifting = false;
        m_flickCooldown = std::max(m_flickCooldown, 0.8f);
    }
}

DriftPilot::Hands DriftPilot::flick(const Frame& f) {
    // The flick: wheel into the bend, power on, rear locked for a moment.
    const PilotTuning& t = tuning;
    Hands h{f.d, t.flickDuty};
    m_holdFor = 0.0f;
    // Into a steady slide the wheel goes only a little into the bend off the path, so the
    // slide starts near the angle it is held at instead of swinging past it and dying slow.
    if (m_steady) h.steer = (f.d * (f.onPath * f.d + t.flickWheelRad) - t.holdCounterShare * f.slip) / (lockDeg(f.speed) * kDeg);
    return h;
}

DriftPilot::Hands DriftPilot::holdSteadySlide(const PilotView& view, const Frame& f) {
    // Steady slide: the wheels point along the path, plus a pull back onto the line (wide of
    // it, or heading out of the bend), plus a swing that brings the slip to the one wanted,
    // capped so an S-bend's change of hands swings the slide over at a pace the tyres follow.
    // The pedal keeps the speed the bend takes sideways in a slide and tops the slip up.
    const PilotTuning& t = tuning;
    const float dt = f.dt, speed = f.speed, slip = f.slip, hand = f.hand;
    const float intoHere = slip * hand;
    const glm::vec3 here = m_smooth.pointAt(m_smoothS), dir = m_smooth.directionAt(m_smoothS);
    const float outside = -hand * ((view.position.x - here.x) * dir.z - (view.position.z - here.z) * dir.x);
    const float outward = -signedAngle(dir, f.vdir) * hand;
    const float slipErr = std::clamp(f.slipWanted * kDeg - intoHere, -t.steadySwingRad, t.steadySwingRad);
    // The line's pull starts small: met off the line just after the flick, it would throw the
    // nose round past the slip wanted.
    m_holdFor += dt;
    const float pullCap = t.holdPullMaxRad + t.holdPullRise * m_holdFor;
    const float pull = std::clamp(t.holdWideGain * outside + t.holdHeadGain * outward, -pullCap, pullCap);
    const float wheelOnVelocity = hand * (t.holdBaseRad + t.steadySlipGain * slipErr + pull) - t.steadySlipDamp * m_slipRate;
    Hands h;
    h.steer = (wheelOnVelocity - t.holdCounterShare * slip) / (lockDeg(speed) * kDeg);
    h.duty = std::clamp(t.steadyDuty + t.steadyDutySlope * slipErr + t.holdDutySpeed * (f.slideSpeed - speed) -
                            t.steadyDampDuty * m_slipRate * hand,
                        0.0f, 1.0f);
    retapIfQuiet(view, speed);
    // Swinging over through an S the nose passes straight ahead: that is not the slide dying.
    m_weakFor = intoHere < 5.0f * kDeg && m_sinceFlip > t.swingS ? m_weakFor + dt : 0.0f;
    if (f.flowing ? speed < 0.5f * f.slideSpeed && std::fabs(slip) < 8.0f * kDeg : m_weakFor > t.weakExitS) {
        m_drifting = false;
        m_weakFor = 0.0f;
    }
    return h;
}

DriftPilot::Hands DriftPilot::holdSlide(const PilotView& view, const Frame& f) {
    // Holding the slide: steer into the bend, less the more the nose already points in;
    // the throttle keeps the rear turning. The line pulls on both: wide of it means tighter.
    const PilotTuning& t = tuning;
    const float speed = f.speed, slip = f.slip, d = f.d;
    const float into = slip * d;
    const float want = t.slipTargetDeg * kDeg;
    const glm::vec3 here = m_line.pointAt(m_s), dir = m_line.directionAt(m_s);
    const float rightOfLine = (view.position.x - here.x) * dir.z - (view.position.z - here.z) * dir.x;
    const float outside = -d * rightOfLine;  // metres wide of the line, negative inside it
    const float wide = std::clamp((f.alpha * d - std::asin(std::min(1.0f, f.lookahead / (2.0f * f.radius)))) * 2.0f +
                                      t.holdWidePerM * outside,
                                  -0.8f, 0.8f);
    // The wheels point where the path must go, plus a pull that brings the slip to the one
    // wanted; relative to the body that is counter-steer, less the share the car adds itself.
    const float wheelOnVelocity = f.onPath + t.holdSlipGain * (d * want - slip) + t.holdWideSteer * wide * d;
    Hands h;
    h.steer = (wheelOnVelocity - t.holdCounterShare * slip) / (lockDeg(speed) * kDeg);
    // A powered slide keeps its speed; a shut throttle scrubs it off, so lift only briefly.
    h.duty = std::clamp(t.holdDuty + t.holdDutySlope * (want - into) - t.holdWideDuty * wide, t.holdDutyMin, 1.0f);
    if (speed > f.aimSpeed * t.holdSpeedMargin + 3.0f) h.duty = t.holdDutyMin;
    if (into > t.holdCutDeg * kDeg) h.duty = 0.0f;
    retapIfQuiet(view, speed);
    m_weakFor = into < 5.0f * kDeg ? m_weakFor + f.dt : 0.0f;
    if (m_weakFor > t.weakExitS) {
        m_drifting = false;
        m_weakFor = 0.0f;
    }
    return h;
}

DriftPilot::Hands DriftPilot::grip(const PilotView& view, const Frame& f) const {
    // Grip: the wheels where the line goes, counter-steering any slip that is left.
    const PilotTuning& t = tuning;
    const float speed = f.speed, slip = f.slip, offLine = f.offLine;
    const float wheel = f.onPath - t.counterSteerShare * slip;
    Hands h;
    h.steer = wheel / (lockDeg(speed) * kDeg);
    // Between slides in linked tight bends the speed is kept for the next flick, not braked
    // away to a grip pace the slide never needed.
    const bool relight = f.steadyBend && f.bend && offLine < t.offLineM;
    const float aim = offLine > t.offLineM ? std::min(f.aimSpeed, 12.0f) : relight ? std::max(f.aimSpeed, f.slideSpeed)
                                                                                   : f.aimSpeed;
    // Traction control by foot: full power turns this car round, so it eases as the rear steps out.
    const float slipAbs = std::fabs(slip) / kDeg;
    h.duty = std::clamp((t.gripSlipOffDeg - slipAbs) / (t.gripSlipOffDeg - t.gripSlipOnDeg), 0.0f, 1.0f);
    if (speed > aim + 3.0f) h.duty = -1.0f;
    // Running wide of the line in a bend: this surface holds less than hoped, so brake.
    const float rightOfLine = (view.position.x - f.lineHere.x) * f.lineDir.z - (view.position.z - f.lineHere.z) * f.lineDir.x;
    if (f.bend && -f.d * rightOfLine > t.wideBrakeM && speed > 9.0f && !relight) h.duty = -1.0f;
    // Braking for the next bend, seen far enough ahead to shed the speed.
    const float brakeScan = 10.0f + speed * speed / (2.0f * 6.0f);
    const float farRadius = m_line.tightestRadius(m_s, brakeScan, m_leastRun);
    const float farAim = std::sqrt(t.gripLateralMps2 * std::min(farRadius, 1e4f)) + 5.0f;
    if (speed > farAim && !relight) h.duty = -1.0f;
    return h;
}

void DriftPilot::catchSpin(const Frame& f, Hands& h) const {
    if (f.speed < 8.0f && h.duty >= 0.0f && std::fabs(f.slip) < 20.0f * kDeg) h.duty = 1.0f;
    // Spinning: off the power and the wheels along the path until it is caught.
    if (std::fabs(f.slip) > tuning.spinDeg * kDeg && f.speed > 3.0f) {
        h.duty = 0.0f;
        h.steer = (-f.slip * 0.5f) / (lockDeg(f.speed) * kDeg);
    }
}

void DriftPilot::shyFromWalls(const PilotView& view, const Frame& f, Hands& h) const {
    // Eyes: a wall close in front brakes; one close on a side pushes the wheel away from it.
    const float speed = f.speed;
    const float reach = 4.0f + speed * 1.2f;
    if (view.wallAhead < speed * 0.6f + 2.0f && speed > 6.0f && !m_drifting) h.duty = -1.0f;
    const float close = 0.4f * reach;
    const float pushLeft = std::clamp(1.0f - view.wallRight / close, 0.0f, 1.0f);
    const float pushRight = std::clamp(1.0f - view.wallLeft / close, 0.0f, 1.0f);
    h.steer += 0.6f * (pushRight - pushLeft);
}

float DriftPilot::pedal(float duty) {
    // The pedal is on or off; a duty between is given as a quick on-off pattern.
    if (duty < 0.0f) return -1.0f;
    m_duty += duty;
    const float throttle = m_duty >= 1.0f ? 1.0f : 0.0f;
    if (m_duty >= 1.0f) m_duty -= 1.0f;
    return throttle;
}
