#include "game/autopilot/FreeRideAutopilot.h"

#include "game/autopilot/CarEyes.h"
#include "game/core/Config.h"
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/ManageMission.h"
#include "game/missions/StarsMain.h"

#include "engine/app/Engine.h"
#include "engine/base/JsonLine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/traffic/LaneGraph.h"
#include "engine/traffic/TrafficManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kRouteAheadM = 300.0f;  // line kept ahead of the car
constexpr float kOffLineM = 25.0f;      // farther than this from the line: find the road again
constexpr double kStuckS = 2.5;         // this long under 1.5 m/s with the throttle down: back out
constexpr double kBackS = 1.6;
constexpr int kEntriesLookedAt = 150;  // lane points tried for an open way back to the road
constexpr float kEntryEveryM = 10.0f;  // m along a lane between the points tried
constexpr float kTrailStepM = 5.0f;    // the way the car came, a point every this far
constexpr size_t kTrailPoints = 40;    // and this many of them
constexpr int kBlockedAfter = 3;       // the pilot backed out this often since the last route: blocked

float signedTurn(const glm::vec3& a, const glm::vec3& b) {
    return std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z);
}

}  // namespace

FreeRideAutopilot::FreeRideAutopilot(std::uint32_t seed, const std::string& trial) : m_rng(seed ? seed : 1) {
    // Town streets: junction corners and buildings close by, so a lower top speed than on a course.
    pilot.tuning.topSpeedMps = 18.0f;
    // Slides in town are short corner to corner: full power through them, cut later.
    pilot.tuning.holdDutyMin = 1.0f;
    pilot.tuning.holdCutDeg = 45.0f;
    pilot.tuning.override(trial);
}

std::uint32_t FreeRideAutopilot::nextRandom() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    return m_rng;
}

bool FreeRideAutopilot::route(engine::Object& car) {
    if (!m_lanes || m_lanes->size() == 0) return false;
    const glm::vec3 pos = car.transform().position();
    engine::traffic::LaneLocation at = m_lanes->nearest(pos, 200.0f, car.transform().forward());
    // A spot out on its own course (the docks' plain) may lie farther from any street.
    if (!at) at = m_lanes->nearest(pos, 1200.0f, car.transform().forward());
    if (!at) return false;
    // Thrown off the road behind a house, the nearest lane lies through its wall: join the road
    // instead where the way to it is open, the nearest such point first.
    if (!CarEyes::clearWay(car, m_lanes->pointAt(at.lane, at.distance + 8.0f))) {
        struct Entry {
            float away;
            int lane;
            float distance;
        };
        std::vector<Entry> entries;
        const glm::vec3 nearest = m_lanes->pointAt(at.lane, at.distance);
        // Far enough round to reach a road's end across a paved yard (the docks' apron).
        const float reach = glm::length(glm::vec2(nearest.x - pos.x, nearest.z - pos.z)) + 500.0f;
        for (int l = 0; l < m_lanes->size(); ++l) {
            const auto& lane = m_lanes->lane(l);
            float taken = -1e9f;
            for (size_t i = 0; i + 1 < lane.points.size(); ++i) {
                if (lane.cumulative[i] < taken + kEntryEveryM) continue;
                const float away = glm::length(glm::vec2(lane.points[i].x - pos.x, lane.points[i].z - pos.z));
                if (away >= reach) continue;
                entries.push_back({away, l, lane.cumulative[i]});
                taken = lane.cumulative[i];
            }
        }
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.away < b.away; });
        int looked = 0;
        bool open = false;
        for (const Entry& entry : entries) {
            if (looked++ >= kEntriesLookedAt) break;
            if (CarEyes::clearWay(car, m_lanes->pointAt(entry.lane, entry.distance))) {
                at.lane = entry.lane;
                at.distance = std::max(0.0f, entry.distance - 8.0f);
                open = true;
                break;
            }
        }
        // Hemmed in (between parapets, in a yard): it got in, so drive back out the way it came,
        // and look for the road again from there.
        if (!open && m_trail.size() >= 2) {
            DriveLine back;
            back.append(pos);
            for (auto it = m_trail.rbegin(); it != m_trail.rend(); ++it) back.append(*it);
            m_trail.clear();
            m_lastLane = -1;
            pilot.setLine(std::move(back));
            ++m_report.reroutes;
            m_routeUnstucks = pilot.unstucks();
            return true;
        }
    }
    DriveLine line;
    line.append(pos);
    const auto& lane = m_lanes->lane(at.lane);
    const float startAt = at.distance + 8.0f;
    for (size_t i = 0; i < lane.points.size(); ++i) {
        if (lane.cumulative[i] > startAt) line.append(lane.points[i]);
    }
    if (line.points().size() < 2) line.append(m_lanes->pointAt(at.lane, m_lanes->length(at.lane)));
    m_lastLane = at.lane;
    pilot.setLine(std::move(line));
    extend();
    ++m_report.reroutes;
    m_routeUnstucks = pilot.unstucks();
    return true;
}

void FreeRideAutopilot::extend() {
    int guard = 0;
    while (m_lastLane >= 0 && pilot.line().length() < pilot.progress() + kRouteAheadM && guard++ < 50) {
        const auto& lane = m_lanes->lane(m_lastLane);
        if (lane.next.empty()) break;
        // Turns are where the points are: prefer a lane that leaves the junction at an angle.
        const glm::vec3 endDir = m_lanes->directionAt(m_lastLane, m_lanes->length(m_lastLane));
        std::vector<int> turning, all;
        for (int n : lane.next) {
            all.push_back(n);
            const float turn = std::fabs(signedTurn(endDir, m_lanes->directionAt(n, 0.0f)));
            if (turn > 0.5f && turn < 2.4f) turning.push_back(n);
        }
        const std::vector<int>& pick = !turning.empty() && nextRandom() % 4 != 0 ? turning : all;
        m_lastLane = pick[nextRandom() % pick.size()];
        for (const glm::vec3& p : m_lanes->lane(m_lastLane).points) pilot.line().append(p);
    }
}

void FreeRideAutopilot::beginFrame(engine::Engine& e) {
    ManageMission* mm = ManageMission::Current();
    engine::Scene* scene = e.scene();
    if (scene && !mm) {
        m_awayS += e.time().unscaledDeltaTime();
        if (m_awayS < kBackToTheCityS) return;
        // The city comes back as a new scene: its lanes and the drive start afresh.
        m_hands.release(e.input());
        m_awayS = 0.0;
        m_lanes.reset();
        m_started = false;
        m_trail.clear();
        m_waitS = 0.0;
        e.emit("autoplay_back", engine::JsonLine().add("from", scene->name()));
        e.scenes().load("FreeFlight");
        return;
    }
    m_awayS = 0.0;
    if (!scene || !mm) return;
    engine::Object* car = mm->car();
    if (!car) return;
    const double dt = e.time().deltaTime();
    // Where the car is, now and then: a long drive (a soak) must never leave it at a NaN.
    m_poseS += e.time().unscaledDeltaTime();
    if (m_poseS >= kPoseEveryS) {
        m_poseS = 0.0;
        const glm::vec3 p = car->transform().position();
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        e.emit("pose", engine::JsonLine().add("x", p.x).add("y", p.y).add("z", p.z).add("finite", finite));
    }

    // The tank ran dry: wait out the refuel break and press its button.
    if (Config.Step == ConfigState::stepRefuel) {
        m_hands.release(e.input());
        if (auto* brief = scene->findObjectOfType<LoadingMissionGui>(true); brief && brief->BtGoFUEL) {
            brief->onClickLoadingRefuelEnd();
        }
        return;
    }
    // A drive lost in free ride (traffic, water): retry from the nearest spot and route afresh.
    if (Config.Step == ConfigState::stepFinFailed && Config.MissionStep == ConfigState::mstepNone) {
        m_hands.release(e.input());
        m_waitS += dt;
        if (m_waitS < 1.0) return;
        ++m_report.losses;
        mm->onClickLostEndRetry();
        m_started = false;
        m_trail.clear();
        m_waitS = 0.0;
        return;
    }
    if (!m_lanes) {
        if (auto* tm = scene->findObjectOfType<engine::traffic::TrafficManager>(true)) m_lanes = tm->lanes;
        if (!m_lanes) return;
        if (!m_counting) m_report.coinsStart = Config.COINS;
        m_counting = true;
    }
    if (!m_started) {
        m_waitS += dt;
        if (Config.Step != ConfigState::stepInGameButNotReady || m_waitS < 0.5) return;
        if (!route(*car)) return;
        m_started = true;
        m_lastPos = car->transform().position();
    }
    if (Config.Step == ConfigState::stepInGame) m_report.drivenS += dt;
    m_report.coinsEnd = Config.COINS;
    if (StarsMain* stars = scene->findObjectOfType<StarsMain>(true)) {
        if (m_starsAtStart < 0) m_starsAtStart = stars->findStars;
        m_report.bonusStars = stars->findStars - m_starsAtStart;
        m_report.bonusCoins = m_report.bonusStars * stars->GiveCoins;
    }

    PilotView view;
    if (!CarEyes::look(*car, static_cast<float>(dt), view)) return;
    const glm::vec3 pos = view.position;
    m_report.distanceM += glm::length(glm::vec3(pos.x - m_lastPos.x, 0.0f, pos.z - m_lastPos.z));
    m_lastPos = pos;

    PilotCommand cmd;
    if (m_backS > 0.0) {
        m_backS -= dt;
        cmd.throttle = -1.0f;
        cmd.steer = m_backSteer;
        if (m_backS <= 0.0) route(*car);
    } else {
        cmd = pilot.drive(view);
        const float off = glm::length(glm::vec3(pos.x, 0.0f, pos.z) - [&] {
            glm::vec3 p = pilot.line().pointAt(pilot.progress());
            return glm::vec3(p.x, 0.0f, p.z);
        }());
        // Backing out again and again: the line runs into something (a wall between the car and
        // the road it was sent back to); find the road again where the way is open.
        const bool backOut = m_lastLane < 0 && pilot.progress() > pilot.line().length() - kTrailStepM * 2.0f;
        if (off > kOffLineM || pilot.unstucks() - m_routeUnstucks >= kBlockedAfter || backOut) route(*car);
        extend();
        if (m_trail.empty() || glm::length(pos - m_trail.back()) > kTrailStepM) {
            m_trail.push_back(pos);
            if (m_trail.size() > kTrailPoints) m_trail.pop_front();
        }
        const float speed = glm::length(glm::vec3(view.velocity.x, 0.0f, view.velocity.z));
        m_slowS = speed < 1.5f && Config.Step == ConfigState::stepInGame ? m_slowS + dt : 0.0;
        if (m_slowS > kStuckS) {
            m_slowS = 0.0;
            m_backS = kBackS;
            m_backSteer = -cmd.steer >= 0.0f ? 1.0f : -1.0f;
            ++m_report.unstucks;
        }
    }
    m_hands.feed(e.input(), cmd);
}

void FreeRideAutopilot::addTo(engine::JsonLine& line) const {
    line.add("coins_start", m_report.coinsStart)
        .add("coins_end", m_report.coinsEnd)
        .add("driven_s", m_report.drivenS)
        .add("distance_m", m_report.distanceM)
        .add("bonus_stars", m_report.bonusStars)
        .add("bonus_coins", m_report.bonusCoins)
        .add("coins_per_minute", m_report.coinsPerMinute())
        .add("reroutes", m_report.reroutes)
        .add("losses", m_report.losses)
        .add("unstucks", m_report.unstucks);
}
