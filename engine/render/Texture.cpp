/*
 * Keeps an RGBA8 image in one row-by-row byte vector and converts between its bytes and 0..1 float
 * colours. The factories build on the constructor and then fill the image through setPixels(),
 * fill() or setPixel(). Each texture draws its id from a shared counter, while its version counts
 * content changes. Painting leaves the version alone, so apply() must follow a run of edits;
 * setPixels() raises it itself.
 */
#include "engine/render/Texture.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine::render {
namespace {
// Atomic, so textures made on different threads still get distinct ids; the first id is 1.
std::atomic<std::uint64_t> g_nextId{1};

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// The byte count uses the clamped members, which works because m_width and m_height are declared,
// and so initialised, before m_pixels.
Texture::Texture(int width, int height)
    : m_width(std::clamp(width, 1, kMaxSize)),
      m_height(std::clamp(height, 1, kMaxSize)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0),
      m_id(g_nextId++) {}

std::shared_ptr<Texture> Texture::fromRgba(int width, int height, std::vector<std::uint8_t> rgba) {
    auto t = std::make_shared<Texture>(width, height);
    // Checked against the requested size, not the clamped one, so a zero or oversized request also
    // ends up white.
    if (!t->setPixels(width, height, std::move(rgba))) {
        log(LogLevel::Warning, "texture: pixel data does not match its size; using white");
        t = solid({1, 1, 1, 1});
    }
    return t;
}

std::shared_ptr<Texture> Texture::solid(const glm::vec4& color) {
    auto t = std::make_shared<Texture>(1, 1);
    t->fill(color);
    return t;
}

std::shared_ptr<Texture> Texture::radial(int size, float hardness, const glm::vec3& rgb) {
    auto t = create(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres mapped to -1..1: for size 4, columns 0 and 1 lie at -0.75 and -0.25.
            // Pixel (1, 1) then has r of about 0.35 and alpha 0.65, or 0.42 with hardness 2; the
            // corner has r above 1 and alpha 0.
            float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            a = std::pow(a, hardness);
            t->setPixel(x, y, glm::vec4(rgb, a));
        }
    }
    t->filter = TextureFilter::Linear;
    t->wrap = TextureWrap::Clamp;
    return t;
}

glm::vec4 Texture::getPixel(int x, int y) const {
    if (m_pixels.empty()) return glm::vec4(0.0f);
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    const std::uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Texture::setPixel(int x, int y, const glm::vec4& c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty()) return;
    std::uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = toByte(c.x);
    p[1] = toByte(c.y);
    p[2] = toByte(c.z);
    p[3] = toByte(c.w);
}

// Texel centres sit at half steps: at width 4, u = 0.5 gives fx = 1.5, an even mix of columns 1
// and 2. At u = 0, fx is -0.5 and floor gives column -1, which getPixel() clamps to 0. The wrap
// setting plays no part here.
glm::vec4 Texture::sample(float u, float v) const {
    float fx = u * static_cast<float>(m_width) - 0.5f;
    float fy = v * static_cast<float>(m_height) - 0.5f;
    int x0 = static_cast<int>(std::floor(fx));
    int y0 = static_cast<int>(std::floor(fy));
    float tx = fx - static_cast<float>(x0);
    float ty = fy - static_cast<float>(y0);
    glm::vec4 top = getPixel(x0, y0) * (1.0f - tx) + getPixel(x0 + 1, y0) * tx;
    glm::vec4 bottom = getPixel(x0, y0 + 1) * (1.0f - tx) + getPixel(x0 + 1, y0 + 1) * tx;
    return top * (1.0f - ty) + bottom * ty;
}

void Texture::fill(const glm::vec4& c) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) setPixel(x, y, c);
}

// Swapping with an empty vector releases the memory, which clear() would keep as capacity. Width,
// height and version stay as they were.
void Texture::dropPixels() { std::vector<std::uint8_t>().swap(m_pixels); }

bool Texture::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // Every check comes before the first write, so a refused call leaves the image whole. The
    // size_t casts keep the product from overflowing int.
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    ++m_version;
    return true;
}

}  // namespace engine::render
