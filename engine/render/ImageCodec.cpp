/*
 * Converts between encoded image bytes and RGBA Textures through stb. Reading centres on
 * tryDecode(), which checks the sizes before it decodes; tryLoad() puts a file read in front of
 * it, and decode() and load() turn their errors into a log line and null. Writing runs from an
 * encoder, which collects the bytes in memory, to writeFile(), which puts them on disk.
 * encodeJpeg() and jpegComment() share the layout of the comment segment.
 */
#include "engine/render/ImageCodec.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::render {
namespace {

// stb hands over its output in pieces, calling this repeatedly; context is the vector the encoder
// passed in.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

Result<TexturePtr> ImageCodec::tryDecode(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) {
    // stb takes the length as an int, so the last test keeps the cast below from overflowing
    // whatever limit the caller sets.
    if (bytes.empty() || bytes.size() > limits.maxFileBytes || bytes.size() > 0x7fffffffu) {
        return Error{1, fmt::format("refused ({} bytes)", bytes.size())};
    }
    int w = 0, h = 0, comp = 0;
    const auto len = static_cast<int>(bytes.size());
    // Reads the header alone, so that the size is checked before any pixels are allocated:
    // 4096x4096 in RGBA already takes 64 MiB.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) {
        return Error{2, fmt::format("not a readable PNG/JPEG ({})", stbi_failure_reason())};
    }
    // A caller can lower the limit but not raise it above what a Texture may hold.
    const int maxSide = std::min(limits.maxSide, Texture::kMaxSize);
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        return Error{3, fmt::format("{}x{} is larger than the limit of {} px", w, h, maxSide)};
    }
    // The 4 forces RGBA output; comp still reports the file's own channel count, so the copy below
    // multiplies by 4 instead.
    stbi_uc* px = stbi_load_from_memory(bytes.data(), len, &w, &h, &comp, 4);
    if (!px) return Error{4, fmt::format("decoding failed ({})", stbi_failure_reason())};
    std::vector<std::uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return Texture::fromRgba(w, h, std::move(rgba));
}

Result<TexturePtr> ImageCodec::tryLoad(const std::string& path, const ImageLimits& limits) {
    // Opened without blocking and checked on the open file: a pipe put in its place cannot hang us.
    auto bytes = RegularFile::read(path, limits.maxFileBytes);
    if (!bytes) {
        const int err = bytes.error().code;
        if (err == EINVAL) return Error{6, "not a regular file"};
        if (err == EFBIG) return Error{1, "over the size limit"};
        return Error{5, "cannot open"};
    }
    Result<TexturePtr> t = tryDecode(bytes.value(), limits);
    if (t) t.value()->name = path;
    return t;
}

TexturePtr ImageCodec::decode(const std::vector<std::uint8_t>& bytes, const ImageLimits& limits) {
    Result<TexturePtr> t = tryDecode(bytes, limits);
    if (!t) {
        logf(LogLevel::Warning, "image: {}", t.error().message);
        return nullptr;
    }
    return t.value();
}

TexturePtr ImageCodec::load(const std::string& path, const ImageLimits& limits) {
    Result<TexturePtr> t = tryLoad(path, limits);
    if (!t) {
        logf(LogLevel::Warning, "image: '{}' refused: {}", path, t.error().message);
        return nullptr;
    }
    return t.value();
}

std::vector<std::uint8_t> ImageCodec::encodePng(const Texture& t) {
    std::vector<std::uint8_t> out;
    // If stb produces nothing the vector stays empty, which writeFile() refuses.
    stbi_write_png_to_func(appendBytes, &out, t.width(), t.height(), 4, t.data(), t.width() * 4);
    return out;
}

std::vector<std::uint8_t> ImageCodec::encodeJpeg(const Texture& t, int quality, std::string_view comment) {
    std::vector<std::uint8_t> out;
    stbi_write_jpg_to_func(appendBytes, &out, t.width(), t.height(), 4, t.data(), std::clamp(quality, 1, 100));
    // A COM segment right after the start-of-image marker; its length counts its own two bytes.
    const std::size_t text = std::min<std::size_t>(comment.size(), 0xffffu - 2u);
    if (text > 0 && out.size() >= 2 && out[0] == 0xff && out[1] == 0xd8) {
        const std::size_t len = text + 2u;
        // The length is big-endian: a 300-byte comment gives 302, stored as 0x01 0x2e.
        std::vector<std::uint8_t> segment{0xff, 0xfe, static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len & 0xffu)};
        segment.insert(segment.end(), comment.begin(), comment.begin() + static_cast<std::ptrdiff_t>(text));
        out.insert(out.begin() + 2, segment.begin(), segment.end());
    }
    return out;
}

std::string ImageCodec::jpegComment(const std::vector<std::uint8_t>& b) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return {};
    std::size_t at = 2;
    // Walk the header's segments up to the start of the scan, where the picture's data begins.
    while (at + 4 <= b.size() && b[at] == 0xff) {
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xda || marker == 0xd9) break;
        const std::size_t len = (static_cast<std::size_t>(b[at + 2]) << 8) | b[at + 3];
        // A length under 2 would put the comment's end before its start, and one reaching past the
        // buffer would read beyond it; both end the walk.
        if (len < 2 || at + 2 + len > b.size()) break;
        // Skips two marker bytes and two length bytes, so a length of 302 yields 300 bytes of
        // text.
        if (marker == 0xfe) return std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 4), b.begin() + static_cast<std::ptrdiff_t>(at + 2 + len));
        at += 2 + len;
    }
    return {};
}

bool ImageCodec::writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        logf(LogLevel::Warning, "image: nothing to write to '{}'", path);
        return false;
    }
    const std::string tmp = path + ".tmp";
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        logf(LogLevel::Warning, "image: cannot write '{}'", path);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The call stands before "&& ok" so that it runs even after an earlier failure; for fclose
    // below this also means the handle is always released.
    ok = std::fflush(out) == 0 && ok;
    // On the disk before the rename, or a power cut could leave the new name on empty blocks.
    ok = ::fsync(::fileno(out)) == 0 && ok;
    // Closing can still report a write error, so its result counts before the old file is
    // replaced.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        logf(LogLevel::Warning, "image: writing '{}' failed", path);
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        logf(LogLevel::Warning, "image: cannot move '{}' into place", path);
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool ImageCodec::savePng(const Texture& t, const std::string& path) { return writeFile(path, encodePng(t)); }

bool ImageCodec::saveJpeg(const Texture& t, const std::string& path, int quality, std::string_view comment) {
    return writeFile(path, encodeJpeg(t, quality, comment));
}

}  // namespace engine::render
