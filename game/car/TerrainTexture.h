// Which ground layer of the terrain lies under a world position: the car's wheels ask it through
// the vehicle controller to pick grip and smoke. Reads the terrain's alphamap once when made and
// keeps only each cell's answer (a byte a cell, not the map's floats: the city's is 4 MB).
// Plain object owned by CarPhysics.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class TerrainSplat;

class TerrainTexture {
public:
    // No terrain: every position answers layer 0.
    explicit TerrainTexture(const TerrainSplat* terrain);

    // First layer, in ascending order, whose weight in the cell under playerPos exceeds 0.5, else 0.
    // Positions on or beyond the terrain's edge answer from the nearest edge cell.
    int GetTextureID(const glm::vec3& playerPos);

    glm::vec3 TerrainCord{0.0f};
    int mNumTextures = 0;
    std::vector<std::uint8_t> mCellLayer;  // [z][x]: the layer GetTextureID answers there
    glm::vec3 terPosition{0.0f};
    glm::vec3 terSize{1.0f};
    int alphamapWidth = 0;
    int alphamapHeight = 0;
};
