// PNG and JPEG decoding and encoding of Textures (stb), from memory or files.
// Refuses missing, truncated, corrupt or oversized images with one log line and a null result.
// Stateless; used by the game's paint shop and garage and by screenshots.
#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct ImageLimits {
    int maxSide = 4096;                    // px; larger images are refused before decoding
    std::size_t maxFileBytes = 64u << 20;  // bytes
};

class ImageCodec {
public:
    // Decodes PNG or JPEG (detected from the bytes) into RGBA; null on any problem.
    static TexturePtr decode(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits = {});
    static TexturePtr load(const std::string& path, const ImageLimits& limits = {});

    static std::vector<std::uint8_t> encodePng(const Texture& texture);
    // quality 1..100 (clamped).
    static std::vector<std::uint8_t> encodeJpeg(const Texture& texture, int quality = 75);
    // Written through a temporary file and renamed, so a crash never leaves half an image.
    static bool savePng(const Texture& texture, const std::string& path);
    static bool saveJpeg(const Texture& texture, const std::string& path, int quality = 75);
    static bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
};

}  // namespace engine::render
