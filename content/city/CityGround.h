// The shape of the land before roads are cut in: city basin, river and harbour, the sea to the
// east, the mountain in the north-west, forest hills in the north-east, the home plateau in the
// south-west (41 m, where the car starts) and hills closing the world's edges. Pure functions.
#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace content::city {

class CityGround {
public:
    CityGround();

    float height(float x, float z) const;
    // True over open water (river, lake, harbour basin, sea).
    bool isWater(float x, float z) const;
    // x of the shore line at z: east of it is sea (the docks' quay wall is straight).
    static float shoreX(float z);

    const std::vector<glm::vec2>& river() const { return m_river; }
    static constexpr float kRiverHalfWidth = 32.0f;
    static constexpr glm::vec2 kLakeCentre{-1120.0f, 790.0f};
    static constexpr float kLakeRadius = 95.0f;
    static constexpr float kHomeHeight = 41.0f;
    static constexpr glm::vec2 kHomeCentre{-1000.0f, -950.0f};
    static constexpr float kHomeFlatRadius = 300.0f;
    static constexpr float kCityHeight = 8.0f;
    static constexpr float kQuayHeight = 4.0f;
    static constexpr float kSpeedHeight = 12.0f;
    // The mountain's and the forest hills' shapes are read in frames of their own, these many
    // metres north of the world's: each stands as far south as its course needs to lie wholly
    // inside the square the boundary guards.
    static constexpr float kMountainFrameZ = 45.0f;
    static constexpr float kForestFrameZ = 105.0f;

    float distanceToRiver(float x, float z) const;

private:
    float landHeight(float x, float z) const;
    std::vector<glm::vec2> m_river;
};

}  // namespace content::city
