// An RGBA8 image with CPU pixel access; apply() marks the pixels for upload on the next draw.
// Rows run from the top of the image down (as decoded from PNG/JPEG); colours are 0..1 floats.
// Shared by materials, GUI and canvases through std::shared_ptr; the renderer owns the GPU copy.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

enum class TextureFilter { Nearest,
                           Linear,
                           Mipmapped };
enum class TextureWrap { Repeat,
                         Clamp };

class Texture {
public:
    // Sizes are clamped to 1..kMaxSize; pixels start transparent black.
    Texture(int width, int height);
    static std::shared_ptr<Texture> create(int width, int height) { return std::make_shared<Texture>(width, height); }
    // Takes width*height*4 bytes of RGBA; a wrong size gives a 1x1 white texture and a log line.
    static std::shared_ptr<Texture> fromRgba(int width, int height, std::vector<std::uint8_t> rgba);
    // A 1x1 texture of one colour.
    static std::shared_ptr<Texture> solid(const glm::vec4& color);
    // A round spot of one colour, opaque at the centre and fading to the edge; hardness > 1
    // shrinks the bright core (particles, blob shadows, flare sprites). Linear, clamped.
    static std::shared_ptr<Texture> radial(int size, float hardness, const glm::vec3& rgb);

    static constexpr int kMaxSize = 8192;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Outside the image reads clamp to the edge; writes outside are ignored.
    glm::vec4 getPixel(int x, int y) const;
    void setPixel(int x, int y, const glm::vec4& color);
    // Bilinear read at (u, v) in 0..1, v = 0 at the top row.
    glm::vec4 sample(float u, float v) const;
    void fill(const glm::vec4& color);
    // Width*height*4 bytes (none once dropped); writing through data() needs apply() to reach the GPU.
    std::uint8_t* data() { return m_pixels.data(); }
    const std::uint8_t* data() const { return m_pixels.data(); }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    // Replaces the image (size included); false and unchanged when the byte count is wrong.
    bool setPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Sends the CPU pixels to the GPU on the next draw that uses the texture.
    void apply() { ++m_version; }
    // Frees the CPU pixels; reads then give transparent black and writes are ignored, until
    // setPixels() brings new ones. The driver keeps a copy of every uploaded picture, so a picture
    // nothing reads or paints again need not be held twice.
    void dropPixels();
    bool hasPixels() const { return !m_pixels.empty(); }

    // The renderer drops the pixels once it has uploaded them (see dropPixels()).
    bool dropPixelsAfterUpload = false;
    // The GPU keeps the alpha alone and reads it as white with that alpha (glyph coverage): a
    // quarter of the driver's copy. The CPU pixels stay RGBA.
    bool uploadAlphaOnly = false;
    TextureFilter filter = TextureFilter::Mipmapped;
    TextureWrap wrap = TextureWrap::Repeat;
    std::string name;

    std::uint64_t id() const { return m_id; }
    std::uint64_t version() const { return m_version; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine::render
