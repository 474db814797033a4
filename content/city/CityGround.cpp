#include "content/city/CityGround.h"

#include "content/city/CityRandom.h"
#include "content/city/CityTypes.h"
#include "content/city/PathShape.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::city {
namespace {

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
float mix(float a, float b, float t) { return a + (b - a) * t; }
// 1 inside the box, falling to 0 over `blend` m outside it.
float boxWeight(float x, float z, float x0, float x1, float z0, float z1, float blend) {
    const float dx = std::max({x0 - x, 0.0f, x - x1}), dz = std::max({z0 - z, 0.0f, z - z1});
    return 1.0f - smooth01(std::sqrt(dx * dx + dz * dz) / blend);
}

}  // namespace

CityGround::CityGround() {
    m_river = {{-1120, 790}, {-960, 700}, {-800, 620}, {-600, 590}, {-300, 565}, {0, 585}, {300, 560}, {600, 520}, {850, 470}, {1100, 430}, {1400, 420}};
}

float CityGround::shoreX(float z) {
    // The docks' quay runs straight at x = 1090 between z = -740 and 140; elsewhere the coast wanders.
    if (z > -760.0f && z < 160.0f) return 1090.0f;
    return 1160.0f + 50.0f * std::sin(z * 0.006f) + 25.0f * std::sin(z * 0.017f + 1.0f);
}

float CityGround::distanceToRiver(float x, float z) const {
    float best = 1e30f;
    for (std::size_t i = 1; i < m_river.size(); ++i) {
        best = std::min(best, PathShape::distanceToSegment({x, z}, m_river[i - 1], m_river[i]));
    }
    return best;
}

bool CityGround::isWater(float x, float z) const {
    if (x > shoreX(z)) return true;
    if (glm::length(glm::vec2(x, z) - kLakeCentre) < kLakeRadius) return true;
    return distanceToRiver(x, z) < kRiverHalfWidth;
}

float CityGround::landHeight(float x, float z) const {
    // Country: low rolling fields.
    float h = 10.0f + 6.0f * CityRandom::valueNoise(x, z, 260.0f, 11u) + 2.5f * CityRandom::valueNoise(x, z, 70.0f, 12u);
    // Mountain in the north-west: climbs 12 % northwards, a rocky crown above.
    const float mz = z + kMountainFrameZ;
    const float mw = boxWeight(x, mz, -1700.0f, -760.0f, 820.0f, 1700.0f, 180.0f);
    if (mw > 0.0f) {
        const float climb = 12.0f + 0.12f * std::max(0.0f, mz - 800.0f) + 3.0f * CityRandom::valueNoise(x, mz, 90.0f, 13u);
        const float crown = std::max(0.0f, mz - 1450.0f) * 0.5f + std::max(0.0f, -1350.0f - x) * 0.25f;
        h = mix(h, climb + crown, mw);
    }
    // Forest hills in the north-east.
    const float fz = z + kForestFrameZ;
    const float fw = boxWeight(x, fz, 200.0f, 1150.0f, 880.0f, 1600.0f, 150.0f);
    if (fw > 0.0f) h = mix(h, 16.0f + 12.0f * CityRandom::valueNoise(x, fz, 220.0f, 14u), fw);
    // The city basin inside and around the ring, flat for the grid. Its edge leaves alone the
    // hillsides the mountain and forest courses climb, which stand close north of the ring.
    const float hillCourses = std::max(boxWeight(x, mz, -1130.0f, -750.0f, 960.0f, 1300.0f, 60.0f),
                                       boxWeight(x, fz, 470.0f, 830.0f, 990.0f, 1350.0f, 60.0f));
    const float cw = boxWeight(x, z, -760.0f, 1060.0f, -560.0f, 860.0f, 120.0f) * (1.0f - hillCourses);
    h = mix(h, kCityHeight, cw);
    // Old town west of the ring, flat around the church square.
    h = mix(h, kCityHeight + 1.0f, boxWeight(x, z, -1060.0f, -720.0f, -150.0f, 300.0f, 120.0f));
    // The speed straight and its sweepers, on a flat terrace.
    h = mix(h, kSpeedHeight, boxWeight(x, z, -900.0f, 1000.0f, -1330.0f, -930.0f, 120.0f));
    // Home plateau: exactly kHomeHeight over its flat disc.
    const float hd = glm::length(glm::vec2(x, z) - kHomeCentre);
    h = mix(h, kHomeHeight, 1.0f - smooth01((hd - kHomeFlatRadius) / 160.0f));
    // Docks: the quay and its apron at quay height.
    h = mix(h, kQuayHeight, boxWeight(x, z, 760.0f, 1090.0f, -740.0f, 140.0f, 60.0f));
    // Hills close the world beyond the play area (not on the sea side).
    const float edge = std::max(std::fabs(z), x < 0.0f ? -x : 0.0f);
    h += smooth01((edge - 1450.0f) / 250.0f) * (90.0f + 30.0f * CityRandom::valueNoise(x, z, 150.0f, 15u));
    return h;
}

float CityGround::height(float x, float z) const {
    float h = landHeight(x, z);
    // River and lake: banks fall to a bed 5 m under the surface.
    const float dr = std::min(distanceToRiver(x, z) - kRiverHalfWidth,
                              glm::length(glm::vec2(x, z) - kLakeCentre) - kLakeRadius);
    if (dr < 12.0f) h = mix(kWaterLevel - 5.0f, h, smooth01((dr + 6.0f) / 18.0f));
    // Sea: the quay wall drops straight; the open coast shelves.
    const float ds = shoreX(z) - x;
    if (ds < 0.0f)
        h = std::min(h, kWaterLevel - 4.0f - std::min(8.0f, -ds * 0.05f));
    else if (ds < 40.0f && (z <= -760.0f || z >= 160.0f))
        h = mix(kWaterLevel - 2.0f, h, smooth01(ds / 40.0f));
    return h;
}

}  // namespace content::city
