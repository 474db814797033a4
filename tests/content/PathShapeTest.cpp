// Driving lines from control points: corners become tangent arcs of the asked radius, shrunk
// when the legs are too short; closed lines end where they begin.
#include "content/city/PathShape.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace content::city {
namespace {

TEST(PathShape, CornersBecomeArcsOfTheirRadius) {
    struct Case {
        const char* name;
        float leg, radius, expectRadius;
    };
    // A right angle at (0, leg): radius kept when the legs allow it, else shrunk to half a leg.
    const Case cases[] = {{"roomy", 100.0f, 30.0f, 30.0f}, {"short legs", 40.0f, 30.0f, 20.0f}};
    for (const Case& c : cases) {
        const std::vector<glm::vec2> line =
            PathShape::fillet({{{0, 0}, 0}, {{0, c.leg}, c.radius}, {{c.leg, c.leg}, 0}}, false, 1.0f, 5.0f);
        // The arc's centre sits at (r, leg - r); every arc point is r from it, every other point on a leg.
        const glm::vec2 centre(c.expectRadius, c.leg - c.expectRadius);
        int onArc = 0;
        for (const glm::vec2& p : line) {
            const bool leg = std::fabs(p.x) < 1e-3f || std::fabs(p.y - c.leg) < 1e-3f;
            const bool arc = std::fabs(glm::length(p - centre) - c.expectRadius) < 0.02f && p.x <= centre.x + 1e-3f &&
                p.y >= centre.y - 1e-3f;
            EXPECT_TRUE(leg || arc) << c.name << " point " << p.x << ", " << p.y;
            onArc += arc && !leg;
        }
        EXPECT_GT(onArc, 5) << c.name;
        EXPECT_EQ(line.front(), glm::vec2(0, 0)) << c.name;
        EXPECT_EQ(line.back(), glm::vec2(c.leg, c.leg)) << c.name;
        for (std::size_t i = 1; i < line.size(); ++i) EXPECT_LE(glm::length(line[i] - line[i - 1]), 5.01f) << c.name;
    }
}

TEST(PathShape, AClosedSquareEndsOnItsStart) {
    const std::vector<glm::vec2> line =
        PathShape::fillet({{{0, 0}, 0}, {{100, 0}, 20}, {{100, 100}, 20}, {{0, 100}, 20}}, true, 2.0f, 10.0f);
    EXPECT_EQ(line.front(), line.back());
    // Three rounded corners and one sharp: 4 x 100 - 3 x (2 r - r pi / 2).
    EXPECT_NEAR(PathShape::length(line), 400.0f - 3.0f * (40.0f - 20.0f * 3.14159265f / 2.0f), 0.5f);
}

}  // namespace
}  // namespace content::city
