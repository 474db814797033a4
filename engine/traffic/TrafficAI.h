// The driving brain of one traffic car: follows its lane (pure pursuit on a look-ahead point),
// picks the next lane at a junction, slows for curves and for whatever is ahead, stops at red
// and amber lights and gives way at junctions without lights, overtakes onto a lane alongside
// when one runs the same way, and hands steering, brake and throttle to the car's own driver
// through its handlers every physics step.
// A component on each traffic car; the TrafficManager that spawned it links it to the lanes.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/traffic/LaneGraph.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::traffic {

class TrafficManager;

class TrafficAI : public Component {
public:
    // steering -1..1 (right positive), brake 0..1, throttle 0..1, upside down, physics step (s).
    using UpdateHandler = std::function<void(float, float, float, bool, float)>;

    std::vector<UpdateHandler> onAIUpdate;
    // The car's speed in m/s, as its driver measures it; without one the AI measures it itself.
    std::function<float()> updateCarSpeed;
    std::vector<std::function<void(bool)>> onTurnLeft, onTurnRight;
    std::function<void()> onCloserRange, onFarRange;

    float maxSteerDeg = 35.0f;        // steering 1 turns the wheels this far
    float lookAheadMin = 6.0f;        // m
    float lookAheadPerMps = 0.6f;     // s: faster cars look further
    float followGap = 7.0f;           // m kept to the car ahead at rest
    float cornerSpeedFactor = 18.0f;  // m/s at a 90-degree bend 20 m ahead shrinks to about this
    float stopDecel = 4.0f;           // m/s^2 a car plans to brake at, for gaps and stop lines
    float stopLineBack = 3.0f;        // m before the lane's end where the car's centre halts
    float giveWayLook = 25.0f;        // m before a junction where a car looks whether it is free
    float laneChangeCooldownS = 8.0f;

    // The lane's limit (m/s); above LaneGraph::kNoLimit means none.
    float currentMaxSpeed() const;
    int index() const { return m_index; }
    bool crashed() const { return m_crashed; }
    void setCrashed(bool c) { m_crashed = c; }
    bool inNearRange() const { return m_near; }
    const LaneLocation& location() const { return m_loc; }
    float speed() const { return m_speed; }
    // Seconds the car has stood still (below 0.5 m/s) or been lost off its lane, without a break.
    float stuckTime() const { return m_stuckTime; }
    // Waiting at a stop line (red, amber, or giving way) this step.
    bool waitingAtLine() const { return m_waiting; }

    // Spawner side.
    void attach(TrafficManager* manager, int index, LaneLocation start);
    void setNear(bool near);
    // When the spawner may next search a spot to move this car to (its clock, s).
    double respawnRetryAt = 0.0;

    void onFixedUpdate() override;

private:
    void advanceLane();
    void showTurn(int side);
    glm::vec3 pointAhead(float distance) const;
    float obstacleSpeedLimit(const glm::vec3& pos, const glm::vec3& fwd) const;
    float stopLineSpeedLimit();
    void maybeChangeLane(const glm::vec3& pos, const glm::vec3& fwd, float wanted);

    TrafficManager* m_manager = nullptr;
    int m_index = 0;
    LaneLocation m_loc;
    int m_nextLane = -1;
    bool m_crashed = false;
    bool m_near = false;
    float m_speed = 0.0f;
    glm::vec3 m_lastPos{0.0f};
    bool m_havePos = false;
    bool m_waiting = false;
    float m_stuckTime = 0.0f;
    float m_changeCooldown = 0.0f;
    float m_aheadSpeedLimit = 1e9f;  // what the car ahead on our path allowed, last step
    int m_junctionTurn = 0;          // -1 left, 1 right: the way the next junction takes us
    int m_changeSide = 0;            // the lane change under way, -1 left, 1 right
    float m_changeSignalS = 0.0f;    // s the lane change keeps its indicator on
    int m_shownTurn = 0;             // what the indicators show now
    std::uint32_t m_rng = 1;
};

}  // namespace engine::traffic
