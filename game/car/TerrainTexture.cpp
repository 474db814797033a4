/*
 * Boils a terrain's layer weights down to one layer number per cell, then looks positions up in
 * that table. The constructor does the checking; when it refuses the data, mNumTextures stays 0
 * and GetTextureID answers 0 without touching the empty table. The terrain is not needed after
 * construction.
 */
#include "game/car/TerrainTexture.h"

#include "game/car/TerrainSplat.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

TerrainTexture::TerrainTexture(const TerrainSplat* terrain) {
    if (!terrain) return;
    const long cells = static_cast<long>(terrain->alphamapWidth) * terrain->alphamapHeight;
    // The weights must divide evenly by the cells: 4 cells with 12 weights make 3 layers, while 13
    // are refused. The negated size tests also refuse NaN.
    if (cells <= 0 || terrain->weights.empty() || terrain->weights.size() % static_cast<size_t>(cells) != 0 ||
        !(terrain->size.x > 0.0f) || !(terrain->size.z > 0.0f)) {
        engine::log(engine::LogLevel::Warning, "terrain probe: alphamap does not match its size; every wheel reads layer 0");
        return;
    }
    terPosition = terrain->position;
    terSize = terrain->size;
    alphamapWidth = terrain->alphamapWidth;
    alphamapHeight = terrain->alphamapHeight;
    const size_t layers = terrain->weights.size() / static_cast<size_t>(cells);
    if (layers > 255) {
        engine::log(engine::LogLevel::Warning, "terrain probe: more than 255 ground layers; every wheel reads layer 0");
        return;
    }
    mNumTextures = static_cast<int>(layers);
    mCellLayer.assign(static_cast<size_t>(cells), 0);
    for (size_t c = 0; c < mCellLayer.size(); ++c) {
        for (size_t i = 0; i < layers; ++i) {
            // Weights of 0.4 and 0.6 give layer 1; an even 0.5 and 0.5 passes neither and keeps 0.
            if (terrain->weights[c * layers + i] > 0.5f) {
                mCellLayer[c] = static_cast<std::uint8_t>(i);
                break;
            }
        }
    }
}

int TerrainTexture::GetTextureID(const glm::vec3& playerPos) {
    if (mNumTextures == 0) return 0;
    // On a terrain 100 wide with 50 cells, a point 31 from the corner gives 15.5, so cell 15.
    const float fx = (playerPos.x - terPosition.x) / terSize.x * static_cast<float>(alphamapWidth);
    const float fz = (playerPos.z - terPosition.z) / terSize.z * static_cast<float>(alphamapHeight);
    // Must come before the casts below, as turning NaN or infinity into an int is undefined.
    if (!std::isfinite(fx) || !std::isfinite(fz)) return 0;
    // The far edge maps one past the last cell; beyond the terrain the nearest cell answers.
    const int x = std::clamp(static_cast<int>(std::floor(fx)), 0, alphamapWidth - 1);
    const int z = std::clamp(static_cast<int>(std::floor(fz)), 0, alphamapHeight - 1);
    TerrainCord = {static_cast<float>(x), 0.0f, static_cast<float>(z)};
    return mCellLayer[static_cast<size_t>(z) * alphamapWidth + x];
}
