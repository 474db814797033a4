/*
 * Builds the whole city as data: land heights with the roads cut in, the ground paint, the scenery
 * and the courses, and answers point queries on the result. The stages run in a fixed order, since
 * each reads what earlier ones left: land, roads, carving, paint, scenery, building index,
 * courses. Pavement always comes from the road network and overrides the terrain, which is kept
 * slightly below it. The point queries need a finished build.
 */
#include "content/city/CityLayout.h"

#include "content/city/CityRandom.h"
#include "content/city/CityRoadPlan.h"
#include "content/city/CityScenery.h"
#include "content/city/CourseBuilder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace content::city {
namespace {

// Terrain under a road sits this far below its surface; the flattened band reaches past the
// road by one cell diagonal so no ground triangle can poke through the pavement.
constexpr float kUnder = 0.15f;
constexpr float kFlatMargin = CityTerrain::kCell * 1.4143f + 0.5f;
// Metres over which the carved level fades back into the natural land, outside the flat band.
constexpr float kBlend = 30.0f;

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Xors in one byte at a time and multiplies, so order matters. It reads the raw bytes of the
// value: use it just for types with no padding and no pointers, or equal values could hash
// differently.
template <class T>
void mixIn(std::uint64_t& h, const T& v) {
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    for (std::size_t i = 0; i < sizeof(T); ++i) h = (h ^ b[i]) * 1099511628211ull;
}
// Chosen over the template for strings, so the characters are hashed and not the string object's
// own bytes, which hold a pointer.
void mixIn(std::uint64_t& h, const std::string& s) {
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
}

}  // namespace

// A caller that already has the carved and painted terrain passes it as `shaped`; it is copied and
// the two costly terrain stages are skipped. Roads are planned again either way, as the later
// stages and the queries need them, so `shaped` must stem from the same plan or ground and
// pavement will not meet.
void CityLayout::build(const CityTerrain* shaped) {
    m_ground = CityGround();
    m_terrain = shaped ? *shaped : CityTerrain();
    m_roads = RoadNetwork();
    CityRoadPlan::build(m_roads, m_ground);
    if (!shaped) {
        for (int j = 0; j < CityTerrain::kSamples; ++j) {
            for (int i = 0; i < CityTerrain::kSamples; ++i) {
                const glm::vec2 p = CityTerrain::samplePosition(i, j);
                m_terrain.height(i, j) = m_ground.height(p.x, p.y);
            }
        }
        // Carving must come before painting: the paint picks rock and dirt by the carved heights
        // and slopes, not the natural ones.
        carveTerrain();
        paintSplat();
    }
    buildings.clear();
    props.clear();
    water.clear();
    boundary.clear();
    farScenery.clear();
    CityScenery::build(*this);
    // The grid stores positions in `buildings`, so adding, removing or reordering buildings after
    // this needs a new index.
    indexBuildings();
    CourseBuilder::build(*this);
    cityCenter = {-50.0f, CityGround::kCityHeight, 50.0f};
}

// Lists each building in every one of the 64 x 64 cells its bounding square touches, so a query
// has to read a single cell.
void CityLayout::indexBuildings() {
    m_buildingGrid.assign(64 * 64, {});
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        const Building& b = buildings[i];
        // Half the diagonal covers the box at any yaw: half sizes 10 and 7.5 give 12.5, plus 2 =
        // 14.5 m. The 2 m of slack serves insideBuilding's margin, and at a corner covers margins
        // up to about 1.4 m (2 / 1.414); a larger margin needs more slack here.
        const float r = glm::length(b.halfSize) + 2.0f;
        const int x0 = std::clamp(static_cast<int>((b.centre.x - r + kHalfWorld) / (kWorldSize / 64)), 0, 63);
        const int x1 = std::clamp(static_cast<int>((b.centre.x + r + kHalfWorld) / (kWorldSize / 64)), 0, 63);
        const int z0 = std::clamp(static_cast<int>((b.centre.y - r + kHalfWorld) / (kWorldSize / 64)), 0, 63);
        const int z1 = std::clamp(static_cast<int>((b.centre.y + r + kHalfWorld) / (kWorldSize / 64)), 0, 63);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) m_buildingGrid[static_cast<std::size_t>(z) * 64 + x].push_back(static_cast<int>(i));
        }
    }
}

// Works in two passes. First each ground sample takes its level from the nearest road segment or
// plate and is blended towards it; then probes over the pavement push down cells that still stand
// too high.
void CityLayout::carveTerrain() {
    const int n = CityTerrain::kSamples;
    std::vector<float> best(static_cast<std::size_t>(n) * n, std::numeric_limits<float>::max());
    std::vector<float> target(best.size(), 0.0f), inner(best.size(), 0.0f);
    std::vector<std::uint8_t> lowerOnly(best.size(), 0);
    // Calls `fn` for the samples around a box, rounded outwards and cut to the grid; a box wholly
    // off the grid gives an empty loop.
    auto visit = [&](glm::vec2 lo, glm::vec2 hi, auto&& fn) {
        const int i0 = std::max(0, static_cast<int>(std::floor((lo.x - CityTerrain::kOrigin.x) / CityTerrain::kCell)));
        const int i1 = std::min(n - 1, static_cast<int>(std::ceil((hi.x - CityTerrain::kOrigin.x) / CityTerrain::kCell)));
        const int j0 = std::max(0, static_cast<int>(std::floor((lo.y - CityTerrain::kOrigin.y) / CityTerrain::kCell)));
        const int j1 = std::min(n - 1, static_cast<int>(std::ceil((hi.y - CityTerrain::kOrigin.y) / CityTerrain::kCell)));
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) fn(i, j, static_cast<std::size_t>(j) * n + i, CityTerrain::samplePosition(i, j));
        }
    };
    for (const RoadEdge& e : m_roads.edges()) {
        const float hw = e.width * 0.5f + e.sidewalk;
        const float reach = hw + kFlatMargin + kBlend;
        for (std::size_t k = 0; k + 1 < e.centre.size(); ++k) {
            const glm::vec2 a(e.centre[k].x, e.centre[k].z), b(e.centre[k + 1].x, e.centre[k + 1].z);
            // One wet end is enough to treat the whole segment as a bridge, so its bank end is not
            // filled up to road level either.
            const bool bridge = e.overWater[k] || e.overWater[k + 1];
            visit(glm::min(a, b) - glm::vec2(reach), glm::max(a, b) + glm::vec2(reach),
                  [&](int, int, std::size_t idx, glm::vec2 p) {
                      float t = 0.0f;
                      const float d = PathShape::distanceToSegment(p, a, b, &t);
                      // Nearest wins, whatever the order of the edges; on a tie the first one
                      // stays.
                      if (d >= reach || d >= best[idx]) return;
                      best[idx] = d;
                      // Level at the nearest point of the segment: ends at 10 and 12 m with t =
                      // 0.25 give 10.5 - 0.15 = 10.35 m.
                      target[idx] = e.centre[k].y + (e.centre[k + 1].y - e.centre[k].y) * t - kUnder;
                      inner[idx] = hw + kFlatMargin;
                      lowerOnly[idx] = bridge ? 1 : 0;
                  });
        }
    }
    for (const Plate& pl : m_roads.plates()) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const glm::vec2& p : pl.polygon) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const float reach = kFlatMargin + kBlend;
        visit(lo - glm::vec2(reach), hi + glm::vec2(reach), [&](int, int, std::size_t idx, glm::vec2 p) {
            // Distance is 0 anywhere inside the plate, so at a junction the plate beats a road
            // unless the sample lies exactly on that road's centre line.
            const float d = PathShape::insidePolygon(p, pl.polygon) ? 0.0f : PathShape::distanceToPolygonEdge(p, pl.polygon);
            if (d >= reach || d >= best[idx]) return;
            best[idx] = d;
            target[idx] = pl.height - kUnder;
            // Plate distances count from the edge, road distances from the centre line, hence no
            // half width here.
            inner[idx] = kFlatMargin;
            lowerOnly[idx] = 0;
        });
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const std::size_t idx = static_cast<std::size_t>(j) * n + i;
            if (best[idx] == std::numeric_limits<float>::max()) continue;
            float& h = m_terrain.height(i, j);
            // The weight is 1 up to `inner` and reaches 0 exactly at `reach`, so the band ends
            // without a step. Halfway, 15 m out, it is 0.5: land at 20 m with a target of 10 m
            // becomes 15 m.
            const float w = 1.0f - smooth01((best[idx] - inner[idx]) / kBlend);
            const float want = h + (target[idx] - h) * w;
            // Over water a bridge only cuts the banks down; the river bed stays.
            h = lowerOnly[idx] ? std::min(h, want) : want;
        }
    }
    // The band above follows the nearest road's level, which the coarse ground grid cannot hold
    // exactly on curves, grades and where roads meet: press down, by just what is needed, the
    // corners of every cell whose ground would poke through pavement. Pressing by more leaves
    // the pavement hovering over a ditch that a car sliding off the edge drives under.
    auto pressUnder = [&](glm::vec2 p, float surface) {
        const float fx = (p.x - CityTerrain::kOrigin.x) / CityTerrain::kCell;
        const float fz = (p.y - CityTerrain::kOrigin.y) / CityTerrain::kCell;
        const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fz));
        // The last row and column have no cell beyond them, and the four corners below would run
        // off the grid.
        if (i < 0 || j < 0 || i >= n - 1 || j >= n - 1) return;
        const float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
        float& a = m_terrain.height(i, j);
        float& b = m_terrain.height(i + 1, j);
        float& c = m_terrain.height(i + 1, j + 1);
        float& d = m_terrain.height(i, j + 1);
        // The drawn and solid ground splits each cell along a-c; the height query blends all four.
        const float tri = tx >= tz ? a + (b - a) * tx + (c - b) * tz : a + (c - d) * tx + (d - a) * tz;
        const float bil = (a + (b - a) * tx) * (1.0f - tz) + (d + (c - d) * tx) * tz;
        // Taking the higher of the two readings keeps both the drawn ground and the height query
        // under the pavement. Ground at 10.05 m under a surface at 10 m gives 10.05 - 9.85 = 0.20
        // m.
        const float excess = std::max(tri, bil) - (surface - kUnder);
        if (excess <= 0.0f) return;
        // Lowering all four corners alike lowers both readings by exactly `excess`. Corners are
        // shared with neighbouring cells, but since heights just go down here, spots probed
        // earlier stay low enough.
        a -= excess;
        b -= excess;
        c -= excess;
        d -= excess;
    };
    constexpr float kProbeStep = 1.0f;
    for (const RoadEdge& e : m_roads.edges()) {
        if (e.centre.size() < 2) continue;
        const float hw = e.width * 0.5f + e.sidewalk;
        // The pavement's edges exactly as the road mesh lays them (sideways at each point).
        std::vector<glm::vec2> right(e.centre.size());
        for (std::size_t k = 0; k < e.centre.size(); ++k) {
            const std::size_t k0 = k == 0 ? 0 : k - 1, k1 = std::min(k + 1, e.centre.size() - 1);
            // Direction from the previous to the next point, one-sided at the ends. Those two
            // points must differ in plan, or normalising divides by zero.
            const glm::vec2 d = glm::normalize(glm::vec2(e.centre[k1].x - e.centre[k0].x, e.centre[k1].z - e.centre[k0].z));
            right[k] = {d.y, -d.x};
        }
        // At least two steps, so both edges and the centre are probed; a half width of 5.2 m gives
        // 11 steps of about 0.95 m.
        const int across = std::max(2, static_cast<int>(std::ceil(2.0f * hw / kProbeStep)));
        for (std::size_t k = 0; k + 1 < e.centre.size(); ++k) {
            const glm::vec2 a(e.centre[k].x, e.centre[k].z), b(e.centre[k + 1].x, e.centre[k + 1].z);
            const int along = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) / kProbeStep)));
            for (int s = 0; s <= along; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(along);
                const glm::vec2 c = a + (b - a) * t;
                // Left unnormalised on purpose of geometry: blended this way, a fixed `off` runs
                // straight between the edge points at both ends of the segment.
                const glm::vec2 r = right[k] + (right[k + 1] - right[k]) * t;
                const float y = e.centre[k].y + (e.centre[k + 1].y - e.centre[k].y) * t;
                for (int u = 0; u <= across; ++u) {
                    const float off = -hw + 2.0f * hw * static_cast<float>(u) / static_cast<float>(across);
                    pressUnder(c + r * off, y);
                }
            }
        }
    }
    for (const Plate& pl : m_roads.plates()) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const glm::vec2& p : pl.polygon) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        for (float z = lo.y; z <= hi.y + kProbeStep; z += kProbeStep) {
            for (float x = lo.x; x <= hi.x + kProbeStep; x += kProbeStep) {
                const glm::vec2 p(x, z);
                if (PathShape::insidePolygon(p, pl.polygon) || PathShape::distanceToPolygonEdge(p, pl.polygon) < kProbeStep) {
                    pressUnder(p, pl.height);
                }
            }
        }
        // The 1 m probe grid can step past a sharp corner, so the corners are probed themselves.
        for (const glm::vec2& v : pl.polygon) pressUnder(v, pl.height);
    }
}

void CityLayout::paintSplat() {
    const int n = CityTerrain::kSplatCells;
    for (int cz = 0; cz < n; ++cz) {
        for (int cx = 0; cx < n; ++cx) {
            const glm::vec2 p = CityTerrain::splatCellCentre(cx, cz);
            SplatLayer layer = SplatLayer::Grass;
            const float h = m_terrain.heightAt(p.x, p.y);
            const float slope = m_terrain.slopeDegAt(p.x, p.y);
            // The first match wins: paving comes before slope, so a road cut into a steep hillside
            // stays asphalt, and rock comes before dirt.
            if (m_roads.distanceToPaving(p, 4.0f) < 2.0f)
                layer = SplatLayer::Asphalt;
            else if (slope > 24.0f || h > 110.0f)
                layer = SplatLayer::Rock;
            else if (h < 2.5f || (p.x > 700.0f && p.y < 200.0f && p.y > -800.0f) ||
                     CityRandom::valueNoise(p.x, p.y, 90.0f, 21u) > 0.55f) {
                layer = SplatLayer::Dirt;  // beaches, the docks' yards and bare patches
            }
            m_terrain.setLayer(cx, cz, layer);
        }
    }
}

// `height` may be null and is written just when the answer is true. Pavement is accepted before
// water and slope are looked at, which is what makes bridges and steep ramps drivable.
bool CityLayout::drivableAt(float x, float z, float* height, float maxSlopeDeg) const {
    const RoadNetwork::SurfaceHit hit = m_roads.surfaceAt({x, z});
    if (hit.surface != RoadNetwork::Surface::None) {
        if (height) *height = hit.height;
        return true;
    }
    // Both tests must hold: ground standing 0.3 m or more above the water level counts as land
    // even where the river or sea outline covers it.
    if (m_ground.isWater(x, z) && m_terrain.heightAt(x, z) < kWaterLevel + 0.3f) return false;
    if (m_terrain.slopeDegAt(x, z) > maxSlopeDeg) return false;
    if (height) *height = m_terrain.heightAt(x, z);
    return true;
}

// Needs indexBuildings to have run. A point beyond the world falls into a border cell, where the
// exact box test still decides.
bool CityLayout::insideBuilding(float x, float z, float margin) const {
    const int cx = std::clamp(static_cast<int>((x + kHalfWorld) / (kWorldSize / 64)), 0, 63);
    const int cz = std::clamp(static_cast<int>((z + kHalfWorld) / (kWorldSize / 64)), 0, 63);
    for (int i : m_buildingGrid[static_cast<std::size_t>(cz) * 64 + cx]) {
        const Building& b = buildings[static_cast<std::size_t>(i)];
        const float r = -b.yawDeg * 0.017453292f;
        const glm::vec2 d(x - b.centre.x, z - b.centre.y);
        // Turns the offset into the building's own axes: at yaw 90, an offset of (5, 0) becomes
        // (0, 5) and is held against halfSize.y.
        const float lx = d.x * std::cos(r) + d.y * std::sin(r), lz = -d.x * std::sin(r) + d.y * std::cos(r);
        if (std::fabs(lx) <= b.halfSize.x + margin && std::fabs(lz) <= b.halfSize.y + margin) return true;
    }
    return false;
}

// Fingerprint of the layout, sensitive to the order of elements as well as their values. Plates,
// water, boundary and far scenery are not mixed in, so a change to those alone leaves it the same.
std::uint64_t CityLayout::hash() const {
    std::uint64_t h = 1469598103934665603ull;
    for (float v : m_terrain.heights()) mixIn(h, v);
    for (std::uint8_t v : m_terrain.layers()) mixIn(h, v);
    for (const RoadEdge& e : m_roads.edges()) {
        for (const glm::vec3& p : e.centre) mixIn(h, p);
    }
    for (const Lane& l : m_roads.lanes()) {
        for (const glm::vec3& p : l.points) mixIn(h, p);
        for (int nx : l.next) mixIn(h, nx);
    }
    for (const Building& b : buildings) {
        mixIn(h, b.centre);
        mixIn(h, b.halfSize);
        mixIn(h, b.yawDeg);
        mixIn(h, b.baseY);
        mixIn(h, b.height);
        mixIn(h, b.colour);
        mixIn(h, b.style);
        mixIn(h, b.variant);
    }
    for (const Placement& p : props) {
        mixIn(h, p.kind);
        mixIn(h, p.position);
        mixIn(h, p.yawDeg);
        mixIn(h, p.scale);
        mixIn(h, p.group);
        mixIn(h, p.tag);
    }
    for (const MissionSpot& s : spots) {
        mixIn(h, s.ReSpawn);
        mixIn(h, s.SpawnStart);
    }
    for (const CourseDef& c : courses) {
        for (const TrackNodeDef& n : c.nodes) {
            mixIn(h, n.position);
            mixIn(h, n.yawDeg);
        }
        for (const Placement& p : c.markers) mixIn(h, p.position);
    }
    for (const BonusStar& s : stars) {
        mixIn(h, s.ID);
        mixIn(h, s.position);
    }
    return h;
}

// Unlike drivableAt this always gives a height, whatever the slope; over water with no paving
// above, it is the bed's.
float CityLayout::surfaceHeight(glm::vec2 p) const {
    const RoadNetwork::SurfaceHit hit = m_roads.surfaceAt(p);
    return hit.surface != RoadNetwork::Surface::None ? hit.height : m_terrain.heightAt(p.x, p.y);
}

}  // namespace content::city
