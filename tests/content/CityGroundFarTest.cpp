#include "content/world/CityGroundFar.h"

#include "content/city/CityTerrain.h"
#include "content/world/CityCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using content::city::CityTerrain;

// Height of triangle (a, b, c) over (x, z), if the point is inside it seen from above.
bool heightOver(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, float x, float z, float& y) {
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::abs(d) < 1e-6f) return false;
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float w = 1.0f - u - v;
    if (u < -1e-4f || v < -1e-4f || w < -1e-4f) return false;
    y = u * a.y + v * b.y + w * c.y;
    return true;
}

}  // namespace

// Over every tile of the city, hills and shores included: at every fine height sample the far form
// lies barely over and at most a little under the fine ground (the roads stay in front, no crater
// opens), its skirts reach the fine heights along the edges, and it has far fewer triangles.
TEST(CityGroundFar, TheCoarseGroundKeepsCloseUnderTheFineOneAndMeetsItAtTheEdges) {
    const CityTerrain& t = content::world::cityLayout().terrain();
    constexpr int kCells = 32;
    std::size_t fine = 0, far = 0;
    for (int j0 = 0; j0 + kCells < CityTerrain::kSamples; j0 += kCells) {
        for (int i0 = 0; i0 + kCells < CityTerrain::kSamples; i0 += kCells) {
            const auto m = content::world::farGround(t, i0, j0, kCells);
            const std::string at = "tile " + std::to_string(i0) + "," + std::to_string(j0);
            fine += 2 * kCells * kCells;
            far += m.triangleCount();
            // Per fine sample: the lowest and highest the form reaches there.
            std::vector<float> lo((kCells + 1) * (kCells + 1), 1e9f), hi((kCells + 1) * (kCells + 1), -1e9f);
            auto reach = [&](int i, int j, float y) {
                const std::size_t k = static_cast<std::size_t>((j - j0) * (kCells + 1) + (i - i0));
                lo[k] = std::min(lo[k], y);
                hi[k] = std::max(hi[k], y);
            };
            for (const glm::vec3& v : m.positions) {
                const glm::vec2 g = (glm::vec2(v.x, v.z) - CityTerrain::kOrigin) / CityTerrain::kCell;
                reach(static_cast<int>(std::lround(g.x)), static_cast<int>(std::lround(g.y)), v.y);
            }
            for (std::size_t k = 0; k < m.triangleCount(); ++k) {
                const glm::vec3 a = m.positions[m.indices[3 * k]], b = m.positions[m.indices[3 * k + 1]], c = m.positions[m.indices[3 * k + 2]];
                const float lo = std::min({a.x, b.x, c.x}), hi = std::max({a.x, b.x, c.x});
                const float loz = std::min({a.z, b.z, c.z}), hiz = std::max({a.z, b.z, c.z});
                for (int j = j0; j <= j0 + kCells; ++j) {
                    for (int i = i0; i <= i0 + kCells; ++i) {
                        const glm::vec2 p = CityTerrain::samplePosition(i, j);
                        float y = 0.0f;
                        if (p.x < lo - 0.01f || p.x > hi + 0.01f || p.y < loz - 0.01f || p.y > hiz + 0.01f || !heightOver(a, b, c, p.x, p.y, y)) continue;
                        reach(i, j, y);
                        ASSERT_LE(y, t.height(i, j) + content::world::kFarGroundRise + 1e-3f) << at << " sample " << i << "," << j;
                        ASSERT_GE(y, t.height(i, j) - content::world::kFarGroundSink - 1e-3f) << at << " sample " << i << "," << j;
                    }
                }
            }
            // At every fine sample along the edges the form reaches the fine height (its edge runs
            // there, or a skirt spans it), where a finer neighbour's edge is.
            for (int k = 0; k <= kCells; ++k) {
                for (const auto& [i, j] : {std::pair{i0 + k, j0}, std::pair{i0 + k, j0 + kCells}, std::pair{i0, j0 + k}, std::pair{i0 + kCells, j0 + k}}) {
                    const std::size_t e = static_cast<std::size_t>((j - j0) * (kCells + 1) + (i - i0));
                    EXPECT_LE(lo[e], t.height(i, j) + 1e-3f) << at << " edge sample " << i << "," << j;
                    EXPECT_GE(hi[e], t.height(i, j) - 1e-3f) << at << " edge sample " << i << "," << j;
                }
            }
        }
    }
    EXPECT_LT(far * 3, fine) << far << " of " << fine;
}
