/*
 * Keeps the cars around the target in number and in place, and answers which light shows and who
 * stands in a junction. The physics step advances the signal clock and the step count that dates
 * the obstacle list. The frame update does the rest in a fixed order: drop dead handles, trim a
 * surplus, move cars left behind or stuck, then create missing ones. Moved and new cars alike get
 * their spot from findSpawn and are set down by place. Retry waits run on frame time, signals on
 * physics time.
 */
#include "engine/traffic/TrafficManager.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Quat.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/TrafficAI.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::traffic {
namespace {
float flatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

// Zero means "not seeded yet", since xorshift could never leave it; a seed of 0 therefore becomes
// 1. The seed is read at the first draw only, so changing it later has no effect.
std::uint32_t TrafficManager::nextRandom() {
    if (m_rng == 0) m_rng = seed ? seed : 1;
    // xorshift32: the same sequence on every platform and library.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return m_rng;
}

// The first call in a step gathers the list and later calls reuse it, so a car moved or removed
// afterwards shows up as such only once the step count has moved on.
const std::vector<TrafficManager::Obstacle>& TrafficManager::obstacles() const {
    if (m_obstaclesStep == m_steps) return m_obstacles;
    m_obstaclesStep = m_steps;
    m_obstacles.clear();
    for (const auto& h : m_cars) {
        TrafficAI* c = h.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        const Transform& t = c->transform();
        m_obstacles.push_back({c, t.position(), t.forward()});
    }
    if (Object* t = target.get()) m_obstacles.push_back({nullptr, t->transform().position(), t->transform().forward()});
    return m_obstacles;
}

// With the default times a phase lasts 19 s, so two groups make a 38 s cycle. Junction 1 at clock
// 40 is at 47 mod 38 = 9: group 0 is green, group 1 red. At clock 46 it is at 15, amber; at clock
// 49 it is at 18, past green and amber, and both groups are red.
Signal TrafficManager::signalOf(int junction, int group) const {
    if (!lanes || junction < 0 || junction >= lanes->junctionCount()) return Signal::None;
    const LaneGraph::Junction& j = lanes->junction(junction);
    if (!j.signalled || j.groups <= 0) return Signal::None;
    const double phase = greenS + amberS + allRedS;
    const double cycle = phase * j.groups;
    // Neighbouring junctions start their cycles apart, so a street does not turn green all at once.
    double t = std::fmod(m_clock + junction * 7.0, cycle);
    const int active = static_cast<int>(t / phase);
    if (active != group) return Signal::Red;
    t -= active * phase;
    if (t < greenS) return Signal::Green;
    if (t < greenS + amberS) return Signal::Amber;
    return Signal::Red;
}

Signal TrafficManager::signalFor(int lane) const {
    if (!lanes || lane < 0 || lane >= lanes->size()) return Signal::None;
    const LaneGraph::Lane& l = lanes->lane(lane);
    return signalOf(l.endJunction, l.signalGroup);
}

// Distance is measured flat, without height. The target's entry has a null car, so it counts for
// every caller that passes itself.
bool TrafficManager::junctionBusy(int junction, const TrafficAI* self) const {
    if (!lanes || junction < 0 || junction >= lanes->junctionCount()) return false;
    const LaneGraph::Junction& j = lanes->junction(junction);
    for (const Obstacle& o : obstacles()) {
        if (o.car != self && flatDistance(o.position, j.centre) < j.radius) return true;
    }
    return false;
}

// Writes `out` only on success. `moving` is the car to be relocated, left out of the spacing check
// because it vacates its old place; null for a new car.
bool TrafficManager::findSpawn(const glm::vec3& around, const glm::vec3& heading, const TrafficAI* moving,
                               LaneLocation& out) {
    if (!lanes || lanes->size() == 0) return false;
    // A heading that points straight up or down gives a zero vector, and then no spot counts as
    // behind.
    const glm::vec2 fwd = glm::length(glm::vec2(heading.x, heading.z)) > 1e-4f
        ? glm::normalize(glm::vec2(heading.x, heading.z))
        : glm::vec2(0.0f);
    gatherSpawnSegments(around);
    if (m_spawnSegments.empty()) return false;
    for (int attempt = 0; attempt < 60; ++attempt) {
        // Longer segments are drawn more often. Lengths 10, 30 and 60 give running sums 10, 40 and
        // 100; a draw of 0.25 lands at 25, and the first sum above it is 40, the second segment.
        // The clamp covers a draw that rounds up to the total.
        const float at = static_cast<float>(nextRandom() % 100000) / 100000.0f * m_spawnCumulative.back();
        const auto pick = std::upper_bound(m_spawnCumulative.begin(), m_spawnCumulative.end(), at);
        const LaneGraph::Segment& seg = m_spawnSegments[std::min<size_t>(
            static_cast<size_t>(pick - m_spawnCumulative.begin()), m_spawnSegments.size() - 1)];
        const int lane = static_cast<int>(seg.lane);
        const LaneGraph::Lane& l = lanes->lane(lane);
        const float from = l.cumulative[seg.end - 1], to = l.cumulative[seg.end];
        const float d = from + static_cast<float>(nextRandom() % 10000) / 10000.0f * (to - from);
        glm::vec3 p = lanes->pointAt(lane, d);
        float dist = flatDistance(p, around);
        if (dist < spawnMinDistance || dist > spawnMaxDistance) continue;
        // Half the tries keep to what lies beside or ahead of the target: a car placed behind it
        // would soon be left behind again; and never so far behind that it would go at once.
        const bool behind = glm::dot(fwd, glm::vec2(p.x - around.x, p.z - around.z)) < 0.0f;
        // By default the last 30 tries accept spots up to 96 m behind, short of the 120 m at which
        // a car is moved away.
        if (behind && (attempt < 30 || dist > behindDistance * 0.8f)) continue;
        if (visible(p)) continue;
        if (blocked && blocked(p, carRadius * 0.5f)) continue;
        bool crowded = false;
        for (const auto& h : m_cars) {
            TrafficAI* c = h.get();
            if (c && c != moving && c->object().activeSelf() && flatDistance(c->transform().position(), p) < minSpacing) {
                crowded = true;
                break;
            }
        }
        if (crowded) continue;
        out = {lane, d, 0.0f};
        return true;
    }
    return false;
}

void TrafficManager::gatherSpawnSegments(const glm::vec3& around) {
    // Gathered a little wider than the ring, so the target may move this far before a new gather.
    constexpr float kSlack = 25.0f;
    // With the default ring of 220 m, segments are gathered to 245 m: a target that has moved 24 m
    // still finds its whole ring covered.
    if (m_spawnLanes == lanes.get() && flatDistance(around, m_spawnCentre) < kSlack) return;
    m_spawnLanes = lanes.get();
    m_spawnCentre = around;
    lanes->segmentsNear(around, spawnMaxDistance + kSlack, m_spawnSegments);
    m_spawnCumulative.clear();
    float total = 0.0f;
    for (const LaneGraph::Segment& s : m_spawnSegments) {
        const LaneGraph::Lane& l = lanes->lane(static_cast<int>(s.lane));
        total += l.cumulative[s.end] - l.cumulative[s.end - 1];
        m_spawnCumulative.push_back(total);
    }
    // An empty list makes findSpawn give up before it draws from a length of zero.
    if (total <= 0.0f) m_spawnSegments.clear();
}

void TrafficManager::place(TrafficAI& car, const LaneLocation& at) {
    glm::vec3 p = lanes->pointAt(at.lane, at.distance);
    glm::vec3 dir = lanes->directionAt(at.lane, at.distance);
    Object& o = car.object();
    // A respawn is a disable, a move and an enable, so the car's driver resets itself.
    o.setActive(false);
    o.transform().setPosition(p);
    // Height is dropped from the direction, so the car is set down level even on a sloping lane.
    o.transform().setRotation(quat::lookRotation(glm::vec3(dir.x, 0.0f, dir.z)));
    // Attached while still inactive, so whatever runs on enabling already finds the new lane
    // location.
    car.attach(this, car.index(), at);
    o.setActive(true);
    if (onSpawned) onSpawned(car);
}

void TrafficManager::onFixedUpdate() {
    m_clock += engine().time().fixedDeltaTime();
    ++m_steps;
}

void TrafficManager::onUpdate() {
    if (!target && !targetTag.empty()) {
        if (Object* t = scene().findWithTag(targetTag)) target = t->handle();
    }
    m_time += engine().time().deltaTime();
    Object* t = target.get();
    if (!t || !lanes) return;
    const glm::vec3 around = t->transform().position();
    const glm::vec3 heading = t->transform().forward();
    // The loops below use the handles without a null check and rely on this.
    std::erase_if(m_cars, [](const Handle<TrafficAI>& h) { return !h; });

    // Too many (the count went down): the ones out of sight go.
    for (size_t i = m_cars.size(); i-- > 0 && static_cast<int>(m_cars.size()) > std::max(0, carCount);) {
        // Going from the back, an erase leaves the indices still to visit unchanged, and the
        // newest cars go first. Cars in view stay, so the surplus may take several frames to
        // clear.
        TrafficAI* car = m_cars[i].get();
        if (visible(car->transform().position())) continue;
        car->object().destroy();
        m_cars.erase(m_cars.begin() + static_cast<std::ptrdiff_t>(i));
    }

    for (const auto& h : m_cars) {
        TrafficAI* car = h.get();
        // A car taken off the streets for want of a free spot comes back as soon as there is one.
        if (!car->object().activeSelf()) {
            if (m_time < car->respawnRetryAt) continue;
            LaneLocation at;
            if (findSpawn(around, heading, car, at)) {
                place(*car, at);
                ++m_respawns;
            } else {
                car->respawnRetryAt = m_time + respawnRetryS;
            }
            continue;
        }
        const glm::vec3 p = car->transform().position();
        const float dist = flatDistance(p, around);
        const bool behind = glm::dot(glm::vec2(heading.x, heading.z), glm::vec2(p.x - around.x, p.z - around.z)) < 0.0f;
        const bool stuck = car->stuckTime() >= stuckRespawnS;
        // Beyond despawnDistance a car goes even when in view; nearer than that it must be both
        // behind and unseen. By default one 130 m behind is moved, one 130 m ahead stays.
        const bool gone = dist > despawnDistance || (behind && dist > behindDistance && !visible(p));
        if (stuck || (gone && m_time >= car->respawnRetryAt)) {
            LaneLocation at;
            if (findSpawn(around, heading, car, at)) {
                // The `continue` below skips the range update at the loop's end, so the near state
                // is cleared here.
                car->setNear(false);
                place(*car, at);
                ++m_respawns;
                continue;
            }
            // A car that is merely left behind drives on until the next try.
            car->respawnRetryAt = m_time + respawnRetryS;
            if (stuck) {
                // Nowhere to put it yet: off the streets rather than stuck in them.
                car->setNear(false);
                car->object().setActive(false);
                continue;
            }
        }
        car->setNear(dist < nearRange);
    }

    while (static_cast<int>(m_cars.size()) < carCount && !carAssets.empty() && m_time >= m_spawnRetryAt) {
        LaneLocation at;
        if (!findSpawn(around, heading, nullptr, at)) {
            // Ending the loop here limits a frame to one failed search for new cars.
            m_spawnRetryAt = m_time + respawnRetryS;
            break;
        }
        const std::string& asset = carAssets[m_nextAsset++ % carAssets.size()];
        Object* o = engine().assets().instantiate(scene(), asset);
        if (!o) {
            logf(LogLevel::Warning, "traffic: car asset '{}' missing; traffic stops spawning", asset);
            // The empty list ends this loop for good, so the warning comes once; cars already
            // running are still respawned.
            carAssets.clear();
            break;
        }
        o->setParent(&object(), false);
        TrafficAI* ai = o->getComponent<TrafficAI>();
        if (!ai) ai = &o->addComponent<TrafficAI>();
        // Gives the car its index, which place passes on unchanged at each move. It comes from the
        // spawn total, which never falls, so a removed car's index is not used again.
        ai->attach(this, m_spawns, at);
        m_cars.push_back(ai->handle<TrafficAI>());
        ++m_spawns;
        place(*ai, at);
    }
}

}  // namespace engine::traffic
