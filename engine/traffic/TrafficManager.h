// Keeps a set number of traffic cars on the lanes around a target (the player's car): spawns
// them from packaged car assets at lane points out of view and out of the target's way, respawns
// those left far behind or stuck, runs the junctions' signals, and tells each car when it enters
// or leaves its near range. A component on the traffic container object; switching that object
// off switches the traffic off.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/traffic/LaneGraph.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace engine::traffic {

class TrafficAI;

enum class Signal { None,
                    Green,
                    Amber,
                    Red };

class TrafficManager : public Component {
public:
    std::shared_ptr<const LaneGraph> lanes;
    std::vector<std::string> carAssets;  // packaged assets, used in turn
    Handle<Object> target;
    // Without a target, the first object with this tag becomes it (the car may come later).
    std::string targetTag;
    int carCount = 12;
    float nearRange = 20.0f;         // m; the quality level sets it
    float spawnMinDistance = 60.0f;  // m from the target: never pop up in its face
    float spawnMaxDistance = 220.0f;
    float despawnDistance = 280.0f;
    // A car this far behind the target (and out of view) is moved ahead of it again.
    float behindDistance = 120.0f;
    float minSpacing = 15.0f;  // m between spawned cars
    float carRadius = 3.0f;    // m: what the view and the building checks must clear
    // A car that has not moved for this long is respawned out of view.
    float stuckRespawnS = 30.0f;
    // A search for a free spot tries 60 lane points; one that finds none waits this long before
    // the next (s), or a car left behind where the roads are few would search every frame.
    float respawnRetryS = 0.5f;
    // Signal phases, s: green, then amber, then red on every approach before the next phase.
    float greenS = 14.0f;
    float amberS = 3.0f;
    float allRedS = 2.0f;
    std::uint32_t seed = 12345;

    // Scene hooks. inView: whether a sphere is on screen (spawns and removals must not be seen);
    // blocked: whether a spot is inside something solid. Unset means "no".
    std::function<bool(const glm::vec3&, float)> inView;
    std::function<bool(const glm::vec3&, float)> blocked;
    // Told after every spawn and respawn (tests, statistics).
    std::function<void(TrafficAI&)> onSpawned;

    const std::vector<Handle<TrafficAI>>& cars() const { return m_cars; }
    // What the AI avoids: the running cars (car set) and the target (car null).
    struct Obstacle {
        const TrafficAI* car;
        glm::vec3 position;
        glm::vec3 forward;
    };
    // Taken once a physics step and shared by every car's AI, which would otherwise each read
    // every other car's pose (a world matrix apiece) every step.
    const std::vector<Obstacle>& obstacles() const;
    std::uint32_t nextRandom();

    // The light a car on this lane sees at the lane's end; None where the lane meets no signal.
    Signal signalFor(int lane) const;
    // The signal of one phase of a junction now.
    Signal signalOf(int junction, int group) const;
    // Something other than `self` is crossing this junction (cars, the target).
    bool junctionBusy(int junction, const TrafficAI* self) const;
    double clock() const { return m_clock; }
    void setClock(double s) { m_clock = s; }
    int spawnCount() const { return m_spawns; }
    int respawnCount() const { return m_respawns; }

    void onFixedUpdate() override;
    void onUpdate() override;

private:
    bool findSpawn(const glm::vec3& around, const glm::vec3& heading, const TrafficAI* moving, LaneLocation& out);
    // The lane segments within the spawn ring of `around`, with their running lengths, kept while
    // the target stays near where they were gathered: spawn tries are drawn from these, evenly
    // along their length, instead of from the whole city's lanes (most of them far away).
    void gatherSpawnSegments(const glm::vec3& around);
    void place(TrafficAI& car, const LaneLocation& at);
    bool visible(const glm::vec3& p) const { return inView && inView(p, carRadius); }

    std::vector<Handle<TrafficAI>> m_cars;
    std::vector<LaneGraph::Segment> m_spawnSegments;
    std::vector<float> m_spawnCumulative;  // running length over m_spawnSegments
    glm::vec3 m_spawnCentre{0.0f};
    const LaneGraph* m_spawnLanes = nullptr;  // the lanes they were gathered from
    double m_time = 0.0;                      // s of frames run, for the retry waits
    double m_spawnRetryAt = 0.0;
    mutable std::vector<Obstacle> m_obstacles;
    mutable std::int64_t m_obstaclesStep = -1;
    std::int64_t m_steps = 0;
    std::uint32_t m_rng = 0;
    size_t m_nextAsset = 0;
    double m_clock = 0.0;
    int m_spawns = 0;
    int m_respawns = 0;
};

}  // namespace engine::traffic
