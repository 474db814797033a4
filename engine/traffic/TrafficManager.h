// Keeps a set number of traffic cars on the lanes around a target (the player's car): spawns
// them from packaged car assets at lane points out of the target's way, respawns those left far
// behind, and tells each car when it enters or leaves its near range. A component on the traffic
// container object; switching that object off switches the traffic off.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"
#include "engine/traffic/LaneGraph.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace engine::traffic {

class TrafficAI;

class TrafficManager : public Component {
public:
    std::shared_ptr<const LaneGraph> lanes;
    std::vector<std::string> carAssets;  // packaged assets, used in turn
    Handle<Object> target;
    int carCount = 12;
    float nearRange = 20.0f;         // m; the quality level sets it
    float spawnMinDistance = 60.0f;  // m from the target: never pop up in its face
    float spawnMaxDistance = 220.0f;
    float despawnDistance = 280.0f;
    float minSpacing = 15.0f;  // m between spawned cars
    std::uint32_t seed = 12345;

    const std::vector<Handle<TrafficAI>>& cars() const { return m_cars; }
    // Positions and headings the AI avoids: the other cars and the target.
    void collectObstacles(const TrafficAI* self, std::vector<std::pair<glm::vec3, glm::vec3>>& out) const;
    std::uint32_t nextRandom();

    void onUpdate() override;

private:
    bool findSpawn(const glm::vec3& around, LaneLocation& out);
    void place(TrafficAI& car, const LaneLocation& at);

    std::vector<Handle<TrafficAI>> m_cars;
    std::uint32_t m_rng = 0;
    size_t m_nextAsset = 0;
};

}  // namespace engine::traffic
