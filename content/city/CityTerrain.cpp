/*
 * Samples two grids of different pitch over the same square: heights are blended between four
 * samples, layers are read from a single cell. Normals and slopes are derived from the blended
 * heights, so they follow any change to the samples at once.
 */
#include "content/city/CityTerrain.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace content::city {

CityTerrain::CityTerrain()
    : m_heights(static_cast<std::size_t>(kSamples) * kSamples, 0.0f),
      m_layers(static_cast<std::size_t>(kSplatCells) * kSplatCells, static_cast<std::uint8_t>(SplatLayer::Grass)) {}

// Both sizes are tested before either move, since the accessors index without bounds checks and
// rely on the lengths set at construction.
bool CityTerrain::restore(std::vector<float> heights, std::vector<std::uint8_t> layers) {
    if (heights.size() != m_heights.size() || layers.size() != m_layers.size()) return false;
    m_heights = std::move(heights);
    m_layers = std::move(layers);
    return true;
}

float CityTerrain::heightAt(float x, float z) const {
    // NaN would pass through the clamps below and make the cast to int undefined.
    if (!std::isfinite(x) || !std::isfinite(z)) return 0.0f;
    const float fx = std::clamp((x - kOrigin.x) / kCell, 0.0f, static_cast<float>(kSamples - 1));
    const float fz = std::clamp((z - kOrigin.y) / kCell, 0.0f, static_cast<float>(kSamples - 1));
    // Stopping at kSamples - 2 keeps i + 1 and j + 1 in range: at x = 1700, fx is 256, so i is 255
    // and tx is 1.
    const int i = std::min(static_cast<int>(fx), kSamples - 2), j = std::min(static_cast<int>(fz), kSamples - 2);
    const float tx = fx - static_cast<float>(i), tz = fz - static_cast<float>(j);
    const float a = height(i, j), b = height(i + 1, j), c = height(i, j + 1), d = height(i + 1, j + 1);
    return (a + (b - a) * tx) * (1.0f - tz) + (c + (d - c) * tx) * tz;
}

glm::vec3 CityTerrain::normalAt(float x, float z) const {
    const float e = kCell * 0.5f;
    const float dx = heightAt(x + e, z) - heightAt(x - e, z);
    const float dz = heightAt(x, z + e) - heightAt(x, z - e);
    return glm::normalize(glm::vec3(-dx, 2.0f * e, -dz));
}

float CityTerrain::slopeDegAt(float x, float z) const {
    // The clamp keeps a rounded y just above 1 from turning acos into NaN.
    return std::acos(std::clamp(normalAt(x, z).y, -1.0f, 1.0f)) * 57.29577951f;
}

SplatLayer CityTerrain::layerAt(float x, float z) const {
    if (!std::isfinite(x) || !std::isfinite(z)) return SplatLayer::Grass;
    const int cx = std::clamp(static_cast<int>(std::floor((x - kOrigin.x) / kSplatCell)), 0, kSplatCells - 1);
    const int cz = std::clamp(static_cast<int>(std::floor((z - kOrigin.y) / kSplatCell)), 0, kSplatCells - 1);
    return static_cast<SplatLayer>(m_layers[static_cast<std::size_t>(cz) * kSplatCells + cx]);
}

std::vector<float> CityTerrain::splatWeights() const {
    std::vector<float> w(m_layers.size() * kSplatLayerCount, 0.0f);
    // One-hot per cell: layer 3 in cell 10 sets w[43].
    for (std::size_t c = 0; c < m_layers.size(); ++c) w[c * kSplatLayerCount + m_layers[c]] = 1.0f;
    return w;
}

}  // namespace content::city
