// The road graph of the city: crossings (nodes), roads between them (edges with a centre line on
// the road surface), paved plates (crossings, car park, dock apron, squares) and the traffic lanes.
// Authored by CityRoadPlan, finished by finalize(); then answers "is this ground paved, how high".
#pragma once

#include "content/city/CityTypes.h"
#include "content/city/PathShape.h"

#include <functional>
#include <vector>

namespace content::city {

class RoadNetwork {
public:
    struct EdgeDef {
        RoadKind kind = RoadKind::Street;
        std::string name;
        float width = 12.0f;
        float sidewalk = 0.0f;
        int lanesForward = 1, lanesBackward = 1;
        float speedLimit = 14.0f;
        float smoothing = 40.0f;  // m: half window of the height smoothing along the road
    };
    // What the ground is at a point.
    enum class Surface { None,
                         Road,
                         Sidewalk,
                         Plate };
    struct SurfaceHit {
        Surface surface = Surface::None;
        float height = 0.0f;
        int edge = -1;         // for Road/Sidewalk
        int plate = -1;        // for Plate
        float lateral = 0.0f;  // m from the edge's centre line
    };

    // Node at ground position p; `height` < -1000 takes the terrain's height there.
    int addNode(const glm::vec2& p, float height = -1e9f, bool plate = true);
    // The node within 1 m of p, or a new one there.
    int nodeAt(const glm::vec2& p);
    int addEdge(int from, int to, const std::vector<PathShape::Control>& via, const EdgeDef& def);
    int addArea(PlateKind kind, const std::string& name, const std::vector<glm::vec2>& polygon, float height);

    // Heights from `ground` (the shaped terrain before carving), bridges where `isWater` holds,
    // trims, crossing plates, lanes and the lookup grid. Call once after authoring.
    void finalize(const std::function<float(float, float)>& ground, const std::function<bool(float, float)>& isWater);

    SurfaceHit surfaceAt(const glm::vec2& p) const;
    // Ground distance from p to the nearest paved ground (0 on it), at most maxDist.
    float distanceToPaving(const glm::vec2& p, float maxDist) const;

    const std::vector<RoadNode>& nodes() const { return m_nodes; }
    const std::vector<RoadEdge>& edges() const { return m_edges; }
    const std::vector<Plate>& plates() const { return m_plates; }
    const std::vector<Lane>& lanes() const { return m_lanes; }
    const RoadEdge& edge(int id) const { return m_edges[static_cast<std::size_t>(id)]; }
    const RoadNode& node(int id) const { return m_nodes[static_cast<std::size_t>(id)]; }
    // The untrimmed centre line of an edge, node centre to node centre (ground only).
    const std::vector<glm::vec2>& plan(int edge) const { return m_plans[static_cast<std::size_t>(edge)]; }

private:
    struct Piece {
        bool plate;
        int index;  // plate index, or edge index
        int point;  // segment start within the edge's centre line
    };
    void buildLanes();
    void buildGrid();
    std::vector<int> piecesNear(const glm::vec2& p) const;

    std::vector<RoadNode> m_nodes;
    std::vector<RoadEdge> m_edges;
    std::vector<EdgeDef> m_defs;
    std::vector<std::vector<glm::vec2>> m_plans;
    std::vector<Plate> m_plates;
    std::vector<Lane> m_lanes;
    std::vector<float> m_nodeHeightOverride;
    std::vector<Piece> m_pieces;
    std::vector<std::vector<int>> m_grid;
    static constexpr float kGridCell = 40.0f;
    static constexpr int kGridSide = static_cast<int>(kWorldSize / kGridCell) + 1;
};

}  // namespace content::city
