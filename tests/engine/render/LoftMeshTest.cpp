// The loft's building blocks: a profile through a few points keeps their plateaus and never
// overshoots them; the solid follows its sections; a panel lies just off the built facets.
#include "engine/render/LoftMesh.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

using engine::render::LoftDef;
using engine::render::LoftMesh;
using engine::render::LoftSection;
using engine::render::ProfileCurve;

TEST(ProfileCurve, PassesItsPointsWithoutOvershootAndKeepsPlateausFlat) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> points;
    };
    // The roof line has a plateau between two slopes, the step climbs a full unit within 0.01, and
    // the last case leaves the sorting to the curve.
    const Case cases[] = {
        {"roof line", {{-2.0f, 1.0f}, {-1.5f, 1.1f}, {-0.8f, 1.6f}, {0.4f, 1.6f}, {1.2f, 1.1f}, {2.0f, 0.9f}}},
        {"step", {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.11f, 1.0f}, {1.0f, 1.0f}}},
        {"unsorted", {{1.0f, 2.0f}, {0.0f, 0.0f}, {0.5f, 2.0f}}},
    };
    for (const Case& c : cases) {
        const ProfileCurve curve(c.points);
        // The curve gets the points as listed; only the checks use this sorted copy, since they
        // walk from neighbour to neighbour.
        std::vector<glm::vec2> sorted = c.points;
        std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a.x < b.x; });
        for (const glm::vec2& p : sorted) EXPECT_NEAR(curve.at(p.x), p.y, 1e-5f) << c.name;
        for (size_t i = 0; i + 1 < sorted.size(); ++i) {
            // Between two neighbours the curve may not leave the range of their heights. On a
            // plateau both bounds are equal, as with 1.6 from x -0.8 to 0.4 on the roof line, so
            // the same check demands a flat curve there.
            const float lo = std::min(sorted[i].y, sorted[i + 1].y), hi = std::max(sorted[i].y, sorted[i + 1].y);
            for (int k = 1; k < 20; ++k) {
                const float x = sorted[i].x + (sorted[i + 1].x - sorted[i].x) * k / 20.0f;
                const float y = curve.at(x);
                EXPECT_GE(y, lo - 1e-5f) << c.name << " at " << x;
                EXPECT_LE(y, hi + 1e-5f) << c.name << " at " << x;
            }
        }
        EXPECT_FLOAT_EQ(curve.at(sorted.front().x - 5.0f), sorted.front().y) << c.name << ": held before the first point";
        EXPECT_FLOAT_EQ(curve.at(sorted.back().x + 5.0f), sorted.back().y) << c.name << ": held after the last point";
    }
}

// A box centred on the origin, 1.2 wide, 1 high and 2 long. The section ignores its position, so
// the shape is the same along the whole length apart from the rounded ends.
LoftDef slab() {
    LoftDef d;
    d.back = -1.0f;
    d.front = 1.0f;
    d.section = [](float) { return LoftSection{0.5f, -0.5f, 0.6f, 0.6f, 0.3f}; };
    d.topRadius = 0.05f;
    d.bottomRadius = 0.05f;
    d.endRadius = 0.05f;
    d.stations = 8;
    return d;
}

TEST(LoftMesh, ASlabFillsItsBoxAndPointsLieOnItsOutline) {
    const auto mesh = LoftMesh::build(slab());
    const auto b = mesh->bounds();
    EXPECT_NEAR(b.min.z, -1.0f, 1e-4f);
    EXPECT_NEAR(b.max.z, 1.0f, 1e-4f);
    EXPECT_NEAR(b.max.y, 0.5f, 1e-4f);
    EXPECT_NEAR(b.min.y, -0.5f, 1e-4f);
    EXPECT_NEAR(b.max.x, 0.6f, 1e-3f);
    EXPECT_NEAR(-b.min.x, b.max.x, 1e-5f);
    // The top's middle, the right flank, the bottom's middle, the left flank.
    const LoftDef d = slab();
    // The last argument runs around the outline from 0 at the middle of the top to 1 at the middle
    // of the bottom. Its sign picks the side: 0.65 lies on the +x flank and -0.65 on the -x flank.
    EXPECT_NEAR(LoftMesh::point(d, 0.0f, 0.0f).y, 0.5f, 1e-5f);
    EXPECT_NEAR(LoftMesh::point(d, 0.0f, 1.0f).y, -0.5f, 1e-5f);
    EXPECT_NEAR(LoftMesh::point(d, 0.0f, 0.65f).x, 0.6f, 1e-5f);
    EXPECT_NEAR(LoftMesh::point(d, 0.0f, -0.65f).x, -0.6f, 1e-5f);
    EXPECT_GT(LoftMesh::normal(d, 0.0f, 0.65f).x, 0.99f) << "the right flank faces +x";
    EXPECT_GT(LoftMesh::normal(d, 0.0f, 0.0f).y, 0.99f) << "the top faces up";
    // Outward winding: every triangle's normal points away from the slab's middle.
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        const glm::vec3 a = mesh->positions[mesh->indices[i]], bb = mesh->positions[mesh->indices[i + 1]],
                        c = mesh->positions[mesh->indices[i + 2]];
        // Because the slab surrounds the origin, a triangle's centre also serves as its outward
        // direction. The strict comparison rejects triangles without area as well, since their
        // cross product is zero.
        EXPECT_GT(glm::dot(glm::cross(bb - a, c - a), (a + bb + c) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
}

TEST(LoftMesh, APanelStandsItsLiftOffTheBuiltSurface) {
    LoftDef d = slab();
    // A hollow: the top dips between the ends, so the facets stand proud of the smooth surface.
    d.section = [](float z) { return LoftSection{0.5f - 0.2f * std::cos(z * 1.5707963f), -0.5f, 0.6f, 0.6f, 0.0f}; };
    const auto body = LoftMesh::build(d);
    const auto panel = LoftMesh::panel(d, -0.8f, 0.8f, -0.1f, 0.1f, 0.01f);
    ASSERT_FALSE(panel->indices.empty());
    for (const glm::vec3& p : panel->positions) {
        // Starts half a unit above the panel's vertex and looks straight down, so the first hit is
        // the body's top facet beneath it.
        engine::render::Ray down{p + glm::vec3(0.0f, 0.5f, 0.0f), {0.0f, -1.0f, 0.0f}};
        const auto hit = body->raycast(down, glm::mat4(1.0f));
        ASSERT_TRUE(hit.has_value());
        // Measured against the built facets, not the smooth curve. With stations 0.25 apart, a
        // facet over the hollow would stand up to about 0.004 above the curve, so a panel lifted
        // from the curve would miss this tolerance.
        EXPECT_NEAR(p.y - hit->point.y, 0.01f, 0.002f) << "at z " << p.z;
    }
}

}  // namespace
