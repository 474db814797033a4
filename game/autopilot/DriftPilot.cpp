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
    m_line = std::move(line);
    m_s = startAt;
    m_flickLeft = m_flickCooldown = 0.0f;
    m_drifting = false;
}

PilotCommand DriftPilot::drive(const PilotView& view) {
    PilotCommand cmd;
    if (m_line.empty()) return cmd;
    const PilotTuning& t = tuning;
    const glm::vec3 fwd = flatUnit(view.forward, glm::vec3(0.0f, 0.0f, 1.0f));
    glm::vec3 vel = view.velocity;
    vel.y = 0.0f;
    const float speed = glm::length(vel);
    const glm::vec3 vdir = speed > 2.0f ? vel / speed : fwd;
    const bool forwardGoing = glm::dot(vel, fwd) > -0.5f;

    m_s = m_line.project(view.position, m_s, 8.0f, 40.0f);

    // Where to go: a point ahead on the line, steered at along the path the car really takes.
    const float lookahead = std::min(t.lookaheadMaxM, t.lookaheadBaseM + t.lookaheadPerMps * speed);
    const glm::vec3 target = m_line.pointAt(m_s + lookahead);
    const float alpha = signedAngle(vdir, flatUnit(target - view.position, vdir));
    const float curvature = 2.0f * std::sin(alpha) / lookahead;
    const float wheelOnPath = std::atan(curvature * t.wheelbaseM);
    const float slip = signedAngle(vdir, fwd);  // body right of the path: positive

    // The bend ahead decides the speed and whether to slide.
    const float scan = 12.0f + speed * 1.6f;
    const float radius = m_line.tightestRadius(m_s, scan);
    const float turn = m_line.turnBetween(m_s, m_s + std::max(25.0f, speed * 1.2f));
    const float aimSpeed = std::min(t.topSpeedMps, std::sqrt(t.gripLateralMps2 * std::min(radius, 1e4f)));
    m_radius = radius;
    m_aim = aimSpeed;
    m_slipDeg = slip / kDeg;
    const bool bend = radius < t.driftRadiusM && std::fabs(turn) > 8.0f * kDeg;

    m_flickLeft = std::max(0.0f, m_flickLeft - view.dt);
    m_flickCooldown = std::max(0.0f, m_flickCooldown - view.dt);
    const float slipDeg = std::fabs(slip) / kDeg;
    const bool slipIntoBend = slip * turn < 0.0f;  // a left bend wants the nose left of the path
    m_drifting = slipDeg > 8.0f && speed > 5.0f;

    if (bend && speed > t.driftMinSpeedMps && slipDeg < 6.0f && m_flickCooldown <= 0.0f && forwardGoing) {
        m_flickLeft = t.flickS;
        m_flickCooldown = 2.5f;
    }
    cmd.handbrake = m_flickLeft > 0.0f;

    float wheel = wheelOnPath - t.counterSteerShare * slip;
    if (cmd.handbrake) wheel = (turn > 0.0f ? 1.0f : -1.0f) * 30.0f * kDeg;
    cmd.steer = std::clamp(wheel / (lockDeg(speed) * kDeg), -1.0f, 1.0f);

    // Throttle holds the slide: power rotates the car, lifting gives the grip back.
    cmd.throttle = 1.0f;
    if (m_drifting && slipIntoBend && slipDeg > t.slipTargetDeg + t.slipBandDeg) cmd.throttle = 0.0f;
    if (m_drifting && !slipIntoBend && slipDeg > 20.0f) cmd.throttle = 0.0f;
    if (!m_drifting && speed > aimSpeed + 4.0f) cmd.throttle = -1.0f;
    if (m_drifting && speed > aimSpeed + 8.0f) cmd.throttle = 0.0f;

    // Eyes: a wall close in front brakes; one on a side pushes the wheel away from it.
    const float reach = 4.0f + speed * 1.2f;
    if (view.wallAhead < speed * 0.9f + 3.0f && speed > 6.0f) cmd.throttle = -1.0f;
    const float pushLeft = std::clamp(1.0f - view.wallRight / reach, 0.0f, 1.0f);
    const float pushRight = std::clamp(1.0f - view.wallLeft / reach, 0.0f, 1.0f);
    cmd.steer = std::clamp(cmd.steer + 0.8f * (pushRight - pushLeft), -1.0f, 1.0f);
    if (!forwardGoing) cmd.throttle = 1.0f;
    return cmd;
}
