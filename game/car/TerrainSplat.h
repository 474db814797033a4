// The active terrain's splat data as the car's terrain probe reads it: the terrain's world corner,
// its size and the alphamap of layer weights [z][x][layer]. Scene data on the terrain object;
// filled by the scene builder from the city's ground layers.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <vector>

class TerrainSplat : public engine::Component {
public:
    glm::vec3 position{0.0f};  // world position of the terrain's (0, 0) corner
    glm::vec3 size{100.0f, 10.0f, 100.0f};
    int alphamapWidth = 0;
    int alphamapHeight = 0;
    std::vector<float> weights;  // alphamapHeight * alphamapWidth * layers, z-major, then x, then layer
};
