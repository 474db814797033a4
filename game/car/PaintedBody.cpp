/*
 * Stores a car's custom paint as one picture per car id in the data directory, and loads it back
 * within size limits. Names pass through PathOf, where an empty result means refused, and writes
 * of the paint itself go through SaveAt, which marks the file with the current body layout. Load
 * reads that mark and, for a picture with none, runs the caller's remap, keeps the original bytes
 * as a backup and stores the moved version. Any failure to read or decode returns null, which
 * callers take as stock paint.
 */
#include "game/car/PaintedBody.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"
#include "engine/render/ImageCodec.h"

#include <cerrno>
#include <charconv>
#include <filesystem>

namespace {

constexpr std::string_view kMark = "body layout ";

std::string markText() { return std::string(kMark) + std::to_string(PaintedBody::kLayout); }

}  // namespace

// The id becomes part of a file name, so anything that could lead out of the data directory or cut
// the name short is refused: separators, a colon, a NUL and any double dot. This also turns down a
// harmless id such as "a..b".
bool PaintedBody::IsValidId(std::string_view id) {
    if (id.empty() || id == "." || id.find("..") != std::string_view::npos) return false;
    for (char c : id) {
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    }
    return true;
}

std::string PaintedBody::PathOf(const std::string& dataDir, std::string_view id) {
    if (dataDir.empty()) return {};
    if (!IsValidId(id)) {
        engine::logf(engine::LogLevel::Warning, "paint: car id '{}' refused for a file name", id);
        return {};
    }
    // The extension does not tell the format: SaveAt writes JPEG data under this name.
    return dataDir + "/" + std::string(id) + ".Png";
}

std::string PaintedBody::BackupPathOf(const std::string& dataDir, std::string_view id) {
    const std::string path = PathOf(dataDir, id);
    return path.empty() ? path : dataDir + "/" + std::string(id) + ".layout1.Png";
}

// Returns 1 for a picture without a comment, the number for a well-formed mark above 1, and 0 for
// anything else. So "body layout 2" gives 2, while "body layout 2x" and "body layout 1" both give
// 0.
int PaintedBody::LayoutOf(const std::vector<std::uint8_t>& bytes) {
    const std::string c = engine::render::ImageCodec::jpegComment(bytes);
    if (c.empty()) return 1;
    if (c.rfind(kMark, 0) != 0) return 0;
    int layout = 0;
    const char* end = c.data() + c.size();
    const auto [at, ec] = std::from_chars(c.data() + kMark.size(), end, layout);
    // Requiring the parse to stop at the very end rejects trailing characters after the number.
    return ec == std::errc() && at == end && layout > 1 ? layout : 0;
}

engine::render::TexturePtr PaintedBody::Load(const std::string& dataDir, std::string_view id, const LayoutRemap& fromBoxLayout) {
    const std::string path = PathOf(dataDir, id);
    if (path.empty()) return nullptr;
    std::error_code ec;
    // A missing file returns quietly, without a warning. The link itself is examined, not its
    // target, so a dangling link goes on to the read below instead of passing for an absent file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)) || ec) return nullptr;
    engine::render::ImageLimits limits;
    limits.maxSide = kMaxSide;
    limits.maxFileBytes = kMaxBytes;
    auto bytes = engine::RegularFile::read(path, kMaxBytes);
    if (!bytes) {
        const int err = bytes.error().code;
        const char* why = err == EINVAL ? "not a regular file" : err == EFBIG ? "over the size limit"
                                                                              : "cannot open";
        engine::logf(engine::LogLevel::Warning, "paint: '{}' refused ({}); stock paint", path, why);
        return nullptr;
    }
    engine::Result<engine::render::TexturePtr> t = engine::render::ImageCodec::tryDecode(bytes.value(), limits);
    if (!t) {
        engine::logf(engine::LogLevel::Warning, "paint: '{}' refused ({}); stock paint", path, t.error().message);
        return nullptr;
    }
    engine::render::TexturePtr picture = t.value();
    picture->name = path;
    // Only an unmarked picture is moved. Marked ones, and those with an unknown comment, are
    // returned as they are, as is everything when the caller gives no remap.
    if (LayoutOf(bytes.value()) != 1 || !fromBoxLayout) return picture;
    engine::render::TexturePtr moved = fromBoxLayout(*picture);
    // A failed remap falls back to the decoded picture, and nothing on the disk is touched.
    if (!moved) return picture;
    moved->name = path;
    // The original first (whole or not at all), so a stop at any moment leaves it on the disk
    // under one name or both; a backup left by an earlier try is of this same picture.
    const std::string backup = BackupPathOf(dataDir, id);
    // The order matters: the paint file is overwritten only once the backup has been written, and
    // the backup holds the bytes as read, not a re-encoded copy. If either write fails, the moved
    // picture is still used for this run.
    if (engine::render::ImageCodec::writeFile(backup, bytes.value()) && SaveAt(*moved, path)) {
        engine::logf(engine::LogLevel::Info, "paint: '{}' was painted on the box body; moved onto today's body, the original kept as '{}'",
                     path, backup);
    } else {
        engine::logf(engine::LogLevel::Warning, "paint: '{}' moved onto today's body for this run only (cannot store it)", path);
    }
    return moved;
}

bool PaintedBody::Save(const engine::render::Texture& texture, const std::string& dataDir, std::string_view id) {
    const std::string path = PathOf(dataDir, id);
    if (path.empty()) return false;
    return SaveAt(texture, path);
}

bool PaintedBody::SaveAt(const engine::render::Texture& texture, const std::string& path) {
    // The mark is what prevents a second move: LayoutOf never returns 1 for a marked file, so the
    // next Load leaves it alone.
    return engine::render::ImageCodec::saveJpeg(texture, path, kJpegQuality, markText());
}

bool PaintedBody::Remove(const std::string& dataDir, std::string_view id) {
    const std::string path = PathOf(dataDir, id);
    if (path.empty()) return false;
    std::error_code ec;
    // Removing a file that does not exist is not an error. The backup of a moved picture has
    // another name and stays.
    std::filesystem::remove(path, ec);
    if (ec) engine::logf(engine::LogLevel::Warning, "paint: cannot delete '{}' ({})", path, ec.message());
    // The result tells whether the file is gone, so an id that had no paint also reports success.
    return !std::filesystem::exists(path, ec);
}
