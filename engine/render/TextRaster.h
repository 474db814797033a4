// Text drawn into a picture: a UTF-8 line rasterised from a TrueType font into an 8-bit coverage
// grid, for text that belongs to a texture (liveries, plates). Fonts are read once per process;
// an unreadable font gives an empty grid and one log line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

struct TextCoverage {
    int width = 0, height = 0;
    std::vector<unsigned char> alpha;  // width x height, row 0 at the top, 0..255
    bool empty() const { return width == 0 || height == 0; }
    float at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : alpha[static_cast<size_t>(y) * width + x] / 255.0f;
    }
};

class TextRaster {
public:
    // The line `pixels` tall (ascent to descent), as wide as its advances.
    static TextCoverage rasterise(const std::string& fontPath, std::string_view utf8, int pixels);
};

}  // namespace engine::render
