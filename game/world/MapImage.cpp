/*
 * Stores pixels as one row-major byte array, four bytes each, and routes drawing through setPixel
 * so that its bounds check covers every write. Only TopDownRows reverses the row order, on a copy.
 */
#include "game/world/MapImage.h"

#include <algorithm>

MapImage::MapImage(int width, int height) {
    if (width < 1 || height < 1) return;
    m_width = width;
    m_height = height;
    // The sides are widened before multiplying, so a large image does not overflow int.
    m_bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0u);
}

MapImage::Rgba MapImage::pixel(int x, int y) const {
    if (!contains(x, y)) return kTransparent;
    // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4u;
    return {m_bytes[i], m_bytes[i + 1], m_bytes[i + 2], m_bytes[i + 3]};
}

bool MapImage::setPixel(int x, int y, Rgba c) {
    if (!contains(x, y)) return false;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4u;
    m_bytes[i] = c.r;
    m_bytes[i + 1] = c.g;
    m_bytes[i + 2] = c.b;
    m_bytes[i + 3] = c.a;
    return true;
}

bool MapImage::DrawCross(int x, int y, Rgba c) {
    if (!contains(x, y)) return false;
    setPixel(x, y, c);
    setPixel(x - 1, y, c);
    setPixel(x + 1, y, c);
    setPixel(x, y - 1, c);
    setPixel(x, y + 1, c);
    return true;
}

std::vector<std::uint8_t> MapImage::TopDownRows() const {
    std::vector<std::uint8_t> out(m_bytes.size());
    const size_t row = static_cast<size_t>(m_width) * 4u;
    for (int y = 0; y < m_height; ++y) {
        const auto src = m_bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row);
        // With a height of 4, source row 0 lands in output row 3.
        std::copy(src, src + static_cast<std::ptrdiff_t>(row),
                  out.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(m_height - 1 - y) * row));
    }
    return out;
}
