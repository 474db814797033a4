/*
 * Projects world x and z onto a square picture centred on the world origin and marks each spot
 * with a cross. Render runs the whole path on a temporary instance: construct, project and draw
 * each spot, return the image.
 */
#include "game/world/GenerateMap.h"

#include "game/ui/MapProjection.h"

#include "engine/base/Log.h"
#include "engine/base/Mathf.h"

#include <algorithm>
#include <cmath>
#include <utility>

// A size below 1 becomes 1. The image is built from sizePNG, which must stay declared before it.
GenerateMap::GenerateMap(std::vector<glm::vec3> spots, int size)
    : sizePNG(std::max(1, size)), allLevelPositions(std::move(spots)), myMiniMap(sizePNG, sizePNG) {}

float GenerateMap::ratioMap2D3D() const { return static_cast<float>(sizePNG) / MapProjection::kWorldSide; }

int GenerateMap::ProjectionMap(float v) const {
    const float p = ratioMap2D3D() * v + static_cast<float>(sizePNG) / 2.0f;
    // Far off-map spots must not overflow the integer: anything beyond the image is skipped anyway.
    if (!std::isfinite(p)) return -1;
    return engine::mathf::roundToInt(std::clamp(p, -1.0e6f, 1.0e6f));
}

bool GenerateMap::DrawCross(int x, int y) {
    // sizePNG is public; after a change the image is replaced by a new one, and earlier crosses
    // are lost.
    if (myMiniMap.width() != sizePNG) myMiniMap = MapImage(sizePNG, sizePNG);
    return myMiniMap.DrawCross(x, y);
}

int GenerateMap::onClickGenerate() {
    int skipped = 0;
    for (const glm::vec3& spot : allLevelPositions) {
        // Image rows count upward, so +z is up as on the map picture.
        if (!DrawCross(ProjectionMap(spot.x), ProjectionMap(spot.z))) {
            ++skipped;
            engine::logf(engine::LogLevel::Warning, "map: spot ({}, {}) lies off the {} px picture; skipped", spot.x,
                         spot.z, sizePNG);
        }
    }
    return skipped;
}

MapImage GenerateMap::Render(const std::vector<glm::vec3>& spots, int size) {
    GenerateMap g(spots, size);
    g.onClickGenerate();
    return g.myMiniMap;
}

std::string GenerateMap::MinimapPath(std::string_view dataDir) { return std::string(dataDir) + "/../Minimap.png"; }
