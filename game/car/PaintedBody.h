// A car's painted body: the picture the paint shop stores as <data folder>/<ID>.Png (JPEG whatever
// the name says) and the garage and the city put on the car. One rule for all of them: a path
// only from a plain car ID, only a regular file read, one size limit, and a write that never tears.
// Every save marks the body layout it was painted on; a picture of an older layout is moved onto
// today's once, with the original kept beside it.
#pragma once

#include "engine/render/Texture.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class PaintedBody {
public:
    // The canvas is 1024 px; twice that leaves room for finer bodies and refuses absurd files.
    static constexpr int kMaxSide = 2048;
    static constexpr std::size_t kMaxBytes = 16u << 20;
    static constexpr int kJpegQuality = 75;
    // The body layout today's saves are painted on. Pictures of the box bodies that came before
    // the lofted ones carry no mark: layout 1.
    static constexpr int kLayout = 2;
    // The same spots of the car laid out again from the box bodies' layout onto today's.
    using LayoutRemap = std::function<engine::render::TexturePtr(const engine::render::Texture& boxLayout)>;

    // Not empty, no path separator, no "..": the catalogue's IDs are plain words.
    static bool IsValidId(std::string_view id);
    // Empty when the folder is unset or the ID is refused (with one log line).
    static std::string PathOf(const std::string& dataDir, std::string_view id);
    // Where an unmarked picture is kept when it is moved onto today's layout.
    static std::string BackupPathOf(const std::string& dataDir, std::string_view id);
    // The stored picture, or null for the stock paint: quietly when there is none, with one log
    // line when it is refused (not a regular file, corrupt, truncated, too large). An unmarked
    // picture goes through fromBoxLayout (when given), is stored marked and the original kept at
    // BackupPathOf, with one log line; when that cannot be written, the moved picture is still
    // shown and the file left as it was for the next start.
    static engine::render::TexturePtr Load(const std::string& dataDir, std::string_view id, const LayoutRemap& fromBoxLayout = {});
    // JPEG at quality 75 marked with kLayout, written beside the old file and renamed over it;
    // false (old file kept) when the folder or the ID is refused or the write fails.
    static bool Save(const engine::render::Texture& texture, const std::string& dataDir, std::string_view id);
    static bool SaveAt(const engine::render::Texture& texture, const std::string& path);
    // The layout a stored file's bytes were painted on: 1 when unmarked, 0 for a mark not ours.
    static int LayoutOf(const std::vector<std::uint8_t>& bytes);
    // Deletes the stored picture; true when none is left.
    static bool Remove(const std::string& dataDir, std::string_view id);
};
