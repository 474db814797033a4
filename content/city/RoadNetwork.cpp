/*
 * Builds the city's road graph in two phases and then answers ground queries from it. Authoring
 * calls store nodes, edges, flat road plans and areas in vectors whose index is the id. The
 * finishing pass then settles node heights and trims first, since road heights, trimmed centre
 * lines and crossing plates are worked out from them in that order. Lanes and the lookup grid come
 * last because they read the finished centre lines and plates. Queries look only at the grid, so
 * anything authored after the finishing pass is not found by them.
 */
#include "content/city/RoadNetwork.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::city {
namespace {

// Also turns a smoothing length into a number of points, so the centre line has to be resampled
// with this same value.
constexpr float kStep = 4.0f;  // m between centre points

// Eases from 0 to 1 with zero slope at both ends, so a height blend starts and stops without a
// kink. Input outside 0 to 1 is clamped; 0.5 gives 0.25 * 2 = 0.5.
float smoothstep01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Drops the height: ground z becomes the 2D y. Node matching and distances therefore work even
// while a node still carries its placeholder height.
glm::vec2 g(const glm::vec3& p) { return {p.x, p.z}; }

}  // namespace

// Does not look for an existing node at p; nodeAt does that. The height is stored twice: the
// override list, parallel to the nodes, is what finalize checks to decide whether to sample the
// terrain.
int RoadNetwork::addNode(const glm::vec2& p, float height, bool plate) {
    RoadNode n;
    n.id = static_cast<int>(m_nodes.size());
    n.position = {p.x, height, p.y};
    n.plate = plate;
    m_nodes.push_back(n);
    m_nodeHeightOverride.push_back(height);
    return n.id;
}

// Returns the first match in creation order, not the nearest. A new node gets the default height
// and plate flag, so it takes its height from the terrain.
int RoadNetwork::nodeAt(const glm::vec2& p) {
    for (const RoadNode& n : m_nodes) {
        if (glm::length(g(n.position) - p) < 1.0f) return n.id;
    }
    return addNode(p);
}

// Both ids must already exist, as they index the node list unchecked. The plan is fixed from the
// node positions here, while heights and trimming wait for finalize. Edges, plans and defs grow
// together, so one id indexes all three.
int RoadNetwork::addEdge(int from, int to, const std::vector<PathShape::Control>& via, const EdgeDef& def) {
    RoadEdge e;
    e.id = static_cast<int>(m_edges.size());
    e.from = from;
    e.to = to;
    e.kind = def.kind;
    e.name = def.name;
    e.width = def.width;
    e.sidewalk = def.sidewalk;
    e.lanesForward = def.lanesForward;
    e.lanesBackward = def.lanesBackward;
    e.speedLimit = def.speedLimit;
    std::vector<PathShape::Control> controls;
    controls.push_back({g(m_nodes[static_cast<std::size_t>(from)].position), 0.0f});
    controls.insert(controls.end(), via.begin(), via.end());
    controls.push_back({g(m_nodes[static_cast<std::size_t>(to)].position), 0.0f});
    m_plans.push_back(PathShape::fillet(controls, false, 3.0f, kStep));
    // A road that starts and ends at the same node is entered twice in that node's list. The
    // crossing code relies on this to handle both of its ends.
    m_nodes[static_cast<std::size_t>(from)].edges.push_back(e.id);
    m_nodes[static_cast<std::size_t>(to)].edges.push_back(e.id);
    m_edges.push_back(e);
    m_defs.push_back(def);
    return e.id;
}

int RoadNetwork::addArea(PlateKind kind, const std::string& name, const std::vector<glm::vec2>& polygon,
                         float height) {
    Plate p;
    p.kind = kind;
    p.name = name;
    p.polygon = polygon;
    p.height = height;
    // Keep every polygon counter-clockwise so meshes built from it face up.
    float area = 0.0f;
    // j trails i by one and starts at the last point, so the closing side is counted too. The sum
    // is twice the signed area, but only its sign matters. An empty polygon never enters the loop,
    // so the wrapped j is not used.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        area += PathShape::cross(polygon[j], polygon[i]);
    }
    if (area < 0.0f) std::reverse(p.polygon.begin(), p.polygon.end());
    m_plates.push_back(p);
    return static_cast<int>(m_plates.size() - 1);
}

// Crossing plates are appended to the authored ones rather than rebuilt, which is why this runs
// once.
void RoadNetwork::finalize(const std::function<float(float, float)>& ground,
                           const std::function<bool(float, float)>& isWater) {
    // Node heights and trims: a crossing plate reaches past the widest road's pavement.
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        RoadNode& n = m_nodes[i];
        if (m_nodeHeightOverride[i] < -1000.0f) n.position.y = ground(n.position.x, n.position.z);
        float widest = 0.0f;
        for (int e : n.edges) {
            widest = std::max(widest, m_edges[static_cast<std::size_t>(e)].width * 0.5f + m_edges[static_cast<std::size_t>(e)].sidewalk);
        }
        // Dead ends get no plate and so no trim: their road runs right up to the node. A single
        // loop road counts as two entries and keeps its plate.
        if (n.edges.size() < 2) n.plate = false;
        // With a widest road of 12 m and no sidewalk this is 6 + 5 = 11 m, cut from every road
        // meeting here.
        n.trim = n.plate ? widest + 5.0f : 0.0f;
    }
    for (std::size_t ei = 0; ei < m_edges.size(); ++ei) {
        RoadEdge& e = m_edges[ei];
        const EdgeDef& def = m_defs[ei];
        std::vector<glm::vec3> line;
        for (const glm::vec2& p : m_plans[ei]) line.push_back({p.x, 0.0f, p.y});
        // Even spacing lets the filter below count points instead of measuring distances.
        line = PathShape::resample(line, kStep);
        const std::size_t n = line.size();
        std::vector<float> raw(n);
        std::vector<std::uint8_t> water(n, 0);
        // Over water the deck holds the level of the banks so the bridge does not dip.
        float bank = std::max(m_nodes[static_cast<std::size_t>(e.from)].position.y,
                              m_nodes[static_cast<std::size_t>(e.to)].position.y);
        for (std::size_t k = 0; k < n; ++k) {
            raw[k] = ground(line[k].x, line[k].z);
            if (isWater(line[k].x, line[k].z)) {
                water[k] = 1;
                // Ground already above the bank level is kept. With banks at 3 and 5 and a bed at
                // -4, the deck height here becomes 5.
                raw[k] = std::max(raw[k], bank);
            }
        }
        // Box filter of half width def.smoothing over uniformly spaced points (prefix sums).
        const int half = std::max(0, static_cast<int>(def.smoothing / kStep));
        // prefix[k] is the sum of the first k heights, so any window's sum is one subtraction.
        // Doubles keep that difference accurate on long roads.
        std::vector<double> prefix(n + 1, 0.0);
        for (std::size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + raw[k];
        const std::vector<float> st = PathShape::stations(line);  // ground distances: heights do not change them
        const float total = st.back();
        const float h0 = m_nodes[static_cast<std::size_t>(e.from)].position.y;
        const float h1 = m_nodes[static_cast<std::size_t>(e.to)].position.y;
        const float pinFrom = m_nodes[static_cast<std::size_t>(e.from)].trim + 25.0f;
        const float pinTo = m_nodes[static_cast<std::size_t>(e.to)].trim + 25.0f;
        for (std::size_t k = 0; k < n; ++k) {
            // Near the ends the window is cut short and divided by its real count: with half = 10,
            // point 3 averages points 0 to 13, which is 14 values.
            const int lo = std::max(0, static_cast<int>(k) - half);
            const int hi = std::min(static_cast<int>(n) - 1, static_cast<int>(k) + half);
            float h = static_cast<float>((prefix[static_cast<std::size_t>(hi) + 1] - prefix[static_cast<std::size_t>(lo)]) /
                                         static_cast<double>(hi - lo + 1));
            const float s = st[k];
            // The weight is 1 up to the node's trim and fades to 0 over the next 25 m. The road
            // thus meets the plate at the node's height: with a trim of 11 it is fully pinned at
            // 11 m, half at 23.5 m and free from 36 m.
            const float wFrom = 1.0f - smoothstep01((s - (pinFrom - 25.0f)) / 25.0f);
            const float wTo = 1.0f - smoothstep01(((total - s) - (pinTo - 25.0f)) / 25.0f);
            h = h + (h0 - h) * wFrom;
            h = h + (h1 - h) * wTo;
            line[k].y = h;
        }
        // Trim the ends at the crossing plates.
        const float a = m_nodes[static_cast<std::size_t>(e.from)].trim, b = total - m_nodes[static_cast<std::size_t>(e.to)].trim;
        e.centre.clear();
        e.overWater.clear();
        for (std::size_t k = 0; k < n; ++k) {
            if (st[k] <= a || st[k] >= b) continue;
            if (e.centre.empty()) {
                // The cut rarely falls on a sample, so an exact point is interpolated there. It
                // borrows the water flag of the first sample past the cut.
                e.centre.push_back(PathShape::pointAt(line, st, a));
                e.overWater.push_back(water[k]);
            }
            if (st[k] - a < 0.5f || b - st[k] < 0.5f) continue;  // no near-duplicate points
            e.centre.push_back(line[k]);
            e.overWater.push_back(water[k]);
        }
        // When the two trims leave 1 m or less, the centre line is emptied. Later steps skip such
        // an edge, so it gets no lanes or grid pieces, but it stays in the list and ids remain
        // valid.
        if (b > a + 1.0f) {
            if (e.centre.empty()) e.centre.push_back(PathShape::pointAt(line, st, a));
            e.centre.push_back(PathShape::pointAt(line, st, b));
            // Keeps the flags as long as the centre line; the added end point counts as dry.
            e.overWater.resize(e.centre.size(), 0);
        } else {
            e.centre.clear();
            e.overWater.clear();
        }
    }
    // Crossing plates: the hull of the trimmed road ends, at the node's height.
    for (const RoadNode& n : m_nodes) {
        if (!n.plate) continue;
        std::vector<glm::vec2> pts;
        std::vector<int> seen;
        for (int ei : n.edges) {
            const RoadEdge& e = m_edges[static_cast<std::size_t>(ei)];
            if (e.centre.size() < 2) continue;
            // A loop that starts and ends here appears twice in the list: once for each of its ends.
            const bool again = std::find(seen.begin(), seen.end(), ei) != seen.end();
            seen.push_back(ei);
            // A loop's first visit takes its start and the second its end, so both mouths shape
            // the plate.
            const bool atStart = e.from == n.id && !(again && e.to == n.id);
            const glm::vec3 end = atStart ? e.centre.front() : e.centre.back();
            const glm::vec3 in = atStart ? e.centre[1] : e.centre[e.centre.size() - 2];
            // Points out of the road towards the node. The gap kept while trimming means the two
            // points differ, so the normalize is valid.
            glm::vec2 d = glm::normalize(g(end) - g(in));
            const glm::vec2 perp(d.y, -d.x);
            const float hw = e.width * 0.5f + e.sidewalk;
            pts.push_back(g(end) + perp * hw);
            pts.push_back(g(end) - perp * hw);
        }
        // Keeps the node's centre covered even when the road ends all lie to one side.
        pts.push_back(g(n.position));
        Plate p;
        p.kind = PlateKind::Crossing;
        p.node = n.id;
        p.name = "crossing";
        p.height = n.position.y;
        p.polygon = PathShape::convexHull(pts);
        m_plates.push_back(p);
    }
    buildLanes();
    buildGrid();
}

void RoadNetwork::buildLanes() {
    m_lanes.clear();
    std::vector<std::vector<int>> arriving(m_nodes.size()), leaving(m_nodes.size());
    for (const RoadEdge& e : m_edges) {
        if (e.centre.size() < 2) continue;
        const int total = e.lanesForward + e.lanesBackward;
        // The max avoids dividing by zero for a road without lanes, which then adds none below.
        const float lw = e.width / static_cast<float>(std::max(1, total));
        auto offsetLine = [&](float offset, bool reverse) {
            std::vector<glm::vec3> pts;
            for (std::size_t k = 0; k < e.centre.size(); ++k) {
                // The heading at a point comes from its two neighbours, which evens out the offset
                // in bends; an end point uses its only neighbour.
                const std::size_t a = k == 0 ? 0 : k - 1, b = std::min(k + 1, e.centre.size() - 1);
                glm::vec2 d = glm::normalize(g(e.centre[b]) - g(e.centre[a]));
                const glm::vec2 right(d.y, -d.x);
                const glm::vec2 p = g(e.centre[k]) + right * offset;
                pts.push_back({p.x, e.centre[k].y, p.y});
            }
            // Backward lanes are flipped so that every lane's points run in its driving direction.
            if (reverse) std::reverse(pts.begin(), pts.end());
            return pts;
        };
        // Right-hand traffic: lanes numbered from the left kerb; the backward ones take the left side.
        auto laneOffset = [&](int fromLeft) { return -e.width * 0.5f + (static_cast<float>(fromLeft) + 0.5f) * lw; };
        for (int i = 0; i < e.lanesForward + e.lanesBackward; ++i) {
            const bool forward = i < e.lanesForward;
            Lane l;
            l.id = static_cast<int>(m_lanes.size());
            l.edge = e.id;
            l.forward = forward;
            l.width = lw;
            l.speedLimit = e.speedLimit;
            // Both directions count outwards from the middle. On a 12 m road with 2 + 2 lanes of 3
            // m, the forward lanes sit at +1.5 and +4.5, the backward ones at -1.5 and -4.5.
            l.points = forward ? offsetLine(laneOffset(e.lanesBackward + i), false)
                               : offsetLine(laneOffset(e.lanesBackward - 1 - (i - e.lanesForward)), true);
            m_lanes.push_back(l);
            leaving[static_cast<std::size_t>(forward ? e.from : e.to)].push_back(l.id);
            arriving[static_cast<std::size_t>(forward ? e.to : e.from)].push_back(l.id);
        }
    }
    for (std::size_t n = 0; n < m_nodes.size(); ++n) {
        for (int in : arriving[n]) {
            for (int out : leaving[n]) {
                // No U-turns back onto the same road, unless it is a dead end.
                if (m_lanes[static_cast<std::size_t>(out)].edge == m_lanes[static_cast<std::size_t>(in)].edge &&
                    m_nodes[n].edges.size() > 1) {
                    continue;
                }
                // Every arriving lane links to all leaving lanes of the other roads, whatever its
                // position across the road.
                m_lanes[static_cast<std::size_t>(in)].next.push_back(out);
            }
        }
    }
}

void RoadNetwork::buildGrid() {
    m_pieces.clear();
    m_grid.assign(static_cast<std::size_t>(kGridSide) * kGridSide, {});
    auto cellOf = [](float v) {
        // Pieces beyond the world's edge are clamped into the border cells, which also keeps the
        // index in range.
        return std::clamp(static_cast<int>(std::floor((v + kHalfWorld) / kGridCell)), 0, kGridSide - 1);
    };
    auto insert = [&](const glm::vec2& lo, const glm::vec2& hi, int piece) {
        for (int cz = cellOf(lo.y); cz <= cellOf(hi.y); ++cz) {
            for (int cx = cellOf(lo.x); cx <= cellOf(hi.x); ++cx) {
                m_grid[static_cast<std::size_t>(cz) * kGridSide + cx].push_back(piece);
            }
        }
    };
    for (const RoadEdge& e : m_edges) {
        const float hw = e.width * 0.5f + e.sidewalk;
        for (std::size_t k = 0; k + 1 < e.centre.size(); ++k) {
            m_pieces.push_back({false, e.id, static_cast<int>(k)});
            const glm::vec2 a = g(e.centre[k]), b = g(e.centre[k + 1]);
            // The box is widened by the half width including sidewalk, so a query finds the road
            // by reading just the cell its point lies in.
            insert(glm::min(a, b) - glm::vec2(hw), glm::max(a, b) + glm::vec2(hw), static_cast<int>(m_pieces.size() - 1));
        }
    }
    for (std::size_t i = 0; i < m_plates.size(); ++i) {
        m_pieces.push_back({true, static_cast<int>(i), 0});
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const glm::vec2& p : m_plates[i].polygon) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        insert(lo, hi, static_cast<int>(m_pieces.size() - 1));
    }
}

std::vector<int> RoadNetwork::piecesNear(const glm::vec2& p) const {
    const int cx = static_cast<int>(std::floor((p.x + kHalfWorld) / kGridCell));
    const int cz = static_cast<int>(std::floor((p.y + kHalfWorld) / kGridCell));
    // Unlike insertion, points off the grid are not clamped: they have no pieces and count as
    // unpaved.
    if (cx < 0 || cz < 0 || cx >= kGridSide || cz >= kGridSide) return {};
    return m_grid[static_cast<std::size_t>(cz) * kGridSide + cx];
}

RoadNetwork::SurfaceHit RoadNetwork::surfaceAt(const glm::vec2& p) const {
    SurfaceHit best;
    float bestScore = 1e30f;  // prefer the road whose centre is nearest; plates win outright
    for (int pi : piecesNear(p)) {
        const Piece& piece = m_pieces[static_cast<std::size_t>(pi)];
        if (piece.plate) {
            const Plate& pl = m_plates[static_cast<std::size_t>(piece.index)];
            if (PathShape::insidePolygon(p, pl.polygon)) {
                best = {Surface::Plate, pl.height, -1, piece.index, 0.0f};
                // No distance is below -1, so later roads cannot replace a plate. Another plate
                // can: the last one listed wins, which puts crossings ahead of areas authored
                // before finalize.
                bestScore = -1.0f;
            }
            continue;
        }
        const RoadEdge& e = m_edges[static_cast<std::size_t>(piece.index)];
        const glm::vec3 a = e.centre[static_cast<std::size_t>(piece.point)];
        const glm::vec3 b = e.centre[static_cast<std::size_t>(piece.point) + 1];
        float t = 0.0f;
        const float d = PathShape::distanceToSegment(p, g(a), g(b), &t);
        // For a 12 m road with 3 m sidewalks, 5 m from the centre is road, 7 m is sidewalk and 9.5
        // m is a miss.
        if (d > e.width * 0.5f + e.sidewalk || d >= bestScore) continue;
        bestScore = d;
        best = {d <= e.width * 0.5f ? Surface::Road : Surface::Sidewalk, a.y + (b.y - a.y) * t, e.id, -1, d};
    }
    return best;
}

float RoadNetwork::distanceToPaving(const glm::vec2& p, float maxDist) const {
    float best = maxDist;
    // Rounded up so the search covers the full reach: 50 m with 40 m cells gives 2, a block of 5
    // by 5 cells. A piece listed in several cells is measured again, which does not change the
    // minimum.
    const int r = static_cast<int>(std::ceil(maxDist / kGridCell));
    const int cx0 = static_cast<int>(std::floor((p.x + kHalfWorld) / kGridCell));
    const int cz0 = static_cast<int>(std::floor((p.y + kHalfWorld) / kGridCell));
    for (int cz = std::max(0, cz0 - r); cz <= std::min(kGridSide - 1, cz0 + r); ++cz) {
        for (int cx = std::max(0, cx0 - r); cx <= std::min(kGridSide - 1, cx0 + r); ++cx) {
            for (int pi : m_grid[static_cast<std::size_t>(cz) * kGridSide + cx]) {
                const Piece& piece = m_pieces[static_cast<std::size_t>(pi)];
                if (piece.plate) {
                    const Plate& pl = m_plates[static_cast<std::size_t>(piece.index)];
                    if (PathShape::insidePolygon(p, pl.polygon)) return 0.0f;
                    best = std::min(best, PathShape::distanceToPolygonEdge(p, pl.polygon));
                    continue;
                }
                const RoadEdge& e = m_edges[static_cast<std::size_t>(piece.index)];
                const float d = PathShape::distanceToSegment(p, g(e.centre[static_cast<std::size_t>(piece.point)]),
                                                             g(e.centre[static_cast<std::size_t>(piece.point) + 1])) -
                    (e.width * 0.5f + e.sidewalk);
                if (d <= 0.0f) return 0.0f;
                best = std::min(best, d);
            }
        }
    }
    return best;
}

}  // namespace content::city
