/*
 * Turns the finished city layout into plain triangle meshes. build() hands one Batcher to the
 * terrain, road, water, building and scenery passes, which append to the mesh of a material and
 * tile; finish() then moves the filled meshes into the result as batches. Roads and plates also go
 * into a collider with a parallel list of surfaces, so drawing and physics share the same
 * triangles. Far scenery and the boundary wall bypass the Batcher and are written straight to the
 * result. Batch order follows materials() and the tile number, not the order of the passes.
 */
#include "content/city/CityMeshes.h"

#include "content/city/CityLayout.h"
#include "content/city/PathShape.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace content::city {
namespace {

// Strips and fans give this normal to all their vertices, so a sloping road is shaded as if it
// were level.
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
const glm::vec4 kWhite(1.0f);

glm::vec4 layerColour(SplatLayer l) {
    switch (l) {
        case SplatLayer::Asphalt: return {0.36f, 0.36f, 0.36f, 1.0f};
        case SplatLayer::Grass: return {0.36f, 0.56f, 0.25f, 1.0f};
        case SplatLayer::Dirt: return {0.66f, 0.58f, 0.42f, 1.0f};
        case SplatLayer::Rock: return {0.52f, 0.5f, 0.47f, 1.0f};
    }
    return kWhite;
}

// Turns v about the vertical axis; 0.017453292 is pi / 180. At 90 degrees +z goes to +x and +x
// goes to -z.
glm::vec3 yawed(glm::vec3 v, float yawDeg) {
    const float r = yawDeg * 0.017453292f, c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Box of half extents he whose base centre is `local` in the prop's frame.
void box(MeshData& m, const Placement& p, glm::vec3 local, glm::vec3 he, glm::vec4 colour) {
    // The offset is turned here and the box itself by addBox, so both need the yaw. Scale is not
    // applied: callers work it into `local` or `he` where a kind uses it.
    m.addBox(p.position + yawed(local, p.yawDeg), he, p.yawDeg, colour);
}

// Upward fan of a convex or star-shaped polygon at height y.
void fan(MeshData& m, const std::vector<glm::vec2>& poly, float y, float uvScale, const glm::vec4& colour) {
    if (poly.size() < 3) return;
    // The hub is the mean of the corners and must see each of them, otherwise triangles would
    // overlap or spill outside the outline.
    glm::vec2 c(0.0f);
    for (const glm::vec2& p : poly) c += p;
    c /= static_cast<float>(poly.size());
    const std::uint32_t ic = m.addVertex({c.x, y, c.y}, kUp, c / uvScale, colour);
    std::vector<std::uint32_t> ring;
    for (const glm::vec2& p : poly) ring.push_back(m.addVertex({p.x, y, p.y}, kUp, p / uvScale, colour));
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // Counter-clockwise seen from above (x right, z up) faces +y with our winding rule.
        m.addTriangle(ic, ring[(i + 1) % ring.size()], ring[i]);
    }
}

// Sideways (+ right) at each point of a centre line, along the chord through its neighbours.
std::vector<glm::vec3> acrossOf(const std::vector<glm::vec3>& centre) {
    std::vector<glm::vec3> right(centre.size());
    for (std::size_t k = 0; k < centre.size(); ++k) {
        // An end point lacks one neighbour, so it stands in for it and the chord is the single end
        // segment. The two points must differ in x or z, as a zero chord has no direction.
        const std::size_t i0 = k == 0 ? 0 : k - 1, i1 = std::min(k + 1, centre.size() - 1);
        const glm::vec2 d = glm::normalize(glm::vec2(centre[i1].x - centre[i0].x, centre[i1].z - centre[i0].z));
        // Heading +z, d is (0, 1) and right is +x; heading +x, right is -z.
        right[k] = {d.y, 0.0f, -d.x};
    }
    return right;
}

// A strip along a centre line from lateral offset a to b (metres, + right along `across`, one per
// point), lifted by `lift`. A road cut into pieces hands each piece the whole line's sideways
// vectors: a piece's own end would turn its last section to its last segment, and where two
// pieces meet on a bend the two sections would open a wedge showing the ground.
void strip(MeshData& m, const std::vector<glm::vec3>& centre, const std::vector<glm::vec3>& across, float a, float b, float lift,
           float vScale, float u0, float u1, const glm::vec4& colour) {
    if (centre.size() < 2 || across.size() != centre.size()) return;
    const std::vector<float> st = PathShape::stations(centre);
    std::uint32_t prevA = 0, prevB = 0;
    for (std::size_t k = 0; k < centre.size(); ++k) {
        const glm::vec3& right = across[k];
        const glm::vec3 c = centre[k] + glm::vec3(0.0f, lift, 0.0f);
        // v grows by 1 every vScale metres from the start of this line, so a caller that passes
        // pieces must add the distance before them.
        const std::uint32_t ia = m.addVertex(c + right * a, kUp, {u0, st[k] / vScale}, colour);
        const std::uint32_t ib = m.addVertex(c + right * b, kUp, {u1, st[k] / vScale}, colour);
        if (k > 0) {
            // Left-to-right across, forward along: (prevA, a, b) faces up.
            m.addTriangle(prevA, ia, ib);
            m.addTriangle(prevA, ib, prevB);
        }
        // Neighbouring quads share the pair of vertices between them: 25 points give 50 vertices
        // and 48 triangles.
        prevA = ia;
        prevB = ib;
    }
}

// Collects one growing mesh per pair of material and tile. References from at() stay valid while
// other meshes are added, because std::map does not move its nodes; buildings() holds two at once.
// finish() moves the meshes out, so it must come after the last at().
class Batcher {
public:
    // The tile count per side is rounded up, so a remainder at the far edge still gets a tile of
    // its own. The tile size must be above zero.
    Batcher(float tile) : m_tile(tile), m_side(static_cast<int>(std::ceil(kWorldSize / tile))) {}
    float tileSize() const { return m_tile; }
    MeshData& at(const std::string& material, glm::vec2 p) {
        // Adding half the world makes the index start at 0 on the low edge. Points outside the
        // world are clamped into the nearest edge tile instead of being lost.
        const int tx = std::clamp(static_cast<int>((p.x + kHalfWorld) / m_tile), 0, m_side - 1);
        const int tz = std::clamp(static_cast<int>((p.y + kHalfWorld) / m_tile), 0, m_side - 1);
        // Creates an empty mesh on first use, which is why finish() tests for empty ones. The tile
        // number runs row by row: on a side of 8, tile (3, 2) is 19, and finish() gets back 19 % 8
        // = 3 and 19 / 8 = 2.
        MeshData& m = m_meshes[{material, tz * m_side + tx}];
        m.material = material;
        return m;
    }
    void finish(CityGeometry& g) {
        // Only names listed in materials() are collected; a mesh stored under another name would
        // silently never become a batch.
        for (const std::string& mat : CityMeshes::materials()) {
            for (int t = 0; t < m_side * m_side; ++t) {
                auto it = m_meshes.find({mat, t});
                if (it == m_meshes.end() || it->second.empty()) continue;
                StaticBatch b;
                b.material = mat;
                b.tileX = t % m_side;
                b.tileZ = t / m_side;
                b.mesh = std::move(it->second);
                // Measured on the batch's mesh, since the map entry has just been moved from.
                b.mesh.bounds(b.boundsMin, b.boundsMax);
                g.batches.push_back(std::move(b));
            }
        }
    }

private:
    float m_tile;
    int m_side;
    std::map<std::pair<std::string, int>, MeshData> m_meshes;
};

// The ground, one mesh per tile of 32 x 32 cells. Flat runs of one layer (streets, squares, the
// plateau, the speed terrace) merge into larger quads; their edges carry no height change, so the
// finer neighbours' vertices on them leave no cracks.
void terrain(const CityLayout& city, Batcher& out) {
    const CityTerrain& t = city.terrain();
    const int n = CityTerrain::kSamples;
    // The halving in emit needs a power of two: 32 goes down through 16, 8, 4 and 2 to 1, whereas
    // a size of 3 would halve to 1 and leave a row and a column of cells uncovered.
    const int tileCells = std::max(1, static_cast<int>(std::lround(out.tileSize() / CityTerrain::kCell)));
    // Tests the (size + 1) squared samples of the block, its edges included, against the first
    // corner. Heights may differ from it by 5 mm. The layer must match too, because colour is
    // stored per vertex and a large quad would smear or skip a change inside it.
    auto uniform = [&](int i0, int j0, int size) {
        const float h0 = t.height(i0, j0);
        const glm::vec2 p0 = CityTerrain::samplePosition(i0, j0);
        const SplatLayer l0 = t.layerAt(p0.x, p0.y);
        for (int j = j0; j <= j0 + size; ++j) {
            for (int i = i0; i <= i0 + size; ++i) {
                const glm::vec2 p = CityTerrain::samplePosition(i, j);
                if (std::fabs(t.height(i, j) - h0) > 0.005f || t.layerAt(p.x, p.y) != l0) return false;
            }
        }
        return true;
    };
    for (int tj = 0; tj * tileCells < n - 1; ++tj) {
        for (int ti = 0; ti * tileCells < n - 1; ++ti) {
            const int i0 = ti * tileCells, j0 = tj * tileCells;
            // Half a cell inside the first corner, so that the point is not on a tile border,
            // where rounding could pick the neighbour.
            const glm::vec2 centre = CityTerrain::samplePosition(i0, j0) + glm::vec2(CityTerrain::kCell * 0.5f);
            MeshData& m = out.at("terrain", centre);
            // Vertices are shared within one tile only; tiles are separate meshes, so those on a
            // common border are stored in each.
            std::map<std::pair<int, int>, std::uint32_t> shared;
            auto vertex = [&](int i, int j) {
                auto it = shared.find({i, j});
                if (it != shared.end()) return it->second;
                const glm::vec2 p = CityTerrain::samplePosition(i, j);
                // The texture position comes from the world position, one repeat every 16 m, so
                // the pattern runs on across quads of different size and across tiles.
                const std::uint32_t id = m.addVertex({p.x, t.height(i, j), p.y}, t.normalAt(p.x, p.y), p / 16.0f,
                                                     layerColour(t.layerAt(p.x, p.y)));
                shared[{i, j}] = id;
                return id;
            };
            // Quarters a block until it is uniform or a single cell; it receives itself as `self`
            // because a lambda cannot name itself. Blocks starting beyond the last sample are
            // dropped, and blocks hanging over that edge are split until their parts fit or fall
            // outside.
            auto emit = [&](auto&& self, int i, int j, int s) -> void {
                if (i >= n - 1 || j >= n - 1) return;
                if (s > 1 && (i + s > n - 1 || j + s > n - 1 || !uniform(i, j, s))) {
                    const int h = s / 2;
                    self(self, i, j, h);
                    self(self, i + h, j, h);
                    self(self, i, j + h, h);
                    self(self, i + h, j + h, h);
                    return;
                }
                // A single cell arrives here without the uniform test, so slopes and layer borders
                // keep the full grid resolution.
                const std::uint32_t a = vertex(i, j), b = vertex(i + s, j), c = vertex(i + s, j + s), d = vertex(i, j + s);
                // (a, d, c) and (a, c, b): counter-clockwise seen from above; split along a-c.
                m.addTriangle(a, d, c);
                m.addTriangle(a, c, b);
            };
            emit(emit, i0, j0, tileCells);
        }
    }
}

void roads(const CityLayout& city, Batcher& out, CityGeometry& g) {
    const glm::vec4 asphalt(1.0f), pave(0.85f, 0.84f, 0.8f, 1.0f);
    // The two lists must grow together: entry i of the surface list describes triangle i of the
    // collider.
    auto collide = [&](const MeshData& piece, RoadSurface s) {
        g.roadCollider.append(piece);
        g.roadColliderSurface.insert(g.roadColliderSurface.end(), piece.triangleCount(), s);
    };
    for (const RoadEdge& e : city.roads().edges()) {
        if (e.centre.size() < 2) continue;
        const float hw = e.width * 0.5f;
        const std::vector<glm::vec3> right = acrossOf(e.centre);
        // Cut long roads into pieces so each lands in its own tile.
        const std::size_t chunk = 24;
        // Consecutive pieces share their end point, so no segment is missing between them. A line
        // of 60 points gives the pieces 0 to 24, 24 to 48 and 48 to 59.
        for (std::size_t k0 = 0; k0 + 1 < e.centre.size(); k0 += chunk) {
            const std::size_t k1 = std::min(e.centre.size() - 1, k0 + chunk);
            std::vector<glm::vec3> piece(e.centre.begin() + static_cast<std::ptrdiff_t>(k0),
                                         e.centre.begin() + static_cast<std::ptrdiff_t>(k1) + 1);
            const std::vector<glm::vec3> across(right.begin() + static_cast<std::ptrdiff_t>(k0),
                                                right.begin() + static_cast<std::ptrdiff_t>(k1) + 1);
            // The middle point chooses the tile for the whole piece, even where its ends reach
            // into the next one.
            const glm::vec2 mid(piece[piece.size() / 2].x, piece[piece.size() / 2].z);
            MeshData road;
            strip(road, piece, across, -hw, hw, 0.0f, e.width, 0.0f, 1.0f, asphalt);
            // Keep v continuous along the whole road.
            const float v0 = PathShape::length(std::vector<glm::vec3>(e.centre.begin(), e.centre.begin() + static_cast<std::ptrdiff_t>(k0) + 1)) / e.width;
            for (glm::vec2& uv : road.uvs) uv.y += v0;
            road.material = "asphalt";
            out.at("asphalt", mid).append(road);
            // The solid road is the drawn road: a tyre rides the surface the player sees.
            collide(road, RoadSurface::Asphalt);
            if (e.sidewalk > 0.0f) {
                MeshData walk;
                // Both pavements begin exactly at the carriageway's edge and at its height, so
                // there is no step for a wheel. One texture repeat covers 2 m both ways, hence u
                // ends at half the width.
                strip(walk, piece, across, -hw - e.sidewalk, -hw, 0.0f, 2.0f, 0.0f, e.sidewalk / 2.0f, pave);
                strip(walk, piece, across, hw, hw + e.sidewalk, 0.0f, 2.0f, 0.0f, e.sidewalk / 2.0f, pave);
                collide(walk, RoadSurface::Sidewalk);
                out.at("sidewalk", mid).append(walk);
            }
            // Bridge decks: a parapet each side and piers down to the river bed.
            for (std::size_t k = k0; k < k1; ++k) {
                // One wet end is enough, so the parapet reaches the first dry point on either
                // bank.
                if (!e.overWater[k] && !e.overWater[k + 1]) continue;
                const glm::vec3 a = e.centre[k], b = e.centre[k + 1];
                glm::vec2 d = glm::normalize(glm::vec2(b.x - a.x, b.z - a.z));
                // Square to this one segment; it hides the per-point `right` list of the whole
                // road.
                const glm::vec3 right(d.y, 0.0f, -d.x);
                const float ow = hw + e.sidewalk;
                MeshData& props = out.at("props", mid);
                const glm::vec4 stone(0.7f, 0.68f, 0.64f, 1.0f);
                for (float side : {1.0f, -1.0f}) {
                    const glm::vec3 pa = a + right * side * ow, pb = b + right * side * ow;
                    const glm::vec3 down(0.0f, -1.6f, 0.0f), up(0.0f, 0.9f, 0.0f);
                    // The corner order is mirrored between the sides so that each panel faces away
                    // from the road.
                    if (side > 0.0f)
                        props.addQuad(pa + down, pa + up, pb + up, pb + down, {0, 0}, {1, 1}, stone);
                    else
                        props.addQuad(pb + down, pb + up, pa + up, pa + down, {0, 0}, {1, 1}, stone);
                }
                // A pier at every eighth point of the road's line. It stands at y = -6 and ends at
                // the parapet's lower edge: for a deck at y = 4 the half height is 5 - 0.8 = 4.2,
                // so the top is at -6 + 8.4 = 2.4, which is 1.6 below the deck.
                if (k % 8 == 0) props.addBox(glm::vec3(a.x, -6.0f, a.z), {ow * 0.6f, (a.y + 6.0f) * 0.5f - 0.8f, 1.5f},
                                             PathShape::yawOf(d), stone, 4.0f, false);
            }
        }
    }
    for (const Plate& p : city.roads().plates()) {
        glm::vec2 c(0.0f);
        for (const glm::vec2& q : p.polygon) c += q;
        c /= static_cast<float>(p.polygon.size());
        // A square is drawn with the pavement's material but reported to the tyres as Paving,
        // which keeps it apart from Sidewalk.
        const bool square = p.kind == PlateKind::Square;
        MeshData m;
        fan(m, p.polygon, p.height, 8.0f, square ? pave : asphalt);
        out.at(square ? "sidewalk" : "asphalt", c).append(m);
        collide(m, square ? RoadSurface::Paving : RoadSurface::Asphalt);
    }
    g.roadCollider.material = "roadCollider";
}

void buildings(const CityLayout& city, Batcher& out) {
    for (const Building& b : city.buildings) {
        MeshData& walls = out.at("building", b.centre);
        MeshData& roofs = out.at("roof", b.centre);
        const glm::vec3 base(b.centre.x, b.baseY, b.centre.y);
        const glm::vec4 roofColour = b.style == BuildingStyle::House || b.style == BuildingStyle::Church
            ? glm::vec4(0.62f, 0.3f, 0.22f, 1.0f)
            : b.colour * glm::vec4(0.55f, 0.55f, 0.55f, 1.0f);
        // A church more than 20 m long on its local z gets a gabled roof; a shorter one gets the
        // flat roof with a spire further down.
        const bool pitched = b.style == BuildingStyle::House || (b.style == BuildingStyle::Church && b.halfSize.y > 10.0f);
        // Walls textured per storey: u every 4 m, v every 3.5 m (window texture cells).
        walls.addBox(base, {b.halfSize.x, b.height * 0.5f, b.halfSize.y}, b.yawDeg, b.colour, 3.75f, false);
        const glm::vec3 top = base + glm::vec3(0.0f, b.height, 0.0f);
        // Half extents turned with the building, so the four roof corners are top plus or minus ex
        // and ez.
        const glm::vec3 ex = yawed({b.halfSize.x, 0, 0}, b.yawDeg), ez = yawed({0, 0, b.halfSize.y}, b.yawDeg);
        if (pitched) {
            // The ridge runs along the longer side, so the slope always spans the shorter half
            // size and comes out at about 35 degrees. Half sizes of 5 and 8 m give a rise of 3.5
            // m.
            const float rise = std::min(b.halfSize.x, b.halfSize.y) * 0.7f;
            const glm::vec3 ridgeA = top - ez + glm::vec3(0, rise, 0), ridgeB = top + ez + glm::vec3(0, rise, 0);
            if (b.halfSize.x <= b.halfSize.y) {
                roofs.addQuad(top - ex - ez, top - ex + ez, ridgeB, ridgeA, {0, 0}, {1, 1}, roofColour);
                roofs.addQuad(top + ex + ez, top + ex - ez, ridgeA, ridgeB, {0, 0}, {1, 1}, roofColour);
                // The gable triangles belong to the wall mesh, so they take the wall's material
                // and colour. They have their own vertices because their normal must point
                // straight out of the end wall.
                const std::uint32_t a0 = walls.addVertex(top - ex - ez, -glm::normalize(ez), {0, 0}, b.colour);
                const std::uint32_t a1 = walls.addVertex(ridgeA, -glm::normalize(ez), {0.5f, 1}, b.colour);
                const std::uint32_t a2 = walls.addVertex(top + ex - ez, -glm::normalize(ez), {1, 0}, b.colour);
                walls.addTriangle(a0, a1, a2);
                const std::uint32_t b0 = walls.addVertex(top + ex + ez, glm::normalize(ez), {0, 0}, b.colour);
                const std::uint32_t b1 = walls.addVertex(ridgeB, glm::normalize(ez), {0.5f, 1}, b.colour);
                const std::uint32_t b2 = walls.addVertex(top - ex + ez, glm::normalize(ez), {1, 0}, b.colour);
                walls.addTriangle(b0, b1, b2);
            } else {
                // The same roof with the ridge along local x; rA and rB take the place of the
                // ridge ends computed above.
                const glm::vec3 rA = top - ex + glm::vec3(0, rise, 0), rB = top + ex + glm::vec3(0, rise, 0);
                roofs.addQuad(top + ex - ez, top - ex - ez, rA, rB, {0, 0}, {1, 1}, roofColour);
                roofs.addQuad(top - ex + ez, top + ex + ez, rB, rA, {0, 0}, {1, 1}, roofColour);
                const std::uint32_t a0 = walls.addVertex(top - ex + ez, -glm::normalize(ex), {0, 0}, b.colour);
                const std::uint32_t a1 = walls.addVertex(rA, -glm::normalize(ex), {0.5f, 1}, b.colour);
                const std::uint32_t a2 = walls.addVertex(top - ex - ez, -glm::normalize(ex), {1, 0}, b.colour);
                walls.addTriangle(a0, a1, a2);
                const std::uint32_t b0 = walls.addVertex(top + ex - ez, glm::normalize(ex), {0, 0}, b.colour);
                const std::uint32_t b1 = walls.addVertex(rB, glm::normalize(ex), {0.5f, 1}, b.colour);
                const std::uint32_t b2 = walls.addVertex(top + ex + ez, glm::normalize(ex), {1, 0}, b.colour);
                walls.addTriangle(b0, b1, b2);
            }
        } else {
            roofs.addQuad(top - ex - ez, top - ex + ez, top + ex + ez, top + ex - ez, {0, 0}, {1, 1}, roofColour);
            if (b.style == BuildingStyle::Tower && b.variant % 2 == 0) {  // a crown on some towers
                walls.addBox(top, {b.halfSize.x * 0.6f, b.height * 0.06f, b.halfSize.y * 0.6f}, b.yawDeg, b.colour * 0.9f, 3.75f, false);
                // The crown's half height is 6 % of the tower, so its lid sits at 12 %: on a 100 m
                // tower it covers 100 to 112 m. The factor 0.6 must match the box below the lid.
                const glm::vec3 t2 = top + glm::vec3(0, b.height * 0.12f, 0);
                roofs.addQuad(t2 - ex * 0.6f - ez * 0.6f, t2 - ex * 0.6f + ez * 0.6f, t2 + ex * 0.6f + ez * 0.6f,
                              t2 + ex * 0.6f - ez * 0.6f, {0, 0}, {1, 1}, roofColour);
            }
            // A four-sided cone serves as the spire; it is given no yaw, so it does not turn with
            // the walls.
            if (b.style == BuildingStyle::Church) roofs.addCone(top, b.halfSize.x * 1.1f, b.height * 0.35f, 4, roofColour);
        }
    }
}

// Appends one prop at its placement; batches, course markers and addProp() all come through here.
// What scale means depends on the kind: a size factor for trees and rocks, a length in metres for
// rails, fences and barriers, a height factor for containers. Other kinds ignore it.
void addPropTo(MeshData& m, const Placement& p) {
    const float sc = p.scale;
    switch (p.kind) {
        case PropKind::Pine:
            m.addCone(p.position, 0.35f * sc, 2.0f * sc, 3, {0.35f, 0.25f, 0.15f, 1});
            // The crown starts below the trunk's tip, 1.5 m against 2 m at scale 1, so no gap
            // shows between them.
            m.addCone(p.position + glm::vec3(0, 1.5f * sc, 0), 2.6f * sc, 8.0f * sc, 6, p.colour);
            break;
        case PropKind::Tree:
            m.addCone(p.position, 0.4f * sc, 3.0f * sc, 3, {0.38f, 0.27f, 0.16f, 1});
            m.addCone(p.position + glm::vec3(0, 2.2f * sc, 0), 3.4f * sc, 5.5f * sc, 6, p.colour);
            break;
        case PropKind::StreetLight:
            box(m, p, {0, 0, 0}, {0.12f, 4.0f, 0.12f}, p.colour);
            // The arm reaches from the pole to 2.4 m along local z, so the yaw decides which side
            // the lamp hangs over.
            box(m, p, {0, 7.6f, 1.2f}, {0.25f, 0.15f, 1.2f}, {1.0f, 0.95f, 0.75f, 1});
            break;
        case PropKind::GuardRail:
            box(m, p, {0, 0.35f, 0}, {0.08f, 0.2f, sc * 0.5f}, p.colour);
            break;
        case PropKind::Fence:
            box(m, p, {0, 0, 0}, {0.05f, 0.9f, sc * 0.5f}, p.colour);
            break;
        case PropKind::Container:
            // Scale 2 doubles the height from 2.6 to 5.2 m, like two stacked boxes; a scale below
            // 1 still gives one full container.
            box(m, p, {0, 0, 0}, {1.22f, 1.3f * std::max(1.0f, sc), 6.1f}, p.colour);
            break;
        case PropKind::Crane:
            for (float x : {-7.0f, 7.0f}) {
                for (float z : {-5.0f, 5.0f}) box(m, p, {x, 0, z}, {0.6f, 14.0f, 0.6f}, p.colour);
            }
            box(m, p, {0, 28.0f, 8.0f}, {1.2f, 1.0f, 30.0f}, p.colour);
            // The half extents 7.6 and 5.6 are the leg offsets 7 and 5 plus the leg's own 0.6, so
            // the frame ends flush with the legs. It fills 26 to 28 m, right under the boom.
            box(m, p, {0, 26.0f, 0}, {7.6f, 1.0f, 5.6f}, p.colour);
            break;
        case PropKind::Bench:
            box(m, p, {0, 0, 0}, {0.3f, 0.25f, 0.9f}, p.colour);
            break;
        case PropKind::Bollard:
            box(m, p, {0, 0, 0}, {0.25f, 0.4f, 0.25f}, p.colour);
            break;
        case PropKind::ParkedCar:
            box(m, p, {0, 0.2f, 0}, {0.9f, 0.45f, 2.2f}, p.colour);
            // The cabin rests on the body, whose top is at 0.2 + 2 * 0.45 = 1.1 m.
            box(m, p, {0, 1.1f, -0.2f}, {0.8f, 0.35f, 1.1f}, p.colour * 0.8f);
            break;
        case PropKind::Barrier:
            box(m, p, {0, 0, 0}, {0.3f, 0.5f, sc * 0.5f}, p.colour);
            break;
        case PropKind::Cone:
            m.addCone(p.position, 0.3f, 0.75f, 6, p.colour);
            break;
        case PropKind::Planter:
            box(m, p, {0, 0, 0}, {12.0f, 0.2f, 12.0f}, p.colour);
            m.addCone(p.position + glm::vec3(0, 0.4f, 0), 10.0f, 0.8f, 8, {0.3f, 0.55f, 0.25f, 1});
            break;
        case PropKind::MarketStall:
            box(m, p, {0, 0, 0}, {1.5f, 0.5f, 2.0f}, {0.55f, 0.4f, 0.25f, 1});
            box(m, p, {0, 2.2f, 0}, {1.8f, 0.1f, 2.3f}, p.colour);
            break;
        case PropKind::Rock:
            m.addCone(p.position, 2.0f * sc, 1.6f * sc, 5, p.colour);
            break;
    }
}

void water(const CityLayout& city, Batcher& out) {
    const glm::vec4 blue(0.2f, 0.4f, 0.55f, 0.85f);
    for (const WaterBody& w : city.water) {
        for (const std::vector<glm::vec2>& poly : w.surface) {
            // The harbour is recognised by its name alone, so renaming it in the layout would send
            // it to the fan below.
            if (w.name == "Harbour") {
                // The coast line runs north; fill from it out past the world's edge in strips.
                for (std::size_t i = 0; i + 3 < poly.size(); ++i) {
                    const glm::vec2 a = poly[i], b = poly[i + 1];
                    const float far = kHalfWorld + 300.0f;
                    MeshData& m = out.at("water", (a + b) * 0.5f);
                    // Each strip keeps the z of its two coast points out to the far edge, so
                    // neighbours meet without a gap. The coast must run towards +z, or the quads
                    // would face down.
                    m.addQuad({a.x, w.surfaceY, a.y}, {b.x, w.surfaceY, b.y}, {far, w.surfaceY, b.y}, {far, w.surfaceY, a.y},
                              {a.x / 20.0f, a.y / 20.0f}, {far / 20.0f, b.y / 20.0f}, blue);
                }
                continue;
            }
            glm::vec2 c(0.0f);
            for (const glm::vec2& q : poly) c += q;
            MeshData piece;
            std::vector<glm::vec2> ccw = poly;
            float area = 0.0f;
            // Sums twice the signed area; j starts at the last point so that the closing edge
            // counts. A negative sum means clockwise, and the fan would then face down, so the
            // copy is reversed.
            for (std::size_t i = 0, j = ccw.size() - 1; i < ccw.size(); j = i++) area += PathShape::cross(ccw[j], ccw[i]);
            if (area < 0.0f) std::reverse(ccw.begin(), ccw.end());
            fan(piece, ccw, w.surfaceY, 20.0f, blue);
            out.at("water", c / static_cast<float>(poly.size())).append(piece);
        }
    }
}

void farAndBoundary(const CityLayout& city, CityGeometry& g) {
    g.farScenery.material = "far";
    for (const FarScenery& f : city.farScenery) {
        MeshData cone;
        const bool island = f.kind == FarKind::Island;
        cone.addCone({0, 0, 0}, 1.0f, 1.0f, island ? 7 : 9,
                     island ? glm::vec4(0.45f, 0.55f, 0.35f, 1) : glm::vec4(0.48f, 0.52f, 0.56f, 1));
        // Scaled, then turned, then moved: a stretch that differs between axes must act on the
        // cone's own axes, before the yaw.
        for (glm::vec3& p : cone.positions) p = f.position + yawed(p * f.scale, f.yawDeg);
        g.farScenery.append(cone);
    }
    // The boundary wall stands on the inner face of the push volumes, following the ground.
    g.boundaryWall.material = "boundary";
    // A side of 3220 m takes 65 panels of 50 m. The last one runs from 1590 to 1640, 30 m past the
    // corner, so the corners stay closed.
    const float e = 1610.0f, step = 50.0f;
    const glm::vec4 c(0.9f, 0.2f, 0.15f, 0.5f);
    for (int side = 0; side < 4; ++side) {
        for (float s = -e; s < e; s += step) {
            glm::vec2 a, b;
            // Each side orders a and b so that the one quad below faces the centre on all four.
            if (side == 0) {
                a = {e, s};
                b = {e, s + step};
            } else if (side == 1) {
                a = {s + step, e};
                b = {s, e};
            } else if (side == 2) {
                a = {-e, s + step};
                b = {-e, s};
            } else {
                a = {s, -e};
                b = {s + step, -e};
            }
            // The foot is sunk 2 m below the ground or the water, whichever is higher, so 8 of the
            // 10 m stand clear. Neighbouring panels sample the same point at their joint and
            // therefore meet at equal height.
            const float ha = std::max(city.terrain().heightAt(a.x, a.y), kWaterLevel) - 2.0f;
            const float hb = std::max(city.terrain().heightAt(b.x, b.y), kWaterLevel) - 2.0f;
            // Faces inwards, towards the centre.
            g.boundaryWall.addQuad({b.x, hb, b.y}, {b.x, hb + 10.0f, b.y}, {a.x, ha + 10.0f, a.y}, {a.x, ha, a.y},
                                   {0, 0}, {step / 10.0f, 1}, c);
        }
    }
}

void scenery(const CityLayout& city, Batcher& out) {
    for (const Placement& p : city.props) {
        // Grouped props are drawn by their group's object, which a mission spot hides.
        if (!p.group.empty()) continue;
        const bool tree = p.kind == PropKind::Tree || p.kind == PropKind::Pine;
        addPropTo(out.at(tree ? "tree" : "props", {p.position.x, p.position.z}), p);
    }
}

}  // namespace

// Position and yaw of `p` are applied, so a prop comes out at the origin only if the placement is
// there.
void CityMeshes::addProp(MeshData& m, const Placement& p) { addPropTo(m, p); }

glm::vec4 CityMeshes::groundColour(SplatLayer layer) { return layerColour(layer); }

// The order here is the order of the batches and so also affects CityGeometry::hash().
const std::vector<std::string>& CityMeshes::materials() {
    static const std::vector<std::string> names = {"terrain", "asphalt", "sidewalk", "water", "building", "roof", "tree", "props"};
    return names;
}

CityGeometry CityMeshes::build(const CityLayout& city, float tileSize) {
    CityGeometry g;
    g.tileSize = tileSize;
    Batcher out(tileSize);
    terrain(city, out);
    roads(city, out, g);
    water(city, out);
    buildings(city, out);
    scenery(city, out);
    // Has to follow the five passes above, as it empties the Batcher.
    out.finish(g);
    farAndBoundary(city, g);
    return g;
}

MeshData CityMeshes::courseMarkers(const CourseDef& course) {
    MeshData m;
    m.material = "marker";
    for (const Placement& p : course.markers) addPropTo(m, p);
    return m;
}

// Counts the static batches only, not the collider, far scenery or boundary wall. An unknown
// material gives 0.
std::size_t CityGeometry::triangles(const std::string& material) const {
    std::size_t n = 0;
    for (const StaticBatch& b : batches) {
        if (b.material == material) n += b.mesh.triangleCount();
    }
    return n;
}

std::size_t CityGeometry::triangles() const {
    std::size_t n = 0;
    for (const StaticBatch& b : batches) n += b.mesh.triangleCount();
    return n;
}

// Each part's hash seeds the next, so the order of the batches counts as well as their content.
// The tile is mixed in so that equal meshes in different tiles differ.
std::uint64_t CityGeometry::hash() const {
    std::uint64_t h = 1469598103934665603ull;
    for (const StaticBatch& b : batches) {
        h = b.mesh.hash(h ^ static_cast<std::uint64_t>(b.tileX * 131 + b.tileZ));
    }
    h = roadCollider.hash(h);
    for (RoadSurface s : roadColliderSurface) h = (h ^ static_cast<std::uint8_t>(s)) * 1099511628211ull;
    h = farScenery.hash(h);
    return boundaryWall.hash(h);
}

}  // namespace content::city
