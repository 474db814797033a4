// The road lanes traffic drives on: directed polylines with a speed limit, linked end to start at
// junctions. Plain data built by the scene (content); queried by the traffic AI and spawner.
// Distances are metres along a lane from its first point.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::traffic {

struct LaneLocation {
    int lane = -1;
    float distance = 0.0f;  // along the lane
    float offset = 0.0f;    // from the lane's centre line, metres
    explicit operator bool() const { return lane >= 0; }
};

class LaneGraph {
public:
    // Above this a speed limit means "no limit".
    static constexpr float kNoLimit = 500.0f;

    struct Lane {
        std::vector<glm::vec3> points;
        std::vector<float> cumulative;       // distance at each point
        float speedLimit = kNoLimit + 1.0f;  // m/s
        std::vector<int> next;               // lanes that continue from this one's end
        std::vector<int> side;               // lanes alongside, same way: a car may change onto them
        int endJunction = -1;                // the junction this lane stops at, if any
        int signalGroup = 0;                 // at a signalled junction: which phase lets it go
    };

    // Where lanes meet. A signalled one lets its approaches go by phases (signalGroup); at the
    // others a car gives way to whatever is already crossing.
    struct Junction {
        glm::vec3 centre{0.0f};
        float radius = 10.0f;  // m: inside it a car is crossing
        bool signalled = false;
        int groups = 0;               // phases of a signalled junction (2 on a plain crossing)
        std::vector<int> approaches;  // lanes ending here
    };

    // At least two points, consecutive points apart; returns the lane index or -1 (refused, logged).
    int addLane(std::vector<glm::vec3> points, float speedLimit = kNoLimit + 1.0f);
    void connect(int from, int to);
    // Links every lane end to every lane start within radius (a junction), except a lane's own reverse.
    void connectJunctions(float radius);
    // Lanes that run side by side the same way; a car may change from one to the other.
    void setSide(int a, int b);
    // A junction where the given lanes end; signalled ones split their approaches into two phases
    // by heading (along one axis, then across it). Returns its index.
    int addJunction(const glm::vec3& centre, float radius, const std::vector<int>& approaches, bool signalled);
    int junctionCount() const { return static_cast<int>(m_junctions.size()); }
    const Junction& junction(int i) const { return m_junctions[static_cast<size_t>(i)]; }

    int size() const { return static_cast<int>(m_lanes.size()); }
    const Lane& lane(int i) const { return m_lanes[static_cast<size_t>(i)]; }
    float length(int lane) const;
    glm::vec3 pointAt(int lane, float distance) const;
    glm::vec3 directionAt(int lane, float distance) const;
    // Nearest lane location within maxDistance (horizontal), preferring lanes heading along
    // `heading` when one is given (non-zero).
    LaneLocation nearest(const glm::vec3& position, float maxDistance, const glm::vec3& heading = glm::vec3(0.0f)) const;
    // One segment of a lane, named by the index of its end point (1..points-1).
    struct Segment {
        std::uint32_t lane;
        std::uint32_t end;
        bool operator==(const Segment&) const = default;
    };
    // Every segment that may come within `radius` of the position (horizontal): a superset found
    // through a grid, each once, in lane then segment order. `out` is replaced.
    void segmentsNear(const glm::vec3& position, float radius, std::vector<Segment>& out) const;
    // Location on one lane nearest the position.
    LaneLocation project(int lane, const glm::vec3& position) const;
    // The same, searching only the stretch within `window` metres of `around` along the lane (a car
    // that was there a step ago): the whole lane when that finds nothing close.
    LaneLocation projectNear(int lane, const glm::vec3& position, float around, float window) const;

private:
    // Over the segments ending at points first..last-1 (1-based segment ends).
    LaneLocation projectRange(int lane, const glm::vec3& position, size_t first, size_t last) const;
    static std::uint64_t cellKey(int x, int z);

    // Every segment filed under each grid cell its bounds touch: a search near a point reads a
    // handful of cells instead of projecting on every lane of the city.
    static constexpr float kCellSize = 32.0f;  // m
    std::unordered_map<std::uint64_t, std::vector<Segment>> m_cells;
    std::vector<Lane> m_lanes;
    std::vector<Junction> m_junctions;
};

}  // namespace engine::traffic
