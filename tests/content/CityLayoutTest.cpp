// The city as data: where the car can be put, the courses' nodes, the terrain under the roads,
// buildings against roads, water and its bridge exceptions, the boundary and determinism.
#include "content/city/CityLayout.h"
#include "content/city/CityMeshes.h"
#include "content/city/CourseBuilder.h"
#include "content/city/CourseShapes.h"
#include "content/city/PathShape.h"
#include "content/world/CoursePaint.h"
#include "game/core/SettingsKeys.h"
#include "game/world/ManageLimit.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace content::city {
namespace {

// Vertical rays against the road collider mesh, bucketed on a 20 m grid.
class ColliderProbe {
public:
    explicit ColliderProbe(const MeshData& mesh) : m_mesh(mesh), m_grid(kSide * kSide) {
        for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (int k = 0; k < 3; ++k) {
                lo = glm::min(lo, mesh.positions[mesh.indices[t * 3 + k]]);
                hi = glm::max(hi, mesh.positions[mesh.indices[t * 3 + k]]);
            }
            for (int z = cell(lo.z); z <= cell(hi.z); ++z) {
                for (int x = cell(lo.x); x <= cell(hi.x); ++x) m_grid[z * kSide + x].push_back(t);
            }
        }
    }
    // Highest collider surface under (x, z) between yLo and yHi.
    bool hit(float x, float z, float yLo, float yHi, float* y = nullptr) const {
        bool found = false;
        float best = yLo;
        for (std::size_t t : m_grid[cell(z) * kSide + cell(x)]) {
            const glm::vec3 a = m_mesh.positions[m_mesh.indices[t * 3]], b = m_mesh.positions[m_mesh.indices[t * 3 + 1]],
                            c = m_mesh.positions[m_mesh.indices[t * 3 + 2]];
            const float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (std::fabs(d) < 1e-9f) continue;
            const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
            const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
            if (u < -1e-4f || v < -1e-4f || u + v > 1.0001f) continue;
            const float h = a.y + u * (b.y - a.y) + v * (c.y - a.y);
            if (h >= best && h <= yHi) {
                best = h;
                found = true;
            }
        }
        if (found && y) *y = best;
        return found;
    }

private:
    static constexpr int kSide = 171;
    static int cell(float v) { return std::clamp(static_cast<int>((v + kHalfWorld) / 20.0f), 0, kSide - 1); }
    const MeshData& m_mesh;
    std::vector<std::vector<std::size_t>> m_grid;
};

class CityLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        city = new CityLayout();
        city->build();
        geometry = new CityGeometry(CityMeshes::build(*city));
        probe = new ColliderProbe(geometry->roadCollider);
    }
    static void TearDownTestSuite() {
        delete probe;
        delete geometry;
        delete city;
    }
    // A downward ray from 2 m above p meets the road within 2 m, or the terrain there is within
    // 2 m, gentle and dry.
    static bool drivable(glm::vec3 p, std::string* why = nullptr) {
        float y = 0.0f;
        if (probe->hit(p.x, p.z, p.y - 2.0f, p.y + 2.0f, &y)) return true;
        const float t = city->terrain().heightAt(p.x, p.z);
        const bool dry = !(city->ground().isWater(p.x, p.z) && t < kWaterLevel + 0.3f);
        const bool ok = std::fabs(t - p.y) <= 2.0f && city->terrain().slopeDegAt(p.x, p.z) <= 20.0f && dry;
        if (!ok && why) *why = "terrain " + std::to_string(t) + " slope " + std::to_string(city->terrain().slopeDegAt(p.x, p.z));
        return ok;
    }
    static CityLayout* city;
    static CityGeometry* geometry;
    static ColliderProbe* probe;
};
CityLayout* CityLayoutTest::city = nullptr;
CityGeometry* CityLayoutTest::geometry = nullptr;
ColliderProbe* CityLayoutTest::probe = nullptr;

glm::vec2 flat(glm::vec3 p) { return {p.x, p.z}; }

TEST_F(CityLayoutTest, TheSavedStartIsOnARoadAtExactlyItsHeight) {
    float y = 0.0f;
    ASSERT_TRUE(probe->hit(kDefaultStart.x, kDefaultStart.z, kDefaultStart.y - 2.0f, kDefaultStart.y + 2.0f, &y));
    EXPECT_NEAR(y, kDefaultStart.y, 0.02f);
    // The ground under it sits below the pavement, so the physics meets the road first.
    EXPECT_LT(city->terrain().heightAt(kDefaultStart.x, kDefaultStart.z), kDefaultStart.y - 0.05f);
}

TEST_F(CityLayoutTest, EveryPlaceTheCarIsPutOrSentIsOverDrivableGround) {
    struct Place {
        std::string name;
        glm::vec3 p;
    };
    std::vector<Place> places{{"start", kDefaultStart}};
    for (const MissionSpot& s : city->spots) {
        places.push_back({"spot " + std::to_string(s.ID) + " ReSpawn", s.ReSpawn.position});
        places.push_back({"spot " + std::to_string(s.ID) + " SpawnStart", s.SpawnStart.position});
    }
    for (const CourseDef& c : city->courses) {
        for (const TrackNodeDef& n : c.nodes) places.push_back({c.assetName + " node " + n.name, n.position});
        if (c.hasForceRespawn) places.push_back({c.assetName + " ForceRespawn", c.ForceRespawn.position});
    }
    for (const BonusStar& s : city->stars) places.push_back({"star " + std::to_string(s.ID), s.position - glm::vec3(0, 1, 0)});
    ASSERT_GT(places.size(), 200u);
    for (const Place& pl : places) {
        std::string why;
        EXPECT_TRUE(drivable(pl.p, &why)) << pl.name << " at " << pl.p.x << ", " << pl.p.y << ", " << pl.p.z << " " << why;
        EXPECT_FALSE(city->insideBuilding(pl.p.x, pl.p.z, 1.0f)) << pl.name;
    }
}

// Past the square the boundary wall shows; a first start out there puts the red wall across the
// view of a car that has just been placed.
TEST_F(CityLayoutTest, TheFirstStartIsInsideTheSquareWithoutTheWall) {
    EXPECT_LE(kPlaceHalfWorld, ManageLimit::kInside - 10.0f);
    // A first run starts where the settings' defaults put the car.
    EXPECT_EQ(glm::vec3(SettingsKeys::lastposX.def, SettingsKeys::lastposY.def, SettingsKeys::lastposZ.def),
              kDefaultStart);
    // A car a few metres from where it is put must not see the wall come up either.
    EXPECT_LT(std::max(std::fabs(kDefaultStart.x), std::fabs(kDefaultStart.z)), kPlaceHalfWorld);
}

// Every place a car is put, drives a course through or collects a star lies inside that square,
// with room for the car: a course driven to its road's edge, a slide or a cone knocked a few
// metres wide must not bring the red wall up over the hills.
TEST_F(CityLayoutTest, EverythingTheCarIsSentToLiesInsideTheWall) {
    constexpr float kCarRoom = 4.0f;  // m: half a car's length and a slide past the road's edge
    struct Thing {
        std::string name;
        glm::vec3 p;
        float reach;  // m the car may come past it
    };
    std::vector<Thing> things{{"first start", kDefaultStart, ManageLimit::kInside - kPlaceHalfWorld}};
    for (const MissionSpot& s : city->spots) {
        const std::string spot = "spot " + std::to_string(s.ID);
        things.push_back({spot + " ReSpawn", s.ReSpawn.position, ManageLimit::kInside - kPlaceHalfWorld});
        things.push_back({spot + " SpawnStart", s.SpawnStart.position, ManageLimit::kInside - kPlaceHalfWorld});
        for (const Placement& p : city->props) {
            if (std::find(s.HideObject_M.begin(), s.HideObject_M.end(), p.group) != s.HideObject_M.end()) {
                things.push_back({spot + " prop " + p.group, p.position, kCarRoom});
            }
        }
    }
    for (const CourseDef& c : city->courses) {
        const float edge = c.roadWidth * 0.5f + kCarRoom;
        for (const glm::vec3& p : c.path) things.push_back({c.assetName + " line", p, edge});
        for (const TrackNodeDef& n : c.nodes) things.push_back({c.assetName + " nodes", n.position, edge});
        for (const Placement& m : c.markers) things.push_back({c.assetName + " markers", m.position, kCarRoom});
        things.push_back({c.assetName + " sign", c.LedSign.position, kCarRoom});
        if (c.hasForceRespawn) things.push_back({c.assetName + " ForceRespawn", c.ForceRespawn.position, ManageLimit::kInside - kPlaceHalfWorld});
    }
    for (const BonusStar& s : city->stars) things.push_back({"star " + std::to_string(s.ID) + " " + s.place, s.position, ManageLimit::kInside - kPlaceHalfWorld});
    // One line per thing past it, at its worst point (a course's line or markers count as one).
    std::map<std::string, std::pair<float, glm::vec3>> worst;
    for (const Thing& t : things) {
        const float past = std::max(std::fabs(t.p.x), std::fabs(t.p.z)) + t.reach - ManageLimit::kInside;
        if (past <= 0.0f) continue;
        auto [it, fresh] = worst.try_emplace(t.name, past, t.p);
        if (!fresh && past > it->second.first) it->second = {past, t.p};
    }
    for (const auto& [name, w] : worst) {
        ADD_FAILURE() << name << " at " << w.second.x << ", " << w.second.z << " comes " << w.first << " m past the wall's square";
    }
    EXPECT_TRUE(worst.empty());
}

TEST_F(CityLayoutTest, SpotsStarsAndCoursesAreCompleteAndUnique) {
    ASSERT_EQ(city->spots.size(), 8u);
    ASSERT_EQ(city->courses.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(city->spots[i].ID, i + 1);
        EXPECT_EQ(city->courses[i].assetName, "mission/M" + std::to_string(i + 1) + "-prefab");
        EXPECT_EQ(city->courses[i].objectName, "M" + std::to_string(i + 1) + "-prefab");
        EXPECT_FALSE(city->courses[i].markers.empty()) << i + 1;
        // Spots are far enough apart that "the nearest spot" is never a toss-up.
        for (int j = 0; j < i; ++j) {
            EXPECT_GT(glm::length(flat(city->spots[i].ReSpawn.position) - flat(city->spots[j].ReSpawn.position)), 200.0f);
        }
    }
    std::set<int> ids;
    for (const BonusStar& s : city->stars) ids.insert(s.ID);
    EXPECT_EQ(city->stars.size(), 10u);
    EXPECT_EQ(ids.size(), 10u);
    // Hidden groups exist in the city.
    for (const MissionSpot& s : city->spots) {
        for (const std::string& g : s.HideObject_M) {
            EXPECT_TRUE(std::any_of(city->props.begin(), city->props.end(), [&](const Placement& p) { return p.group == g; }))
                << g;
        }
    }
}

TEST_F(CityLayoutTest, CourseNodesAreNumberedInOrderAndFaceTheirNext) {
    for (const CourseDef& c : city->courses) {
        ASSERT_GE(c.nodes.size(), 8u) << c.assetName;
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            const TrackNodeDef& n = c.nodes[i];
            EXPECT_EQ(n.name, std::to_string(i + 1));
            const glm::vec2 want = i + 1 < c.nodes.size() ? glm::normalize(flat(c.nodes[i + 1].position) - flat(n.position))
                                                          : glm::normalize(flat(n.position) - flat(c.nodes[i - 1].position));
            EXPECT_NEAR(glm::dot(flat(n.forward), want), 1.0f, 1e-4f) << c.assetName << " node " << n.name;
            EXPECT_NEAR(glm::dot(PathShape::dirOf(n.yawDeg), want), 1.0f, 1e-4f) << c.assetName << " node " << n.name;
        }
        // No longer a stretch between two nodes than the course allows (the open courses' S-bends
        // need theirs close).
        const float spacing = CourseShapes::forSpot(c.spot).nodeSpacingM > 0.0f ? CourseShapes::forSpot(c.spot).nodeSpacingM : CourseBuilder::kMaxSpacing;
        for (std::size_t i = 0; i + 1 < c.nodes.size(); ++i) {
            EXPECT_LT(glm::length(flat(c.nodes[i + 1].position) - flat(c.nodes[i].position)), spacing + 1.0f) << c.assetName << " node " << c.nodes[i].name;
        }
    }
}

// Driving the course line, a car anywhere across the road crosses its next node's plane at most
// a few metres before the line reaches the node (so no node is skipped or passed early), and a car
// turned 45 degrees by its drift never looks more than 120 degrees away from that node's
// direction (the wrong-way rule).
TEST_F(CityLayoutTest, ADriftingCarPassesEachNodeOnlyWhenItGetsThere) {
    for (const CourseDef& c : city->courses) {
        const std::vector<float> st = PathShape::stations(c.path);
        // Where the line itself passes each node, taking them in order as the game does.
        std::vector<float> passAt;
        for (float s = 0.0f; s < st.back() && passAt.size() < c.nodes.size(); s += 0.5f) {
            const TrackNodeDef& n = c.nodes[passAt.size()];
            if (glm::dot(flat(n.forward), flat(n.position) - flat(PathShape::pointAt(c.path, st, s))) < 0.0f) passAt.push_back(s);
        }
        ASSERT_EQ(passAt.size(), c.nodes.size()) << c.assetName << ": the line does not pass every node";
        const float hw = c.roadWidth * 0.5f;
        float from = 0.0f;
        for (std::size_t i = 0; i < c.nodes.size(); ++i) {
            const TrackNodeDef& n = c.nodes[i];
            const glm::vec2 f = flat(n.forward);
            EXPECT_GT(passAt[i] - from, 5.0f) << c.assetName << " node " << n.name << " comes right after the one before";
            for (float s = from; s < passAt[i]; s += 1.0f) {
                glm::vec2 dir;
                const glm::vec3 p = PathShape::pointAt(c.path, st, s, &dir);
                const glm::vec2 right(dir.y, -dir.x);
                for (float side : {-1.0f, 1.0f}) {
                    const glm::vec2 q = flat(p) + right * side * (hw - 1.0f);
                    if (glm::dot(f, flat(n.position) - q) < 0.0f) {
                        EXPECT_LT(passAt[i] - s, 6.0f) << c.assetName << " node " << n.name << " is passed early from the side at " << s;
                    }
                }
                const float offDeg = std::acos(std::clamp(glm::dot(dir, f), -1.0f, 1.0f)) * 57.29578f;
                EXPECT_LT(offDeg + 45.0f, 120.0f) << c.assetName << " at " << s << " m, heading to node " << n.name;
            }
            from = passAt[i];
        }
    }
}

TEST_F(CityLayoutTest, ConsecutiveNodesAreJoinedByRoadWithNothingInTheWay) {
    for (const CourseDef& c : city->courses) {
        for (std::size_t i = 0; i + 1 < c.nodes.size(); ++i) {
            const glm::vec3 a = c.nodes[i].position, b = c.nodes[i + 1].position;
            const float len = glm::length(flat(b) - flat(a));
            for (float t = 0.0f; t <= len; t += 1.0f) {
                const glm::vec3 p = a + (b - a) * (t / len);
                float y = 0.0f;
                const bool paved = probe->hit(p.x, p.z, std::min(a.y, b.y) - 3.0f, std::max(a.y, b.y) + 3.0f, &y);
                ASSERT_TRUE(paved) << c.assetName << " nodes " << i + 1 << "-" << i + 2 << " leave the road at " << t;
                // At car height (1 m) the ray meets no building and no ground.
                EXPECT_FALSE(city->insideBuilding(p.x, p.z)) << c.assetName << " node " << i + 1;
                EXPECT_LT(city->terrain().heightAt(p.x, p.z), y + 1.0f) << c.assetName << " node " << i + 1;
            }
        }
    }
}

TEST_F(CityLayoutTest, TerrainStaysUnderEveryRoad) {
    for (const RoadEdge& e : city->roads().edges()) {
        for (std::size_t k = 0; k + 1 < e.centre.size(); ++k) {
            glm::vec2 d = glm::normalize(flat(e.centre[k + 1]) - flat(e.centre[k]));
            const glm::vec2 right(d.y, -d.x);
            for (float off : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
                const glm::vec2 q = flat(e.centre[k]) + right * off * (e.width * 0.5f + e.sidewalk);
                EXPECT_LT(city->terrain().heightAt(q.x, q.y), e.centre[k].y - 0.05f) << e.name << " point " << k;
            }
        }
    }
    for (const Plate& p : city->roads().plates()) {
        for (const glm::vec2& v : p.polygon) {
            const glm::vec2 q = v + (p.polygon.front() - v) * 0.02f;
            EXPECT_LT(city->terrain().heightAt(q.x, q.y), p.height - 0.05f) << p.name;
        }
    }
}

// As drawn: wherever the road mesh lies, the ground mesh under it is lower, and no piece of the
// road faces down (it would be culled, a hole showing the ground through the asphalt). Both
// meshes are read as the renderer gets them, at the corners and inside of every road triangle.
TEST_F(CityLayoutTest, TheDrawnGroundNeverRisesThroughTheDrawnRoad) {
    MeshData ground;
    for (const StaticBatch& b : geometry->batches) {
        if (b.material == "terrain") ground.append(b.mesh);
    }
    ASSERT_GT(ground.indices.size(), 0u);
    const ColliderProbe groundProbe(ground);
    const MeshData& road = geometry->roadCollider;
    int through = 0, facingDown = 0;
    float worst = -1e9f;
    glm::vec3 worstAt(0.0f);
    const float w[][3] = {{0.98f, 0.01f, 0.01f}, {0.01f, 0.98f, 0.01f}, {0.01f, 0.01f, 0.98f}, {1 / 3.f, 1 / 3.f, 1 / 3.f}, {0.5f, 0.49f, 0.01f}, {0.01f, 0.5f, 0.49f}, {0.49f, 0.01f, 0.5f}};
    for (std::size_t t = 0; t < road.indices.size() / 3; ++t) {
        const glm::vec3 a = road.positions[road.indices[t * 3]], b = road.positions[road.indices[t * 3 + 1]],
                        c = road.positions[road.indices[t * 3 + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f) continue;
        if (n.y <= 0.0f) {
            if (facingDown++ < 5) ADD_FAILURE() << "road triangle faces down at " << a.x << ", " << a.z;
            continue;
        }
        for (const auto& k : w) {
            const glm::vec3 p = a * k[0] + b * k[1] + c * k[2];
            float g = 0.0f;
            if (!groundProbe.hit(p.x, p.z, -1e4f, 1e4f, &g)) continue;
            if (g - p.y > worst) {
                worst = g - p.y;
                worstAt = p;
            }
            if (g > p.y - 0.02f && through++ < 5) {
                ADD_FAILURE() << "ground " << g << " over the road " << p.y << " at " << p.x << ", " << p.z;
            }
        }
    }
    EXPECT_EQ(through, 0) << "worst " << worst << " m at " << worstAt.x << ", " << worstAt.z;
    EXPECT_EQ(facingDown, 0);
    // Nor does the drawn road leave a gap anywhere across its pavement, where the ground under it
    // would show (a wedge opens where two pieces of a bending road meet at different angles); and
    // the solid road lies on it everywhere, so no tyre drops into a wedge the player cannot see
    // or rides over one drawn on the ground.
    MeshData paved;
    for (const StaticBatch& b : geometry->batches) {
        if (b.material == "asphalt" || b.material == "sidewalk") paved.append(b.mesh);
    }
    const ColliderProbe pavedProbe(paved);
    int holes = 0, apart = 0;
    float worstApart = 0.0f;
    for (const RoadEdge& e : city->roads().edges()) {
        const float hw = e.width * 0.5f + e.sidewalk;
        for (std::size_t k = 0; k + 1 < e.centre.size(); ++k) {
            const glm::vec3 a = e.centre[k], b = e.centre[k + 1];
            const std::size_t k0 = k == 0 ? 0 : k - 1, k2 = std::min(k + 2, e.centre.size() - 1);
            const glm::vec2 da = glm::normalize(flat(b) - flat(e.centre[k0])), db = glm::normalize(flat(e.centre[k2]) - flat(a));
            for (float t = 0.0f; t < 1.0f; t += 0.25f) {
                const glm::vec2 d = glm::normalize(da + (db - da) * t);
                const glm::vec3 c = a + (b - a) * t;
                for (float u = -0.97f; u <= 0.971f; u += 0.097f) {
                    const glm::vec2 q = flat(c) + glm::vec2(d.y, -d.x) * (u * hw);
                    float drawn = 0.0f, solid = 0.0f;
                    const bool seen = pavedProbe.hit(q.x, q.y, c.y - 0.5f, c.y + 0.5f, &drawn);
                    if (!seen && holes++ < 5) {
                        ADD_FAILURE() << e.name << ": no road at " << q.x << ", " << q.y << " (" << u * hw << " m from its centre)";
                    }
                    const bool felt = probe->hit(q.x, q.y, c.y - 0.5f, c.y + 0.5f, &solid);
                    const float gap = seen != felt ? 0.5f : std::fabs(drawn - solid);
                    worstApart = std::max(worstApart, gap);
                    if (gap > 0.01f && apart++ < 5) {
                        ADD_FAILURE() << e.name << ": the solid road " << (felt ? std::to_string(solid) : "missing") << " where the road is drawn at "
                                      << (seen ? std::to_string(drawn) : "none") << ", at " << q.x << ", " << q.y << " (" << u * hw
                                      << " m from its centre)";
                    }
                }
            }
        }
    }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(apart, 0) << "worst " << worstApart << " m";
}

// A car that slides off the pavement must find ground just below its edge, not a ditch it could
// drive into under the hovering road and stick; where the ground does fall away (the banks at a
// bridge's ends, its ramps) a rail stands at the edge.
TEST_F(CityLayoutTest, GroundMeetsEveryRoadEdgeOrARailDoes) {
    std::vector<glm::vec2> rails;
    for (const Placement& p : city->props) {
        if (p.kind == PropKind::GuardRail) rails.push_back(flat(p.position));
    }
    auto railNear = [&](glm::vec2 q) {
        for (const glm::vec2& r : rails) {
            if (glm::length(r - q) < 9.0f) return true;
        }
        return false;
    };
    float worst = 0.0f;
    for (const RoadEdge& e : city->roads().edges()) {
        for (std::size_t k = 0; k + 1 < e.centre.size(); ++k) {
            if (e.overWater[k]) continue;
            glm::vec2 d = glm::normalize(flat(e.centre[k + 1]) - flat(e.centre[k]));
            const glm::vec2 right(d.y, -d.x);
            const float hw = e.width * 0.5f + e.sidewalk;
            for (float side : {-1.0f, 1.0f}) {
                for (float beyond : {0.3f, 2.0f}) {
                    const glm::vec2 q = flat(e.centre[k]) + right * side * (hw + beyond);
                    if (city->roads().surfaceAt(q).surface != RoadNetwork::Surface::None || city->ground().isWater(q.x, q.y)) continue;
                    const float drop = e.centre[k].y - city->terrain().heightAt(q.x, q.y);
                    if (drop < 0.75f) continue;
                    worst = std::max(worst, drop);
                    EXPECT_TRUE(railNear(flat(e.centre[k]) + right * side * hw))
                        << e.name << " point " << k << " at " << q.x << ", " << q.y << ": the ground falls " << drop << " m";
                }
            }
        }
    }
    RecordProperty("worst_railed_drop_cm", static_cast<int>(worst * 100.0f));
}

TEST_F(CityLayoutTest, BuildingsStandOffRoadsAndWater) {
    ASSERT_GT(city->buildings.size(), 500u);
    for (const Building& b : city->buildings) {
        if (b.style == BuildingStyle::Church) continue;  // the church stands on its own square
        for (float sx : {-1.0f, 0.0f, 1.0f}) {
            for (float sz : {-1.0f, 0.0f, 1.0f}) {
                const float r = -b.yawDeg * 0.017453292f;
                const glm::vec2 l(sx * b.halfSize.x, sz * b.halfSize.y);
                const glm::vec2 q = b.centre + glm::vec2(l.x * std::cos(r) - l.y * std::sin(r), l.x * std::sin(r) + l.y * std::cos(r));
                EXPECT_GT(city->roads().distanceToPaving(q, 5.0f), 0.5f) << "building at " << b.centre.x << ", " << b.centre.y;
                EXPECT_FALSE(city->ground().isWater(q.x, q.y)) << "building at " << b.centre.x << ", " << b.centre.y;
            }
        }
        EXPECT_GT(b.height, 3.0f);
    }
}

// Only the course's own markers and the groups its spot hides may stand on a course's line;
// trees never stand on pavement.
TEST_F(CityLayoutTest, NothingSolidStandsOnACourse) {
    auto radius = [](const Placement& p) {
        switch (p.kind) {
            case PropKind::Planter: return 12.5f;
            case PropKind::Crane: return 9.0f;
            case PropKind::Container: return 6.2f;
            case PropKind::Fence:
            case PropKind::GuardRail:
            case PropKind::Barrier: return 0.3f;  // these run along the road
            default: return 1.0f;
        }
    };
    for (const CourseDef& c : city->courses) {
        const MissionSpot& spot = city->spots[static_cast<std::size_t>(c.spot - 1)];
        auto distanceToLine = [&](glm::vec2 q) {
            float best = 1e30f;
            for (std::size_t i = 1; i < c.path.size(); ++i) best = std::min(best, PathShape::distanceToSegment(q, flat(c.path[i - 1]), flat(c.path[i])));
            return best;
        };
        const float clear = c.roadWidth * 0.5f;
        for (const Placement& p : city->props) {
            if (std::find(spot.HideObject_M.begin(), spot.HideObject_M.end(), p.group) != spot.HideObject_M.end()) continue;
            if (std::fabs(p.position.x - c.path.front().x) + std::fabs(p.position.z - c.path.front().z) > 3000.0f) continue;
            EXPECT_GT(distanceToLine(flat(p.position)), clear + radius(p) - 0.5f)
                << c.assetName << ": prop kind " << static_cast<int>(p.kind) << " at " << p.position.x << ", " << p.position.z;
        }
        for (const Building& b : city->buildings) {
            EXPECT_GT(distanceToLine(b.centre), clear + glm::length(b.halfSize) * 0.7f) << c.assetName << ": building at " << b.centre.x << ", " << b.centre.y;
        }
    }
    for (const Placement& p : city->props) {
        if (p.kind == PropKind::Tree || p.kind == PropKind::Pine) {
            EXPECT_GT(city->roads().distanceToPaving(flat(p.position), 5.0f), 3.0f);
        }
    }
}

// At the speedway's pace a car cutting a sweeper's apex runs far into the infield: no lamp post
// stands within 12 m inside its road's edge on a bend.
TEST_F(CityLayoutTest, TheSpeedwaysLampsStandOutsideItsBends) {
    const CourseDef& c = city->courses[1];
    ASSERT_EQ(c.spot, 2);
    const std::vector<float> st = PathShape::stations(c.path);
    const float hw = c.roadWidth * 0.5f;
    int bends = 0;
    for (float s = 0.0f; s < st.back(); s += 4.0f) {
        float sign = 1.0f;
        if (PathShape::bendRadius(c.path, st, s, &sign) > 400.0f) continue;
        ++bends;
        glm::vec2 dir;
        const glm::vec3 p = PathShape::pointAt(c.path, st, s, &dir);
        const glm::vec2 inward = glm::vec2(-dir.y, dir.x) * sign;  // bending left: the inside is the left
        const glm::vec2 from = flat(p) + inward * hw, to = flat(p) + inward * (hw + 12.0f);
        for (const Placement& q : city->props) {
            if (q.kind != PropKind::StreetLight || PathShape::distanceToSegment(flat(q.position), from, to) > 1.0f) continue;
            ADD_FAILURE() << "lamp at " << q.position.x << ", " << q.position.z << " inside the bend at " << s << " m";
        }
    }
    EXPECT_GT(bends, 100);
}

// Kerbs and node chevrons sit just over the surface under them (not buried in a camber nor
// floating over a dip), and a course driven twice over the same line is painted once: two coplanar
// pieces of different colours flicker.
TEST_F(CityLayoutTest, CoursePaintLiesOnTheSurfaceOnce) {
    for (const CourseDef& c : city->courses) {
        const MeshData paint = world::CoursePaint::paint(c, *city);
        EXPECT_FALSE(paint.empty()) << c.assetName;
        std::vector<glm::vec2> centres;
        int off = 0;
        for (std::size_t q = 0; q + 3 < paint.positions.size(); q += 4) {
            glm::vec3 mid(0.0f);
            for (std::size_t k = 0; k < 4; ++k) mid += paint.positions[q + k] * 0.25f;
            float y = 0.0f;
            if (!probe->hit(mid.x, mid.z, mid.y - 1.0f, mid.y + 1.0f, &y)) y = city->terrain().heightAt(mid.x, mid.z);
            const float lift = mid.y - y;
            if (lift < 0.01f || lift > 0.2f) {
                if (++off <= 3) ADD_FAILURE() << c.assetName << ": paint " << lift << " m over the surface at " << mid.x << ", " << mid.z;
            }
            for (const glm::vec2& other : centres) {
                EXPECT_GT(glm::length(other - flat(mid)), 1.0f) << c.assetName << ": paint laid twice at " << mid.x << ", " << mid.z;
            }
            centres.push_back(flat(mid));
        }
        EXPECT_EQ(off, 0) << c.assetName;
    }
}

// A car that runs wide off a course's road (about 3 m over the edge, swinging out of one bend of
// an S into the next), or cuts an apex, finds a verge with nothing on it to knock (any knock is a
// crash on the missions that count damage). Bridge decks keep their rails.
TEST_F(CityLayoutTest, CourseRoadsHaveAClearVerge) {
    constexpr float kVerge = 4.0f;
    for (const CourseDef& c : city->courses) {
        const CourseShapes::Shape& shape = CourseShapes::forSpot(c.spot);
        if (shape.onArea) continue;
        const MissionSpot& spot = city->spots[static_cast<std::size_t>(c.spot - 1)];
        auto distanceToLine = [&](glm::vec2 q) {
            float best = 1e30f;
            for (std::size_t i = 1; i < c.path.size(); ++i) best = std::min(best, PathShape::distanceToSegment(q, flat(c.path[i - 1]), flat(c.path[i])));
            return best;
        };
        const float clear = shape.road.width * 0.5f + shape.road.sidewalk + kVerge;
        auto onDeck = [&](glm::vec2 q) {
            for (const RoadEdge& e : city->roads().edges()) {
                for (std::size_t k = 0; k < e.centre.size(); ++k) {
                    if (e.overWater[k] && glm::length(flat(e.centre[k]) - q) < 20.0f) return true;
                }
            }
            return false;
        };
        auto check = [&](const Placement& p, const char* what) {
            const glm::vec2 q = flat(p.position);
            if (city->ground().isWater(q.x, q.y)) return;
            if (p.kind == PropKind::GuardRail && onDeck(q)) return;
            EXPECT_GT(distanceToLine(q), clear) << c.assetName << ": " << what << " kind " << static_cast<int>(p.kind) << " at " << q.x << ", " << q.y;
        };
        for (const Placement& m : c.markers) check(m, "marker");
        for (const Placement& p : city->props) {
            if (std::find(spot.HideObject_M.begin(), spot.HideObject_M.end(), p.group) != spot.HideObject_M.end()) continue;
            if (glm::length(flat(p.position) - flat(c.path.front())) > 1500.0f) continue;
            check(p, "prop");
        }
    }
}

TEST_F(CityLayoutTest, BridgesAreExceptionsOfTheWaterTheyCross) {
    auto inside = [](const OrientedBox& b, glm::vec3 p) {
        const glm::vec3 d = p - b.centre;
        const float r = -b.yawDeg * 0.017453292f;
        const float lx = d.x * std::cos(r) - d.z * std::sin(r), lz = d.x * std::sin(r) + d.z * std::cos(r);
        return std::fabs(lx) <= b.halfExtents.x && std::fabs(d.y) <= b.halfExtents.y && std::fabs(lz) <= b.halfExtents.z;
    };
    int decks = 0;
    for (const WaterBody& w : city->water) EXPECT_FALSE(w.exceptions.empty()) << w.name;
    for (const RoadEdge& e : city->roads().edges()) {
        for (std::size_t k = 0; k < e.centre.size(); ++k) {
            if (!e.overWater[k]) continue;
            ++decks;
            const glm::vec3 car = e.centre[k] + glm::vec3(0.0f, 1.0f, 0.0f);
            bool covered = false;
            for (const WaterBody& w : city->water) {
                for (const OrientedBox& x : w.exceptions) covered = covered || inside(x, car);
            }
            EXPECT_TRUE(covered) << e.name << " deck point " << k;
            // And the deck is above the water, so the car never touches it there.
            EXPECT_GT(e.centre[k].y, kWaterLevel + 2.0f) << e.name;
        }
    }
    EXPECT_GT(decks, 20);
    // The river itself is a volume: a point mid-stream is inside one.
    const glm::vec2 mid = city->ground().river()[3];
    bool wet = false;
    for (const OrientedBox& v : city->water[1].volumes) wet = wet || inside(v, {mid.x, -1.0f, mid.y});
    EXPECT_TRUE(wet);
}

TEST_F(CityLayoutTest, TheBoundaryPushesBackTowardsTheCentre) {
    ASSERT_EQ(city->boundary.size(), 4u);
    for (const BoundaryVolume& b : city->boundary) {
        const glm::vec2 c = flat(b.box.centre);
        EXPECT_GT(glm::dot(glm::vec2(b.X, b.Z), -c), 0.0f);
        EXPECT_GT(b.force, 0.0f);
        // Beyond the square where the boundary object shows, inside the map's square.
        EXPECT_GT(std::max(std::fabs(c.x), std::fabs(c.y)) - std::max(b.box.halfExtents.x, b.box.halfExtents.z) * 0.0f, 1250.0f);
        EXPECT_LE(std::max(std::fabs(c.x), std::fabs(c.y)), kHalfWorld);
    }
}

TEST_F(CityLayoutTest, LanesFollowTheRoadsAndJoinAtCrossings) {
    ASSERT_GT(city->roads().lanes().size(), 100u);
    for (const Lane& l : city->roads().lanes()) {
        ASSERT_GE(l.points.size(), 2u);
        for (const glm::vec3& p : l.points) {
            EXPECT_NE(city->roads().surfaceAt(flat(p)).surface, RoadNetwork::Surface::None) << "lane " << l.id;
        }
        const RoadEdge& e = city->roads().edge(l.edge);
        const int endNode = l.forward ? e.to : e.from;
        for (int n : l.next) {
            const Lane& next = city->roads().lanes()[static_cast<std::size_t>(n)];
            const RoadEdge& ne = city->roads().edge(next.edge);
            EXPECT_EQ(next.forward ? ne.from : ne.to, endNode) << "lane " << l.id << " -> " << n;
            EXPECT_LT(glm::length(flat(next.points.front()) - flat(l.points.back())), 80.0f);
        }
    }
}

TEST_F(CityLayoutTest, SplatLayersFollowTheGround) {
    // Asphalt under the roads (the terrain probe of a wheel on a road edge reads asphalt).
    EXPECT_EQ(city->terrain().layerAt(kDefaultStart.x, kDefaultStart.z), SplatLayer::Asphalt);
    EXPECT_EQ(city->terrain().layerAt(-50.0f, -50.0f), SplatLayer::Asphalt);
    // Off the square the probe answers with the nearest edge cell rather than failing.
    EXPECT_EQ(city->terrain().layerAt(-5000.0f, -5000.0f), city->terrain().layerAt(-kHalfWorld, -kHalfWorld));
    const std::vector<float> w = city->terrain().splatWeights();
    ASSERT_EQ(w.size(), static_cast<std::size_t>(CityTerrain::kSplatCells) * CityTerrain::kSplatCells * kSplatLayerCount);
    std::set<int> seen;
    for (std::uint8_t l : city->terrain().layers()) seen.insert(l);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kSplatLayerCount));
}

TEST(CityDeterminism, TwoBuildsMakeTheSameCity) {
    CityLayout a, b;
    a.build();
    b.build();
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(CityMeshes::build(a).hash(), CityMeshes::build(b).hash());
    // Building the same object again gives the same city too.
    const std::uint64_t first = a.hash();
    a.build();
    EXPECT_EQ(a.hash(), first);
}

}  // namespace
}  // namespace content::city
