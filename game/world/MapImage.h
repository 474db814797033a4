// An RGBA image of 8 bits per channel that the game owns, rows counted upward from the bottom as
// the map's north is up. Every write is bounds-checked: a point off the image writes nothing.
// Used by the authoring image of the mission spots; the PNG writer takes TopDownRows().
#pragma once

#include <cstdint>
#include <vector>

class MapImage {
public:
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Rgba&) const = default;
    };
    static constexpr Rgba kTransparent{0, 0, 0, 0};
    static constexpr Rgba kRed{255, 0, 0, 255};

    MapImage() = default;
    // Every pixel transparent; a side below 1 makes an empty image.
    MapImage(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // Transparent for a point off the image.
    Rgba pixel(int x, int y) const;
    // False (nothing written) for a point off the image.
    bool setPixel(int x, int y, Rgba c);
    // A five-pixel plus sign centred on (x, y), clipped at the edges; a centre off the image
    // draws nothing, as its arms would mark a spot that is not on the map. False then.
    bool DrawCross(int x, int y, Rgba c = kRed);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    // The same pixels with the top row first, as image files store them.
    std::vector<std::uint8_t> TopDownRows() const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_bytes;  // row 0 is the bottom row
};
