// PNG and JPEG decoding and encoding of Textures (stb), from memory or files.
// Refuses missing, truncated, corrupt or oversized images with one log line and a null result.
// Stateless; used by the game's paint shop and garage and by screenshots.
#pragma once

#include "engine/base/Result.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <string_view>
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
    // The same without logging: the reason comes back for the caller's own one line. Only a
    // regular file is opened (a named pipe would block the reader forever).
    static Result<TexturePtr> tryDecode(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits = {});
    static Result<TexturePtr> tryLoad(const std::string& path, const ImageLimits& limits = {});

    static std::vector<std::uint8_t> encodePng(const Texture& texture);
    // quality 1..100 (clamped). A comment (at most 65 533 bytes) goes into the file's header, where
    // every decoder skips it: room for a caller's mark of what the picture is.
    static std::vector<std::uint8_t> encodeJpeg(const Texture& texture, int quality = 75, std::string_view comment = {});
    // The first comment in a JPEG's header; empty for none, a PNG or bytes that are no JPEG.
    static std::string jpegComment(const std::vector<std::uint8_t>& bytes);
    // Written to a temporary file beside it, flushed to the disk and renamed over it, so a crash
    // or a full disk leaves the old file or the new one, never half of one.
    static bool savePng(const Texture& texture, const std::string& path);
    static bool saveJpeg(const Texture& texture, const std::string& path, int quality = 75, std::string_view comment = {});
    static bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
};

}  // namespace engine::render
