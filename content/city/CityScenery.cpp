/*
 * Fills a CityLayout whose ground, terrain and roads can already be queried: water volumes, world
 * edge, buildings, then props. CityScenery::build drives one Filler through its passes, which
 * append to the layout's lists, so a second run on the same layout would add everything again.
 * Buildings go down first and each tested one is checked against those before it; the index is
 * then built, and lamps, rails, props and trees follow. The passes share one random generator, so
 * adding, removing or reordering a draw changes the scenery drawn after it.
 */
#include "content/city/CityScenery.h"

#include "content/city/CityLayout.h"
#include "content/city/CityRandom.h"
#include "content/city/CityRoadPlan.h"
#include "content/city/CourseShapes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::city {
namespace {

// m the ground may fall beside a road before a rail keeps cars from sliding off the edge.
constexpr float kRailDrop = 0.75f;
// m from a course road's edge to the rails on its bends and to the first trees: room to run wide.
constexpr float kCourseRailSetBack = 6.0f;
// Kept above the rail set-back: on a bend the rail stands 6 m from the pavement and the nearest
// trunk 8 m, so no tree grows in front of a rail.
constexpr float kCourseTreeSetBack = 8.0f;

// Takes channels of 0 to 255 and scales them linearly with full alpha, so 196 becomes about 0.77.
glm::vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// The index ranges are written out where colours are picked: warehouses draw from entries 4 to 7,
// the other styles from 0 to 7. Shortening or reordering this array means changing those calls
// too.
const glm::vec4 kFacades[] = {rgb(196, 186, 170), rgb(170, 178, 188), rgb(214, 206, 190), rgb(150, 160, 172),
                              rgb(188, 150, 120), rgb(120, 132, 150), rgb(210, 196, 160), rgb(160, 170, 150)};
// Also colours the parked cars, which index it with k % 6, so it must keep at least six entries.
const glm::vec4 kHouses[] = {rgb(236, 226, 204), rgb(220, 180, 150), rgb(200, 210, 220), rgb(236, 214, 170),
                             rgb(190, 204, 180), rgb(226, 196, 196)};
// Picked with intRange(0, 5) for the stacks and k % 6 for the loose containers, so six entries are
// the minimum.
const glm::vec4 kContainers[] = {rgb(180, 50, 40), rgb(40, 90, 160), rgb(40, 130, 80), rgb(200, 150, 40),
                                 rgb(120, 120, 130), rgb(200, 90, 30)};

// A rectangle of candidate sites, bounds included, with `spacing` metres between them. build fills
// it by position, so the order of the fields matters.
struct Zone {
    float x0, x1, z0, z1;
    float spacing;
    BuildingStyle style;
};

// Keeps a reference to the layout, which must outlive it, and the one generator that its passes
// share. A pass sees what earlier passes added, through the layout's own lists.
class Filler {
public:
    // The seed is a constant mixed with kSeed, so each build replays the same sequence as long as
    // the draws and their order stay the same.
    Filler(CityLayout& city) : m_city(city), m_rng(CityLayout::kSeed ^ 0xB111D1u) {}

    // Footprint clear of roads, water, steep ground and the buildings placed so far.
    bool footprintFree(glm::vec2 c, glm::vec2 half, float clearance) {
        // Half the diagonal, the radius of a circle round the footprint, so the road test holds
        // whichever way the box lies to the road. A half size of 10 x 10 gives 14.1 m; with a
        // clearance of 3 the centre must be 17.1 m from paving.
        const float r = glm::length(half);
        if (m_city.roads().distanceToPaving(c, r + clearance + 1.0f) < r + clearance) return false;
        // Water is sampled at the four corners and, below, at the centre; slope is judged at the
        // centre alone.
        for (float sx : {-1.0f, 1.0f}) {
            for (float sz : {-1.0f, 1.0f}) {
                const glm::vec2 p = c + glm::vec2(sx * half.x, sz * half.y);
                if (m_city.ground().isWater(p.x, p.y)) return false;
            }
        }
        if (m_city.ground().isWater(c.x, c.y) || m_city.terrain().slopeDegAt(c.x, c.y) > 14.0f) return false;
        // Axis-aligned boxes with a 3 m gap: a site is refused when it is too close in x and in z
        // at once. Two buildings of half size 10 clash if their centres are less than 23 m apart
        // on both axes.
        for (const Building& b : m_city.buildings) {
            if (std::fabs(b.centre.x - c.x) < b.halfSize.x + half.x + 3.0f &&
                std::fabs(b.centre.y - c.y) < b.halfSize.y + half.y + 3.0f && glm::length(b.centre - c) < 200.0f) {
                return false;
            }
        }
        return true;
    }

    // Takes the lowest ground under the centre and corners and goes 0.3 m deeper, so that on a
    // slope the downhill side does not show a gap under the wall.
    float baseUnder(glm::vec2 c, glm::vec2 half) const {
        float lo = m_city.terrain().heightAt(c.x, c.y);
        for (float sx : {-1.0f, 1.0f}) {
            for (float sz : {-1.0f, 1.0f}) lo = std::min(lo, m_city.terrain().heightAt(c.x + sx * half.x, c.y + sz * half.y));
        }
        return lo - 0.3f;
    }

    // Adds the building without any test; callers that need a clear site ask footprintFree first.
    // The variant is drawn here, so an accepted site uses one more random number than a refused
    // one.
    void place(glm::vec2 c, glm::vec2 half, float height, glm::vec4 colour, BuildingStyle style) {
        Building b;
        b.centre = c;
        b.halfSize = half;
        b.baseY = baseUnder(c, half);
        // Adds the buried part back so the roof stands `height` above the ground at the centre.
        // With 10 m of ground there and 9 m at the lowest corner, baseY is 8.7 and a 12 m building
        // becomes 13.3 m tall, its roof at 22 m.
        b.height = height + (m_city.terrain().heightAt(c.x, c.y) - b.baseY);
        b.colour = colour;
        b.style = style;
        b.variant = m_rng.intRange(0, 3);
        m_city.buildings.push_back(b);
    }

    // Walks a regular grid, shifts each site at random, draws a size by style and keeps the sites
    // that are free. Zones may overlap built-up ground, since later ones fit round what stands
    // there.
    void zone(const Zone& z) {
        for (float x = z.x0; x <= z.x1; x += z.spacing) {
            for (float zz = z.z0; zz <= z.z1; zz += z.spacing) {
                // Each site moves by up to a fifth of the spacing per axis, so neighbours in a row
                // stay at least 0.6 of it apart: 25.2 m for a spacing of 42.
                const glm::vec2 c(x + m_rng.range(-0.2f, 0.2f) * z.spacing, zz + m_rng.range(-0.2f, 0.2f) * z.spacing);
                glm::vec2 half;
                float height;
                glm::vec4 colour;
                switch (z.style) {
                    case BuildingStyle::House:
                        half = {m_rng.range(4.5f, 7.0f), m_rng.range(4.5f, 6.5f)};
                        height = m_rng.range(5.5f, 9.0f);
                        colour = kHouses[m_rng.intRange(0, 5)];
                        break;
                    case BuildingStyle::Warehouse:
                        half = {m_rng.range(10.0f, 16.0f), m_rng.range(8.0f, 12.0f)};
                        height = m_rng.range(8.0f, 13.0f);
                        colour = kFacades[m_rng.intRange(4, 7)];
                        break;
                    case BuildingStyle::Shop:
                        half = {m_rng.range(6.0f, 10.0f), m_rng.range(6.0f, 10.0f)};
                        height = m_rng.range(8.0f, 16.0f);
                        colour = kFacades[m_rng.intRange(0, 7)];
                        break;
                    // Offices, and any style without a case of its own, take these sizes.
                    default:
                        half = {m_rng.range(8.0f, 14.0f), m_rng.range(8.0f, 14.0f)};
                        height = m_rng.range(12.0f, 28.0f);
                        colour = kFacades[m_rng.intRange(0, 7)];
                        break;
                }
                // The block between grid lines -250 and -50 in x and -50 and 150 in z, widened by
                // 12 m on each side. The same block is left out in downtown, so both must change
                // together.
                if (c.x > -262.0f && c.x < -38.0f && c.y > -62.0f && c.y < 162.0f) continue;  // the park
                if (!footprintFree(c, half, z.style == BuildingStyle::House ? 4.0f : 3.0f)) continue;
                place(c, half, height, colour, z.style);
            }
        }
    }

    // Downtown: each block between the grid lines filled with 2 x 2 lots of towers and offices,
    // taller towards the centre; one block is the park.
    void downtown() {
        // Five lines by four give 4 x 3 blocks. Each is cut into lots a third of its width and
        // depth.
        for (int i = 0; i + 1 < 5; ++i) {
            for (int k = 0; k + 1 < 4; ++k) {
                if (i == 1 && k == 1) continue;  // the park
                // The inset is measured from the road's centre line. An avenue takes 9 m of half
                // width and 4 m of sidewalk, which leaves 4 m; a street takes 6 + 3 and leaves 8
                // m.
                const float x0 = CityRoadPlan::kGridX[i] + 17.0f, x1 = CityRoadPlan::kGridX[i + 1] - 17.0f;
                const float z0 = CityRoadPlan::kGridZ[k] + 17.0f, z1 = CityRoadPlan::kGridZ[k + 1] - 17.0f;
                // Grid lines lie 200 m apart, so a lot is (200 - 34) / 3, about 55.3 m, on each
                // side.
                const float lw = (x1 - x0) / 3.0f, ld = (z1 - z0) / 3.0f;
                for (int a = 0; a < 3; ++a) {
                    for (int b = 0; b < 3; ++b) {
                        // The random draw comes last in the test, so just the middle lot of a
                        // block uses one.
                        if (a == 1 && b == 1 && m_rng.chance(0.5f)) continue;  // a courtyard
                        const glm::vec2 c(x0 + lw * (a + 0.5f), z0 + ld * (b + 0.5f));
                        const glm::vec2 half(lw * 0.5f - m_rng.range(2.0f, 6.0f), ld * 0.5f - m_rng.range(2.0f, 6.0f));
                        // Falls in a straight line from 1 at (-50, 50) to 0 at 420 m and beyond.
                        // At 210 m it is 0.5, which adds 5 to 35 m to the base height drawn below.
                        const float centre = 1.0f - std::min(1.0f, glm::length(c - glm::vec2(-50.0f, 50.0f)) / 420.0f);
                        const float height = m_rng.range(14.0f, 30.0f) + centre * m_rng.range(10.0f, 70.0f);
                        if (!footprintFree(c, half, 2.0f)) continue;
                        // The base height ends at 30 m, so passing 45 needs a centre factor above
                        // 15 / 70, about 0.21. Lots more than 330 m from the middle therefore come
                        // out as offices.
                        place(c, half, height, kFacades[m_rng.intRange(0, 7)],
                              height > 45.0f ? BuildingStyle::Tower : BuildingStyle::Office);
                    }
                }
            }
        }
    }

    // Two boxes that meet 15 m south of the square's centre: a body 42 m long and a 42 m tower.
    // They are placed without a site test, and before the zones, so the shops round the square are
    // checked against them.
    void church() {
        const glm::vec2 c = CityRoadPlan::kChurchSquare;
        place(c + glm::vec2(0.0f, 6.0f), {11.0f, 21.0f}, 17.0f, rgb(214, 204, 180), BuildingStyle::Church);
        place(c + glm::vec2(0.0f, -20.0f), {5.0f, 5.0f}, 42.0f, rgb(204, 194, 170), BuildingStyle::Church);
    }

    // Within `margin` of the pavement of a course that runs on a road of its own.
    bool nearCourseRoad(glm::vec2 p, float margin) const {
        // Coarse test first, exact test second: a point outside a course's bounding box, grown by
        // `reach`, skips the walk along its segments. This matters because each tree that passes
        // the other tests comes through here.
        for (const CourseShapes::Shape& sh : CourseShapes::all()) {
            // Courses on a paved area have no road to keep clear. The empty check must come before
            // front(), which is undefined on an empty line.
            if (sh.onArea || sh.line.empty()) continue;
            const float reach = sh.road.width * 0.5f + sh.road.sidewalk + margin;
            glm::vec2 lo = sh.line.front(), hi = sh.line.front();
            for (const glm::vec2& q : sh.line) {
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
            if (p.x < lo.x - reach || p.y < lo.y - reach || p.x > hi.x + reach || p.y > hi.y + reach) continue;
            for (std::size_t i = 1; i < sh.line.size(); ++i) {
                if (PathShape::distanceToSegment(p, sh.line[i - 1], sh.line[i]) < reach) return true;
            }
        }
        return false;
    }

    // Drops the tree without notice if the spot is taken, so callers can scatter points freely and
    // get fewer trees than they ask for. The yaw is drawn after the tests, so a refused tree does
    // not use that number.
    void tree(glm::vec2 p, PropKind kind, float scale, const std::string& group = "") {
        if (m_city.ground().isWater(p.x, p.y)) return;
        if (m_city.roads().distanceToPaving(p, 5.0f) < 4.0f) return;
        // Depends on the buildings being final, which is why build runs the tree pass after
        // indexBuildings.
        if (m_city.insideBuilding(p.x, p.y, 2.0f)) return;
        if (nearCourseRoad(p, kCourseTreeSetBack)) return;
        Placement t;
        t.kind = kind;
        t.position = {p.x, m_city.terrain().heightAt(p.x, p.y), p.y};
        t.yawDeg = m_rng.range(0.0f, 360.0f);
        t.scale = scale;
        t.colour = kind == PropKind::Pine ? glm::vec4(0.16f, 0.34f, 0.18f, 1) : glm::vec4(0.28f, 0.5f, 0.22f, 1);
        t.group = group;
        m_city.props.push_back(t);
    }

    void forestAndParks() {
        // Forest: a 13 m grid with 72 % of its points used and each shifted by up to 5 m, which
        // hides the rows. Six in ten trees are pines.
        for (float x = 200.0f; x <= 1150.0f; x += 13.0f) {
            for (float z = 880.0f; z <= 1480.0f; z += 13.0f) {
                if (!m_rng.chance(0.72f)) continue;
                tree({x + m_rng.range(-5.0f, 5.0f), z + m_rng.range(-5.0f, 5.0f)}, m_rng.chance(0.6f) ? PropKind::Pine : PropKind::Tree,
                     m_rng.range(0.8f, 1.4f));
            }
        }
        for (float x = -1450.0f; x <= -720.0f; x += 22.0f) {  // pines on the mountain
            for (float z = 860.0f; z <= 1480.0f; z += 22.0f) {
                // The height limit is read at the grid point, before the shift, so a pine can end
                // up slightly above 105 m. Points over the limit use no random number.
                if (m_city.terrain().heightAt(x, z) > 105.0f || !m_rng.chance(0.55f)) continue;
                tree({x + m_rng.range(-8.0f, 8.0f), z + m_rng.range(-8.0f, 8.0f)}, PropKind::Pine, m_rng.range(0.9f, 1.5f));
            }
        }
        for (float x = -235.0f; x <= -65.0f; x += 16.0f) {  // downtown park
            for (float z = -35.0f; z <= 135.0f; z += 16.0f) {
                // Leaves a cross through the middle of the park at (-150, 50). In x the column at
                // -155 drops out; the nearest one left is at -139, 11 m from the path's line, or 8
                // m after the largest shift.
                if (std::fabs(x + 150.0f) < 8.0f || std::fabs(z - 50.0f) < 8.0f) continue;  // its paths
                tree({x + m_rng.range(-3.0f, 3.0f), z + m_rng.range(-3.0f, 3.0f)}, PropKind::Tree, m_rng.range(0.8f, 1.2f));
            }
        }
        // 900 tries over the whole land, not 900 trees. Inside the ring road's surroundings 85 %
        // of them are thrown away, and near home each tree is a broadleaf one.
        for (int k = 0; k < 900; ++k) {  // countryside and gardens
            const glm::vec2 p(m_rng.range(-1550.0f, 1100.0f), m_rng.range(-1550.0f, 1550.0f));
            const bool home = glm::length(p - CityGround::kHomeCentre) < 330.0f;
            const bool inner = p.x > -720.0f && p.x < 620.0f && p.y > -520.0f && p.y < 820.0f;
            if (inner && !m_rng.chance(0.15f)) continue;
            tree(p, home || m_rng.chance(0.5f) ? PropKind::Tree : PropKind::Pine, m_rng.range(0.8f, 1.3f));
        }
    }

    // Handles one road at a time: lamps in pairs along its length, then rails at every second
    // point, then a pass that closes the gaps the rails left.
    void alongRoads() {
        for (const RoadEdge& e : m_city.roads().edges()) {
            // Dock and mountain roads get no lamps, but still go through the rail passes.
            const bool lit = e.kind == RoadKind::Avenue || e.kind == RoadKind::Highway || e.kind == RoadKind::Street;
            const float hw = e.width * 0.5f + e.sidewalk;
            const std::vector<float> st = PathShape::stations(e.centre);
            // Roads under 10 m are skipped altogether, rails included. Those up to 20 m get rails
            // but no lamps, because lamps keep 10 m from each end.
            if (st.empty() || st.back() < 10.0f) continue;
            const float spacing = e.kind == RoadKind::Avenue ? 36.0f : 48.0f;
            // On the courses' roads a car slides wide: lights stand back behind the barriers.
            bool course = false;
            // Matched by name alone, so another road that carries the same name as a course's road
            // gets the wide set-backs too.
            for (const CourseShapes::Shape& sh : CourseShapes::all()) course = course || sh.road.name == e.name;
            // A 12 m road without sidewalk has hw = 6: its lamps stand 14 m from the centre line
            // on a course, 2 m behind the bend rails, and 7.2 m elsewhere.
            const float lightOffset = course ? hw + kCourseRailSetBack + 2.0f : hw + 1.2f;
            // At the speedway's pace a car cutting a sweeper runs far into its infield: its lamps
            // stand on the outside of the bends only.
            const bool outsideOnly = course && e.kind == RoadKind::Highway;
            for (float s = 10.0f; lit && s < st.back() - 10.0f; s += spacing) {
                glm::vec2 dir;
                const glm::vec3 p = PathShape::pointAt(e.centre, st, s, &dir);
                // A quarter turn to the right of travel: heading along +z gives +x. The rails
                // below use the same rule, so side = 1 is the right-hand side in both.
                const glm::vec2 right(dir.y, -dir.x);
                float sign = 1.0f;
                // The huge default radius makes the bend test below fail, so other roads keep
                // their lamps on both sides.
                const float r = outsideOnly ? PathShape::bendRadius(e.centre, st, s, &sign) : 1e9f;
                for (float side : {1.0f, -1.0f}) {
                    // A positive sign drops the left lamp and a negative one the right. At a
                    // radius of 400 m or more the road counts as straight and keeps both.
                    if (r < 400.0f && (side > 0.0f) == (sign < 0.0f)) continue;  // bending left: the inside is the left
                    const glm::vec2 q = glm::vec2(p.x, p.z) + right * side * lightOffset;
                    // The road's own lamps stand 1.2 m or more out and pass; this removes those
                    // that would land on or beside another road at a junction.
                    if (m_city.roads().distanceToPaving(q, 2.0f) < 0.8f || m_city.ground().isWater(q.x, q.y)) continue;
                    Placement l;
                    l.kind = PropKind::StreetLight;
                    l.position = {q.x, p.y, q.y};
                    // Faces back across the road from whichever side the lamp stands on.
                    l.yawDeg = PathShape::yawOf(-right * side);
                    l.colour = glm::vec4(0.3f, 0.3f, 0.32f, 1.0f);
                    m_city.props.push_back(l);
                }
            }
            // Guard rails on the mountain road's bends, along every bridge deck, and wherever
            // the ground falls away beside the road (the banks at a bridge's ends, ramps).
            for (std::size_t k = 1; k + 1 < e.centre.size(); k += 2) {
                const glm::vec2 a(e.centre[k - 1].x, e.centre[k - 1].z), b(e.centre[k].x, e.centre[k].z),
                    c(e.centre[k + 1].x, e.centre[k + 1].z);
                // Neighbouring centre points must differ, since normalizing a zero vector gives
                // NaN.
                const glm::vec2 d0 = glm::normalize(b - a), d1 = glm::normalize(c - b);
                const float turn = PathShape::cross(d0, d1);  // > 0 turning left
                const glm::vec2 right(d0.y, -d0.x);
                // The largest fall from the road's height to the ground at three distances past
                // the pavement. Probes that land on other paving are left out, so a junction does
                // not count as a drop; if all three do, the result is 0.
                auto dropBeside = [&](float side) {
                    float drop = 0.0f;
                    for (float beyond : {0.3f, 2.0f, 4.0f}) {
                        const glm::vec2 q = b + right * side * (hw + beyond);
                        if (m_city.roads().surfaceAt(q).surface != RoadNetwork::Surface::None) continue;
                        drop = std::max(drop, e.centre[k].y - m_city.terrain().heightAt(q.x, q.y));
                    }
                    return drop;
                };
                const bool deck = e.overWater[k] != 0;
                // `turn` is the sine of the angle between the two pieces, so 0.05 is a change of
                // direction of about 3 degrees.
                const bool bend = e.kind == RoadKind::Mountain && std::fabs(turn) > 0.05f;
                const bool dropL = !deck && dropBeside(-1.0f) > kRailDrop, dropR = !deck && dropBeside(1.0f) > kRailDrop;
                if (!deck && !bend && !dropL && !dropR) continue;
                for (float side : {1.0f, -1.0f}) {
                    // A deck gets rails on both sides, a drop on its own side, and a plain bend on
                    // its outer side: for a left turn (turn > 0) that is the right.
                    const bool drop = side > 0.0f ? dropR : dropL;
                    const bool bridge = deck || drop;                         // a rail at the pavement's edge
                    if (!bridge && (turn > 0.0f) != (side > 0.0f)) continue;  // outer side only
                    if (!bridge && !bend) continue;
                    // On a course the rail leaves a verge to run wide on before it.
                    const glm::vec2 q = b + right * side * (hw + (course && !bridge ? kCourseRailSetBack : 0.8f));
                    // Keeps rails from closing the mouth of a joining road. Decks are exempt, so a
                    // bridge keeps its rails even close to other paving.
                    if (!deck && m_city.roads().distanceToPaving(q, 2.0f) < 0.5f) continue;
                    addGuardRail(q, e.centre[k].y, PathShape::yawOf(d0));
                }
            }
            // Must follow the loop above, because it looks for the rails already in props.
            railWhereTheGroundFalls(e, hw);
        }
    }

    // The rails above stand at every other point, judged from there: where the ground still falls
    // away from the pavement's edge with no rail near, a car sliding off would drop under the
    // hovering road's edge, so one more rail stands there.
    void railWhereTheGroundFalls(const RoadEdge& e, float hw) {
        // Measures flat distance to every rail so far, those of other roads and those this pass
        // has just added included. That keeps the new rails about 9 m apart instead of one at each
        // point.
        auto railNear = [&](glm::vec2 q) {
            for (const Placement& p : m_city.props) {
                if (p.kind == PropKind::GuardRail && glm::length(glm::vec2(p.position.x, p.position.z) - q) < 9.0f) return true;
            }
            return false;
        };
        // Starts at the first point, which the pass above leaves out, and stops before the last,
        // since the direction comes from the next point.
        for (std::size_t k = 0; k + 1 < e.centre.size(); ++k) {
            if (e.overWater[k]) continue;
            const glm::vec2 a(e.centre[k].x, e.centre[k].z), b(e.centre[k + 1].x, e.centre[k + 1].z);
            const glm::vec2 d = glm::normalize(b - a), right(d.y, -d.x);
            for (float side : {1.0f, -1.0f}) {
                float drop = 0.0f;
                for (float beyond : {0.3f, 2.0f}) {
                    const glm::vec2 q = a + right * side * (hw + beyond);
                    // Water beside the road is not counted as a drop here, unlike in the pass
                    // above.
                    if (m_city.roads().surfaceAt(q).surface != RoadNetwork::Surface::None || m_city.ground().isWater(q.x, q.y)) continue;
                    drop = std::max(drop, e.centre[k].y - m_city.terrain().heightAt(q.x, q.y));
                }
                // Measured from the pavement's edge: a rail 0.8 m out and 8 m further along is
                // 8.04 m away, so it counts as near and no second one is added.
                if (drop < kRailDrop || railNear(a + right * side * hw)) continue;
                addGuardRail(a + right * side * (hw + 0.8f), e.centre[k].y, PathShape::yawOf(d));
            }
        }
    }

    // A length of steel rail a sliding car may touch without failing its drift.
    void addGuardRail(glm::vec2 at, float height, float yawDeg) {
        Placement r;
        r.kind = PropKind::GuardRail;
        // Uses the road's height, not the ground's, so the rail stays level with the cars where
        // the bank falls away.
        r.position = {at.x, height, at.y};
        r.yawDeg = yawDeg;
        r.scale = 8.2f;
        r.tag = "DriftOK";
        r.colour = glm::vec4(0.75f, 0.76f, 0.78f, 1.0f);
        m_city.props.push_back(r);
    }

    // Everything here stands at the quay height, the same value CityRoadPlan gives the apron. The
    // stacks stay off the course, while the loose containers are put on it on purpose.
    void docks() {
        const CourseShapes::Shape& course = CourseShapes::forSpot(1);
        auto nearCourse = [&](glm::vec2 p, float d) {
            for (std::size_t i = 1; i < course.line.size(); ++i) {
                if (PathShape::distanceToSegment(p, course.line[i - 1], course.line[i]) < d) return true;
            }
            return false;
        };
        const float h = CityGround::kQuayHeight;
        // Container stacks in rows across the apron, clear of the course and the road in.
        for (float x = CityRoadPlan::kApronX0 + 18.0f; x < CityRoadPlan::kApronX1 - 40.0f; x += 16.0f) {
            for (float z = CityRoadPlan::kApronZ0 + 20.0f; z < CityRoadPlan::kApronZ1 - 15.0f; z += 7.0f) {
                const glm::vec2 p(x, z);
                // Leaves a lane 40 m wide for the dock road, which enters at z = -50, and 32 m on
                // either side of the course's line. The chance comes last, so just the spots that
                // are otherwise free draw a number.
                if (std::fabs(z + 50.0f) < 20.0f || nearCourse(p, 32.0f) || m_rng.chance(0.35f)) continue;
                // One stack of 1 to 3 containers; scale is the number of levels.
                Placement c;
                c.kind = PropKind::Container;
                c.position = {x, h, z};
                c.yawDeg = 90.0f;
                c.scale = static_cast<float>(m_rng.intRange(1, 3));
                c.colour = kContainers[m_rng.intRange(0, 5)];
                m_city.props.push_back(c);
            }
        }
        // Loose containers and crates on the course's line in free ride; hidden during its missions.
        for (int k = 0; k < 6; ++k) {
            // Spreads the six along the course at points 20, 47, 74 and so on up to 155. The
            // modulo wraps the index on a shorter line; the line must not be empty.
            const glm::vec2 p = course.line[static_cast<std::size_t>(k * 27 + 20) % course.line.size()];
            Placement c;
            c.kind = PropKind::Container;
            c.position = {p.x, h, p.y};
            c.yawDeg = m_rng.range(0.0f, 180.0f);
            c.colour = kContainers[k % 6];
            c.scale = 1.0f;
            c.group = "M1_LooseContainers";
            c.tag = "RigidKine";
            m_city.props.push_back(c);
        }
        // Six cranes, from z = -675 to 125, in a row 12 m in from the quay's edge.
        for (float z = CityRoadPlan::kApronZ0 + 60.0f; z < CityRoadPlan::kApronZ1; z += 160.0f) {
            Placement cr;
            cr.kind = PropKind::Crane;
            cr.position = {CityRoadPlan::kApronX1 - 12.0f, h, z};
            cr.yawDeg = 90.0f;
            cr.colour = glm::vec4(0.85f, 0.55f, 0.1f, 1.0f);
            m_city.props.push_back(cr);
        }
        for (float z = CityRoadPlan::kApronZ0 + 4.0f; z < CityRoadPlan::kApronZ1; z += 12.0f) {
            Placement b;
            b.kind = PropKind::Bollard;
            b.position = {CityRoadPlan::kApronX1 - 1.0f, h, z};
            b.colour = glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
            m_city.props.push_back(b);
        }
    }

    void carParkAndSquare() {
        const float h = CityGround::kCityHeight;
        // Fence round the car park except at its gate.
        const float x0 = CityRoadPlan::kCarParkX0 - 1.5f, x1 = CityRoadPlan::kCarParkX1 + 1.5f;
        const float z0 = CityRoadPlan::kCarParkZ0 - 1.5f, z1 = CityRoadPlan::kCarParkZ1 + 1.5f;
        // Sets 6 m panels from a to b, each placed by its middle, so the last may reach past the
        // corner. The 0.1 m slack keeps rounding from adding a panel when the length is a multiple
        // of 6.
        auto fence = [&](glm::vec2 a, glm::vec2 b) {
            const float len = glm::length(b - a);
            for (float s = 0.0f; s + 0.1f < len; s += 6.0f) {
                const glm::vec2 p = a + (b - a) * ((s + 3.0f) / len);
                // The gate matches the end of the car park's lane at x = 350. Panels on the north
                // side centred at 360.5, 354.5, 348.5, 342.5 and 336.5 are left out, an opening of
                // 30 m. The z test keeps the south side whole.
                if (std::fabs(p.x - 350.0f) < 14.0f && std::fabs(p.y - z1) < 1.0f) continue;
                Placement f;
                f.kind = PropKind::Fence;
                f.position = {p.x, h, p.y};
                f.yawDeg = PathShape::yawOf((b - a) / len);
                f.scale = 6.0f;
                f.colour = glm::vec4(0.35f, 0.4f, 0.35f, 1.0f);
                m_city.props.push_back(f);
            }
        };
        fence({x0, z0}, {x1, z0});
        fence({x1, z0}, {x1, z1});
        fence({x1, z1}, {x0, z1});
        fence({x0, z1}, {x0, z0});
        // Islands in the middle of the figure of eight's two circles, with a lamp each.
        for (float x : {335.0f, 425.0f}) {
            Placement p;
            p.kind = PropKind::Planter;
            p.position = {x, h, -375.0f};
            p.scale = 1.0f;
            p.colour = glm::vec4(0.5f, 0.5f, 0.48f, 1.0f);
            m_city.props.push_back(p);
            Placement l;
            l.kind = PropKind::StreetLight;
            // Raised by 0.4 m because it stands on the planter, not on the ground.
            l.position = {x, h + 0.4f, -375.0f};
            m_city.props.push_back(l);
        }
        const CourseShapes::Shape& course = CourseShapes::forSpot(4);
        for (int k = 0; k < 8; ++k) {  // parked cars on the bays the course sweeps through
            // Points 13, 39, 65 and so on, wrapped to the line's length. Moving the course moves
            // these cars with it.
            const glm::vec2 p = course.line[static_cast<std::size_t>(k * 26 + 13) % course.line.size()];
            Placement c;
            c.kind = PropKind::ParkedCar;
            c.position = {p.x, h, p.y};
            c.yawDeg = (k % 2) ? 0.0f : 90.0f;
            c.colour = kHouses[k % 6] * 0.8f;
            c.group = "M4_ParkedCars";
            c.tag = "RigidKine";
            m_city.props.push_back(c);
        }
        const glm::vec2 sq = CityRoadPlan::kChurchSquare, hs = CityRoadPlan::kChurchSquareHalf;
        // One height serves the whole square, as its paved area is laid flat at a single height
        // taken at the same centre.
        const float sh = m_city.terrain().heightAt(sq.x, sq.y) + 0.15f;
        for (int k = 0; k < 10; ++k) {
            Placement b;
            b.kind = PropKind::Bench;
            // Benches run up the west side from z = 12 to 120, the stalls below up the east side
            // from z = 18 to 118. The square spans z = 0 to 140, so both rows fit inside.
            b.position = {sq.x - hs.x + 8.0f, sh, sq.y - hs.y + 12.0f + 12.0f * k};
            b.yawDeg = 90.0f;
            b.colour = glm::vec4(0.45f, 0.3f, 0.2f, 1.0f);
            m_city.props.push_back(b);
        }
        for (int k = 0; k < 6; ++k) {
            Placement m;
            m.kind = PropKind::MarketStall;
            m.position = {sq.x + hs.x - 8.0f, sh, sq.y - hs.y + 18.0f + 20.0f * k};
            m.yawDeg = -90.0f;
            m.colour = k % 2 ? glm::vec4(0.8f, 0.2f, 0.2f, 1) : glm::vec4(0.95f, 0.9f, 0.8f, 1);
            m.group = "M5_MarketStalls";
            m_city.props.push_back(m);
        }
    }

    // Describes each body twice: boxes that define where the water is, and outlines for its
    // surface. The boxes are centred 7.5 m below the water level with a half height of 7.5, so
    // their tops lie exactly at that level.
    void water() {
        WaterBody sea;
        sea.name = "Harbour";
        std::vector<glm::vec2> coast;
        for (float z = -kHalfWorld; z < kHalfWorld; z += 100.0f) {
            float shore = 1e9f;
            // Takes the westernmost shore of each 100 m strip, sampled every 10 m, so the box
            // reaches into every bay. Where the shore bulges east, the box runs on beneath the
            // land.
            for (float s = z; s <= z + 100.0f; s += 10.0f) shore = std::min(shore, CityGround::shoreX(s));
            const float x0 = shore + 1.0f, x1 = kHalfWorld + 60.0f;
            sea.volumes.push_back({{(x0 + x1) * 0.5f, kWaterLevel - 7.5f, z + 50.0f}, {(x1 - x0) * 0.5f, 7.5f, 50.0f}, 0.0f});
        }
        // Follows the shore from south to north, then closes the outline with two corners far out
        // to the east.
        for (float z = -kHalfWorld; z <= kHalfWorld; z += 25.0f) coast.push_back({CityGround::shoreX(z), z});
        coast.push_back({kHalfWorld + 300.0f, kHalfWorld});
        coast.push_back({kHalfWorld + 300.0f, -kHalfWorld});
        sea.surface.push_back(coast);
        // Nothing crosses the open sea; its exception zone lies out where no car goes.
        sea.exceptions.push_back({{kHalfWorld + 40.0f, -20.0f, kHalfWorld - 40.0f}, {5.0f, 5.0f, 5.0f}, 0.0f});
        // push_back stores a copy, so the body must be complete by this point.
        m_city.water.push_back(sea);

        WaterBody river;
        river.name = "River";
        const std::vector<glm::vec2>& rl = m_city.ground().river();
        const float hw = CityGround::kRiverHalfWidth;
        for (std::size_t i = 1; i < rl.size(); ++i) {
            const glm::vec2 a = rl[i - 1], b = rl[i], mid = (a + b) * 0.5f;
            const glm::vec2 d = glm::normalize(b - a);
            // Each box is 2 m longer at both ends than its piece of river, so that neighbours
            // overlap and leave no gap at a bend.
            river.volumes.push_back({{mid.x, kWaterLevel - 7.5f, mid.y}, {hw, 7.5f, glm::length(b - a) * 0.5f + 2.0f}, PathShape::yawOf(d)});
            const glm::vec2 n(d.y, -d.x);
            // Drawn 4 m wider than the volume on each side, so the visible water runs in under the
            // banks.
            river.surface.push_back({a - n * (hw + 4.0f), b - n * (hw + 4.0f), b + n * (hw + 4.0f), a + n * (hw + 4.0f)});
        }
        const glm::vec2 lc = CityGround::kLakeCentre;
        const float lr = CityGround::kLakeRadius;
        // Six turned boxes, 30 degrees apart, stand in for the round lake. Their corners lie at
        // sqrt(0.86² + 0.5²), about 0.995 of the radius, so none sticks out of the circle.
        for (float yaw : {0.0f, 30.0f, 60.0f}) {
            river.volumes.push_back({{lc.x, kWaterLevel - 7.5f, lc.y}, {lr * 0.86f, 7.5f, lr * 0.5f}, yaw});
            river.volumes.push_back({{lc.x, kWaterLevel - 7.5f, lc.y}, {lr * 0.5f, 7.5f, lr * 0.86f}, yaw});
        }
        std::vector<glm::vec2> lake;
        for (int k = 0; k < 24; ++k) {
            const float a = 6.2831853f * k / 24.0f;
            lake.push_back(lc + glm::vec2(std::cos(a), std::sin(a)) * (lr + 4.0f));
        }
        river.surface.push_back(lake);
        // Every bridge deck is an exception zone: a car on the deck is not in the river.
        for (const RoadEdge& e : m_city.roads().edges()) {
            for (std::size_t k = 0; k + 1 < e.centre.size(); ++k) {
                // One wet end is enough, so the zone also covers the step from the bank onto the
                // deck. Relies on overWater, so the roads must be finalized before this runs.
                if (!e.overWater[k] && !e.overWater[k + 1]) continue;
                const glm::vec3 a = e.centre[k], b = e.centre[k + 1];
                const glm::vec2 d(b.x - a.x, b.z - a.z);
                river.exceptions.push_back({{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f},
                                            {e.width * 0.5f + e.sidewalk + 1.0f, 4.0f, glm::length(d) * 0.5f + 1.0f},
                                            PathShape::yawOf(glm::normalize(d))});
            }
        }
        m_city.water.push_back(river);
    }

    // Four boxes 60 m deep, starting 1610 m from the origin and reaching from 50 m below zero to
    // 350 m above it. The pair after each box is its direction in x and z, which points back
    // inwards.
    void edges() {
        const float inner = 1610.0f, depth = 60.0f, force = 25.0f;
        const float c = inner + depth * 0.5f, span = kHalfWorld + depth;
        m_city.boundary.push_back({{{c, 150.0f, 0.0f}, {depth * 0.5f, 200.0f, span}, 0.0f}, -1.0f, 0.0f, force});
        m_city.boundary.push_back({{{-c, 150.0f, 0.0f}, {depth * 0.5f, 200.0f, span}, 0.0f}, 1.0f, 0.0f, force});
        m_city.boundary.push_back({{{0.0f, 150.0f, c}, {span, 200.0f, depth * 0.5f}, 0.0f}, 0.0f, -1.0f, force});
        m_city.boundary.push_back({{{0.0f, 150.0f, -c}, {span, 200.0f, depth * 0.5f}, 0.0f}, 0.0f, 1.0f, force});
        // Mountains round the world, low islands out at sea.
        for (int k = 0; k < 28; ++k) {
            // Bearings are about 12.9 degrees apart and shift by less than 3, so neighbours cannot
            // swap places. The angle starts at +z and turns towards +x.
            const float a = 6.2831853f * k / 28.0f + m_rng.range(-0.05f, 0.05f);
            const glm::vec2 d(std::sin(a), std::cos(a));
            // True for bearings from about 33 to 147 degrees, the side where the harbour lies.
            const bool seaSide = d.x > 0.55f;
            FarScenery f;
            f.kind = seaSide ? FarKind::Island : FarKind::Mountain;
            const float r = seaSide ? m_rng.range(2300.0f, 2800.0f) : m_rng.range(2050.0f, 2350.0f);
            f.position = {d.x * r, seaSide ? -5.0f : 0.0f, d.y * r};
            f.scale = seaSide ? glm::vec3(m_rng.range(150.0f, 260.0f), m_rng.range(30.0f, 70.0f), m_rng.range(150.0f, 260.0f))
                              : glm::vec3(m_rng.range(300.0f, 450.0f), m_rng.range(220.0f, 420.0f), m_rng.range(300.0f, 450.0f));
            f.yawDeg = m_rng.range(0.0f, 360.0f);
            m_city.farScenery.push_back(f);
        }
    }

private:
    CityLayout& m_city;
    CityRandom m_rng;
};

}  // namespace

// The order carries meaning: the church and downtown take their ground before the zones fill what
// is left, and the lamps, rails and trees come after the last building. Even passes that do not
// look at each other share the random sequence, so swapping them changes the city.
void CityScenery::build(CityLayout& city) {
    Filler f(city);
    f.water();
    f.edges();
    f.church();
    f.downtown();
    // Covers nearly all the land inside the ring road, downtown included; the site test leaves
    // offices just in the gaps.
    f.zone({-690.0f, 590.0f, -490.0f, 790.0f, 42.0f, BuildingStyle::Office});
    f.zone({-1060.0f, -720.0f, -160.0f, 300.0f, 30.0f, BuildingStyle::Shop});
    f.zone(Zone{CityGround::kHomeCentre.x - 320.0f, CityGround::kHomeCentre.x + 320.0f, CityGround::kHomeCentre.y - 320.0f,
                CityGround::kHomeCentre.y + 320.0f, 26.0f, BuildingStyle::House});
    // The strip between the ring road's east side at x = 600 and the dock apron at 770.
    f.zone({610.0f, 755.0f, -490.0f, 130.0f, 40.0f, BuildingStyle::Warehouse});
    // Call it after the last change to city.buildings and before the tree pass, which asks
    // insideBuilding.
    city.indexBuildings();
    f.docks();
    f.carParkAndSquare();
    f.alongRoads();
    f.forestAndParks();
}

}  // namespace content::city
