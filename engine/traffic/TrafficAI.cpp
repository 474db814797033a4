/*
 * Steers one car along the lane graph and turns what lies ahead into steering, brake and throttle.
 * attach() must give it a manager and a lane first; until then the fixed step does nothing. Each
 * step measures speed, places the car on its lane in m_loc, chooses or enters the next lane, aims
 * at a point ahead and takes the lowest of several speed caps. The car itself is not moved here:
 * the result goes to the onAIUpdate handlers. m_loc and m_nextLane are the shared state that the
 * helpers read and change.
 */
#include "engine/traffic/TrafficAI.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/scene/Object.h"
#include "engine/traffic/TrafficManager.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine::traffic {

float TrafficAI::currentMaxSpeed() const {
    if (!m_manager || !m_manager->lanes || m_loc.lane < 0) return LaneGraph::kNoLimit + 1.0f;
    return m_manager->lanes->lane(m_loc.lane).speedLimit;
}

void TrafficAI::attach(TrafficManager* manager, int index, LaneLocation start) {
    m_manager = manager;
    m_index = index;
    m_loc = start;
    m_nextLane = -1;
    m_crashed = false;
    m_havePos = false;
    m_speed = 0.0f;
    m_waiting = false;
    m_stuckTime = 0.0f;
    m_changeCooldown = 0.0f;
    m_aheadSpeedLimit = 1e9f;
    m_junctionTurn = 0;
    m_changeSide = 0;
    m_changeSignalS = 0.0f;
    showTurn(0);
    // Distinct indices give distinct seeds, so cars do not all choose the same turns, while a
    // given index repeats its choices after each attach.
    m_rng = 2654435761u * static_cast<std::uint32_t>(index + 1);
}

void TrafficAI::showTurn(int side) {
    // Handlers hear changes only. Going from right to left calls the right ones with false and the
    // left ones with true.
    if (side == m_shownTurn) return;
    m_shownTurn = side;
    for (auto& h : onTurnRight) h(side > 0);
    for (auto& h : onTurnLeft) h(side < 0);
}

void TrafficAI::setNear(bool near) {
    if (near == m_near) return;
    m_near = near;
    if (near && onCloserRange) onCloserRange();
    if (!near && onFarRange) onFarRange();
}

glm::vec3 TrafficAI::pointAhead(float distance) const {
    const LaneGraph& g = *m_manager->lanes;
    float d = m_loc.distance + distance;
    float len = g.length(m_loc.lane);
    // With 5 m left on the lane, a distance of 12 lands 7 m into the next one. Without a chosen
    // next lane, pointAt clamps to this lane's end.
    if (d <= len || m_nextLane < 0) return g.pointAt(m_loc.lane, d);
    return g.pointAt(m_nextLane, d - len);
}

void TrafficAI::advanceLane() {
    const LaneGraph& g = *m_manager->lanes;
    // The next lane is picked well before the end, because pointAhead needs it to steer and slow
    // for the turn.
    if (m_nextLane < 0) {
        const auto& next = g.lane(m_loc.lane).next;
        if (!next.empty()) {
            m_rng = m_rng * 1664525u + 1013904223u;
            // The low bits of a multiply-and-add generator repeat quickly (the lowest simply
            // alternates here), so the choice uses higher ones.
            m_nextLane = next[(m_rng >> 8) % next.size()];
            // Which way the junction turns, for the indicators as the car comes up to it.
            glm::vec3 a = g.directionAt(m_loc.lane, g.length(m_loc.lane));
            glm::vec3 b = g.directionAt(m_nextLane, 0.0f);
            float turn = mathf::signedAngle(a, b, glm::vec3(0, 1, 0));
            m_junctionTurn = turn > 20.0f ? 1 : turn < -20.0f ? -1
                                                              : 0;
        }
    }
    // Switching up to 0.5 m early leaves a slightly negative distance on the new lane; the lane
    // lookups clamp it to the start. At a dead end the car keeps its lane.
    if (m_loc.distance >= g.length(m_loc.lane) - 0.5f) {
        if (m_nextLane >= 0) {
            m_loc.distance -= g.length(m_loc.lane);
            m_loc.lane = m_nextLane;
            m_nextLane = -1;
            m_junctionTurn = 0;
        }
    }
}

float TrafficAI::obstacleSpeedLimit(const glm::vec3& pos, const glm::vec3& fwd) const {
    float limit = 1e9f;
    for (const TrafficManager::Obstacle& o : m_manager->obstacles()) {
        if (o.car == this) continue;
        glm::vec3 d = o.position - pos;
        d.y = 0.0f;
        float ahead = glm::dot(d, fwd);
        if (ahead <= 0.0f || ahead > 30.0f) continue;
        // fwd has unit length, so this cross product is the sideways distance in metres from the
        // car's straight path.
        float lateral = std::fabs(fwd.x * d.z - fwd.z * d.x);
        if (lateral > 2.5f) continue;
        // Stop at the gap; allow a speed that can still stop in the room left (about 4 m/s^2).
        float room = std::max(0.0f, ahead - followGap);
        // From v^2 = 2ad: 8 m of room beyond the gap allows sqrt(64) = 8 m/s, and no room allows
        // 0, which makes the caller brake fully.
        limit = std::min(limit, std::sqrt(2.0f * 4.0f * room));
    }
    return limit;
}

float TrafficAI::stopLineSpeedLimit() {
    m_waiting = false;
    const LaneGraph& g = *m_manager->lanes;
    const LaneGraph::Lane& l = g.lane(m_loc.lane);
    if (l.endJunction < 0) return 1e9f;
    const float room = g.length(m_loc.lane) - m_loc.distance - stopLineBack;
    // Up to half a metre past the line still counts as at it, so a car that overshoots slightly
    // keeps waiting.
    if (room < -0.5f) return 1e9f;  // over the line: clear the junction
    bool stop = false;
    switch (m_manager->signalFor(m_loc.lane)) {
        case Signal::Red: stop = true; break;
        // Amber: stop if that is still a comfortable stop, else go on through.
        case Signal::Amber: stop = m_speed * m_speed / (2.0f * stopDecel) <= room + 0.5f; break;
        case Signal::Green: break;
        case Signal::None:
            // A busy junction matters only within giveWayLook; farther away it may clear before
            // the car arrives.
            stop = room < giveWayLook && m_manager->junctionBusy(l.endJunction, this);
            break;
    }
    if (!stop) return 1e9f;
    m_waiting = true;
    return std::sqrt(2.0f * stopDecel * std::max(0.0f, room));
}

void TrafficAI::maybeChangeLane(const glm::vec3& pos, const glm::vec3& fwd, float wanted) {
    m_changeCooldown -= engine().time().fixedDeltaTime();
    // A change is worth it only when the obstacle ahead costs at least 3 m/s: wanting 15, the car
    // stays in lane at a cap of 13 but looks for a gap at 12. The cooldown above runs down on
    // every call, wanted or not.
    if (m_changeCooldown > 0.0f || m_crashed || m_aheadSpeedLimit > wanted - 3.0f) return;
    const LaneGraph& g = *m_manager->lanes;
    const LaneGraph::Lane& l = g.lane(m_loc.lane);
    if (l.side.empty() || g.length(m_loc.lane) - m_loc.distance < 30.0f) return;
    const std::vector<TrafficManager::Obstacle>& around = m_manager->obstacles();
    for (int s : l.side) {
        const LaneLocation there = g.project(s, pos);
        if (g.length(s) - there.distance < 30.0f) continue;
        bool clear = true;
        // What blocks the lane lies within 2.5 m of it and 20 m along it from `there`.
        const float reach = 22.5f + std::fabs(there.offset);
        for (const TrafficManager::Obstacle& other : around) {
            if (other.car == this) continue;
            const glm::vec2 apart(other.position.x - pos.x, other.position.z - pos.z);
            // A cheap straight-line test before the costly projection. Adding our own offset from
            // that lane keeps the circle wide enough for the blocking zone tested below.
            if (glm::dot(apart, apart) > reach * reach) continue;
            const LaneLocation o = g.project(s, other.position);
            const float along = o.distance - there.distance;
            if (std::fabs(o.offset) < 2.5f && along > -12.0f && along < 20.0f) {
                clear = false;
                break;
            }
        }
        if (!clear) continue;
        // The lane we go to lies on the side our position is not.
        glm::vec3 toLane = g.pointAt(s, there.distance) - pos;
        m_changeSide = fwd.z * toLane.x - fwd.x * toLane.z > 0.0f ? 1 : -1;
        m_changeSignalS = 2.5f;
        // Moving m_loc is the lane change itself: later steps aim at points on the new lane and
        // the car drifts across. The old next lane continued from the lane just left, so it is
        // dropped.
        m_loc = there;
        m_nextLane = -1;
        m_changeCooldown = laneChangeCooldownS;
        return;
    }
}

void TrafficAI::onFixedUpdate() {
    if (!m_manager || !m_manager->lanes || m_loc.lane < 0) return;
    const LaneGraph& g = *m_manager->lanes;
    float dt = engine().time().fixedDeltaTime();
    glm::vec3 pos = transform().position();
    glm::vec3 fwd = transform().forward();
    fwd.y = 0.0f;
    fwd = mathf::normalizedOrZero(fwd);

    // A supplied speed wins; otherwise it comes from the horizontal distance since the last step.
    // The first step after attach has no earlier position and keeps 0.
    if (updateCarSpeed) {
        m_speed = updateCarSpeed();
    } else if (m_havePos) {
        m_speed = glm::length(glm::vec3(pos.x - m_lastPos.x, 0.0f, pos.z - m_lastPos.z)) / dt;
    }
    m_lastPos = pos;
    m_havePos = true;

    // Where are we on our lane? A car knocked far off it looks for the nearest lane again.
    LaneLocation here = g.projectNear(m_loc.lane, pos, m_loc.distance, 20.0f);
    // The search weighs heading too, so a car thrown across the road prefers a lane going its way.
    // If none lies within 40 m it keeps the old one.
    if (std::fabs(here.offset) > 12.0f) {
        LaneLocation found = g.nearest(pos, 40.0f, fwd);
        if (found) {
            here = found;
            m_nextLane = -1;
        }
    }
    m_loc = here;
    advanceLane();

    float look = std::max(lookAheadMin, m_speed * lookAheadPerMps);
    glm::vec3 target = pointAhead(look);
    glm::vec3 local = transform().inverseTransformDirection(target - pos);
    float angle = std::atan2(local.x, std::max(0.1f, local.z)) * mathf::kRad2Deg;
    // The 0.1 floor above would turn a target almost straight behind, such as x = 0.01, into about
    // 6 degrees, and the car would drive on away from it.
    if (local.z < 0.0f) angle = local.x >= 0.0f ? 90.0f : -90.0f;  // behind us: full lock
    float steering = mathf::clamp(angle / maxSteerDeg, -1.0f, 1.0f);

    // Slow for the bend ahead: the turn between here and 20 m on.
    glm::vec3 dirNow = g.directionAt(m_loc.lane, m_loc.distance);
    glm::vec3 far = pointAhead(20.0f + look) - pointAhead(look);
    float bend = mathf::angle(dirNow, glm::vec3(far.x, 0.0f, far.z));
    float limit = currentMaxSpeed() > LaneGraph::kNoLimit ? 1e9f : currentMaxSpeed();
    // A 90 degree bend allows cornerSpeedFactor itself and a 10 degree one three times that. The
    // floor of 1 degree avoids dividing by zero on a straight.
    float cornerSpeed = cornerSpeedFactor * std::sqrt(90.0f / std::max(bend, 1.0f));
    const float free = std::min(limit, cornerSpeed);
    // The order matters: maybeChangeLane reads this cap, and the stop line is checked after it, on
    // whichever lane the car then holds.
    m_aheadSpeedLimit = obstacleSpeedLimit(pos, fwd);
    maybeChangeLane(pos, fwd, free);
    float wanted = std::min({free, m_aheadSpeedLimit, stopLineSpeedLimit()});

    // Indicators: a lane change for a moment, else the junction's turn over its last 35 m.
    m_changeSignalS = std::max(0.0f, m_changeSignalS - dt);
    // A lane change's signal outranks the junction's until its 2.5 s run out.
    if (m_changeSignalS <= 0.0f) m_changeSide = 0;
    const bool nearEnd = g.length(m_loc.lane) - m_loc.distance < 35.0f;
    showTurn(m_changeSide != 0 ? m_changeSide : nearEnd ? m_junctionTurn
                                                        : 0);

    // Standing still, or lost well off its lane (circling where it cannot turn): either way stuck.
    const bool lost = std::fabs(m_loc.offset) > 8.0f;
    // Waiting at a stop line adds to this time as well; m_waiting tells the two cases apart.
    m_stuckTime = m_speed < 0.5f || lost ? m_stuckTime + dt : 0.0f;
    float throttle = 0.0f, brake = 0.0f;
    if (m_crashed) {
        brake = 1.0f;
        steering = 0.0f;
    } else if (wanted < 0.5f) {
        brake = 1.0f;  // stopping: hold the car, do not creep
    } else if (m_speed < wanted) {
        // Throttle is full from 2 m/s too slow and braking from 2.5 m/s too fast. Up to 0.5 m/s
        // over, neither is applied, so the car does not flicker between them.
        throttle = mathf::clamp((wanted - m_speed) * 0.5f, 0.0f, 1.0f);
    } else if (m_speed > wanted + 0.5f) {
        brake = mathf::clamp((m_speed - wanted) * 0.4f, 0.1f, 1.0f);
    }
    bool upsideDown = transform().up().y < 0.0f;
    for (auto& h : onAIUpdate) h(steering, brake, throttle, upsideDown, dt);
}

}  // namespace engine::traffic
