// The city's height field over the world square: 257 x 257 height samples (13.28 m apart) for the
// physics heightfield and the drawn ground, and a 512 x 512 grid of splat-layer indices that the
// car's terrain probe reads. Heights are shaped by CityLayout (regions, then roads carved in).
#pragma once

#include "content/city/CityTypes.h"

#include <cstdint>
#include <vector>

namespace content::city {

class CityTerrain {
public:
    static constexpr int kSamples = 257;     // per side, corners included
    static constexpr int kSplatCells = 512;  // per side
    static constexpr float kCell = kWorldSize / static_cast<float>(kSamples - 1);
    static constexpr float kSplatCell = kWorldSize / static_cast<float>(kSplatCells);
    // World position of sample (0, 0) and of the splat grid's corner.
    static constexpr glm::vec2 kOrigin{-kHalfWorld, -kHalfWorld};

    CityTerrain();

    float& height(int i, int j) { return m_heights[static_cast<std::size_t>(j) * kSamples + i]; }
    float height(int i, int j) const { return m_heights[static_cast<std::size_t>(j) * kSamples + i]; }
    static glm::vec2 samplePosition(int i, int j) { return kOrigin + glm::vec2(i * kCell, j * kCell); }
    // Row-major by z (row j holds z = -1700 + j * kCell), x fastest.
    const std::vector<float>& heights() const { return m_heights; }

    // Bilinear height at a ground position, clamped to the square.
    float heightAt(float x, float z) const;
    // Unit normal from the neighbouring samples.
    glm::vec3 normalAt(float x, float z) const;
    float slopeDegAt(float x, float z) const;

    void setLayer(int cx, int cz, SplatLayer layer) {
        m_layers[static_cast<std::size_t>(cz) * kSplatCells + cx] = static_cast<std::uint8_t>(layer);
    }
    // Layer index under a ground position; outside the square the nearest edge cell answers.
    SplatLayer layerAt(float x, float z) const;
    const std::vector<std::uint8_t>& layers() const { return m_layers; }
    // Takes heights and layers a previous build made; false and unchanged when a size is wrong.
    bool restore(std::vector<float> heights, std::vector<std::uint8_t> layers);
    // Weights [z][x][layer] as the probe reads them: 1 for the cell's layer, 0 for the others.
    std::vector<float> splatWeights() const;
    static glm::vec2 splatCellCentre(int cx, int cz) {
        return kOrigin + glm::vec2((cx + 0.5f) * kSplatCell, (cz + 0.5f) * kSplatCell);
    }

private:
    std::vector<float> m_heights;
    std::vector<std::uint8_t> m_layers;
};

}  // namespace content::city
