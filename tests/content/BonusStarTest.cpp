// The bonus star must read as a star from the road: seen face on, its five tips stand out and the
// notches between them are open, so neither a solid disc nor a pair of cones passes.
#include "content/city/MeshData.h"
#include "content/world/WorldMissions.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace {

// Whether any triangle, flattened onto the face plane (x, y), covers the point.
bool covers(const content::city::MeshData& m, glm::vec2 p) {
    auto cross = [](glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; };
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        glm::vec2 a(m.positions[m.indices[i]]), b(m.positions[m.indices[i + 1]]), c(m.positions[m.indices[i + 2]]);
        float d0 = cross(b - a, p - a), d1 = cross(c - b, p - b), d2 = cross(a - c, p - c);
        bool neg = d0 < 0 || d1 < 0 || d2<0, pos = d0> 0 || d1 > 0 || d2 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(BonusStar, FivePointsWithOpenNotchesSeenFaceOn) {
    const content::city::MeshData star = content::world::bonusStarShape();
    ASSERT_FALSE(star.empty());
    glm::vec3 lo, hi;
    star.bounds(lo, hi);
    const float reach = hi.y;  // a tip points up
    ASSERT_GT(reach, 0.5f);
    EXPECT_LT(hi.z - lo.z, reach) << "a star is flat-ish, not a spindle";
    for (int k = 0; k < 5; ++k) {
        const float tip = glm::two_pi<float>() * k / 5.0f, notch = tip + glm::pi<float>() / 5.0f;
        auto at = [&](float a, float r) { return glm::vec2(r * std::sin(a), r * std::cos(a)); };
        EXPECT_TRUE(covers(star, at(tip, 0.8f * reach))) << "tip " << k;
        EXPECT_FALSE(covers(star, at(notch, 0.7f * reach))) << "notch " << k;
    }
    EXPECT_TRUE(covers(star, {0.0f, 0.0f}));
}

TEST(BonusStar, TrianglesFaceOutwardAndAreNotDegenerate) {
    const content::city::MeshData star = content::world::bonusStarShape();
    for (std::size_t i = 0; i + 2 < star.indices.size(); i += 3) {
        glm::vec3 a = star.positions[star.indices[i]], b = star.positions[star.indices[i + 1]],
                  c = star.positions[star.indices[i + 2]];
        glm::vec3 n = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(n), 1e-4f) << "triangle " << i / 3;
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3 << " faces inward";
    }
}

}  // namespace
