// Development tool: a transparent image of the map picture's size with a red cross at every
// mission spot, for lining the city map picture up with the spots. Never runs during play; the
// command line's authoring flag calls Render and writes the PNG to MinimapPath.
#pragma once

#include "game/world/MapImage.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

class GenerateMap {
public:
    static constexpr int kDefaultSizePNG = 512;

    int sizePNG = kDefaultSizePNG;
    std::vector<glm::vec3> allLevelPositions;  // the mission spots, world positions
    MapImage myMiniMap;

    GenerateMap() = default;
    GenerateMap(std::vector<glm::vec3> spots, int size);

    float ratioMap2D3D() const;
    // Pixel of a world coordinate, nearest integer with halves to even.
    int ProjectionMap(float v) const;
    // Marks one pixel and its four neighbours, clipped at the edges; a centre off the image is
    // skipped. False when skipped.
    bool DrawCross(int x, int y);
    // Crosses for every spot, on top of what is already drawn (a second press redraws the same).
    // Returns how many spots were off the picture and skipped.
    int onClickGenerate();

    // The image for these spots in one call.
    static MapImage Render(const std::vector<glm::vec3>& spots, int size = kDefaultSizePNG);
    // "Minimap.png" in the parent folder of the data folder.
    static std::string MinimapPath(std::string_view dataDir);
};
