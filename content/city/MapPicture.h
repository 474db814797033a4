// The city map picture, rasterised from the same data the city is built from: ground, water,
// roads and squares, parks and forest, buildings. Covers the 3400 x 3400 world square centred on
// the origin with +z (north) at the top, as the map screen expects. RGBA, 8 bits a channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::city {

class CityLayout;

class MapPicture {
public:
    int size = 0;                    // pixels per side
    std::vector<std::uint8_t> rgba;  // row 0 is the north edge

    static MapPicture render(const CityLayout& city, int size = 1024);
    // Pixel (column, row) of a world ground position.
    static void project(float x, float z, int size, int* col, int* row);
    // PNG file; false (with a log line) when it cannot be written.
    bool writePng(const std::string& path) const;

    std::uint32_t pixel(int col, int row) const;
};

}  // namespace content::city
