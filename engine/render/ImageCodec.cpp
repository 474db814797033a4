#include "engine/render/ImageCodec.h"

#include "engine/base/Log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace engine::render {
namespace {

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

TexturePtr ImageCodec::decode(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) {
    if (bytes.empty() || bytes.size() > limits.maxFileBytes || bytes.size() > 0x7fffffffu) {
        logf(LogLevel::Warning, "image: refused ({} bytes)", bytes.size());
        return nullptr;
    }
    int w = 0, h = 0, comp = 0;
    const auto len = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) {
        logf(LogLevel::Warning, "image: not a readable PNG/JPEG ({})", stbi_failure_reason());
        return nullptr;
    }
    const int maxSide = std::min(limits.maxSide, Texture::kMaxSize);
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        logf(LogLevel::Warning, "image: {}x{} is larger than the limit of {} px", w, h, maxSide);
        return nullptr;
    }
    stbi_uc* px = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
    if (!px) {
        logf(LogLevel::Warning, "image: decoding failed ({})", stbi_failure_reason());
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return Texture::fromRgba(w, h, std::move(rgba));
}

TexturePtr ImageCodec::load(const std::string& path, const ImageLimits& limits) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        logf(LogLevel::Warning, "image: cannot open '{}'", path);
        return nullptr;
    }
    auto size = static_cast<std::size_t>(in.tellg());
    if (size > limits.maxFileBytes) {
        logf(LogLevel::Warning, "image: '{}' is {} bytes, over the limit", path, size);
        return nullptr;
    }
    in.seekg(0);
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    TexturePtr t = decode(bytes, limits);
    if (!t)
        logf(LogLevel::Warning, "image: '{}' refused", path);
    else
        t->name = path;
    return t;
}

std::vector<std::uint8_t> ImageCodec::encodePng(const Texture& t) {
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(appendBytes, &out, t.width(), t.height(), 4, t.data(), t.width() * 4);
    return out;
}

std::vector<std::uint8_t> ImageCodec::encodeJpeg(const Texture& t, int quality) {
    std::vector<std::uint8_t> out;
    stbi_write_jpg_to_func(appendBytes, &out, t.width(), t.height(), 4, t.data(), std::clamp(quality, 1, 100));
    return out;
}

bool ImageCodec::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        logf(LogLevel::Warning, "image: nothing to write to '{}'", path);
        return false;
    }
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            logf(LogLevel::Warning, "image: cannot write '{}'", path);
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            logf(LogLevel::Warning, "image: writing '{}' failed", path);
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        logf(LogLevel::Warning, "image: cannot move '{}' into place", path);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool ImageCodec::savePng(const Texture& t, const std::string& path) { return writeFile(path, encodePng(t)); }

bool ImageCodec::saveJpeg(const Texture& t, const std::string& path, int quality) {
    return writeFile(path, encodeJpeg(t, quality));
}

}  // namespace engine::render
