// Lays the city's roads: the downtown grid with wide crossings, the ring road, the roads of the
// eight courses (speedway, mountain road, church loop, home crescent, forest road, river loop),
// the paved areas (dock apron, car park, church square, summit) and the roads that join them.
#pragma once

#include "content/city/CityGround.h"
#include "content/city/RoadNetwork.h"

namespace content::city {

class CityRoadPlan {
public:
    // Authors and finalizes `net` on the shaped ground.
    static void build(RoadNetwork& net, const CityGround& ground);

    // Downtown grid lines.
    static constexpr float kGridX[5] = {-450.0f, -250.0f, -50.0f, 150.0f, 350.0f};
    static constexpr float kGridZ[4] = {-250.0f, -50.0f, 150.0f, 350.0f};
    static constexpr float kApronX0 = 770.0f, kApronX1 = 1085.0f, kApronZ0 = -735.0f, kApronZ1 = 135.0f;
    static constexpr float kCarParkX0 = 230.0f, kCarParkX1 = 530.0f, kCarParkZ0 = -470.0f, kCarParkZ1 = -285.0f;
    static constexpr glm::vec2 kChurchSquare{-890.0f, 70.0f};
    static constexpr glm::vec2 kChurchSquareHalf{62.0f, 70.0f};
    // Centre of the summit car park at the top of the mountain road.
    static glm::vec2 summit();
};

}  // namespace content::city
