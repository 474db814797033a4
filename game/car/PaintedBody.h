// A car's painted body: the picture the paint shop stores as <data folder>/<ID>.Png (JPEG whatever
// the name says) and the garage and the city put on the car. One rule for all of them: a path
// only from a plain car ID, only a regular file read, one size limit, and a write that never tears.
#pragma once

#include "engine/render/Texture.h"

#include <cstddef>
#include <string>
#include <string_view>

class PaintedBody {
public:
    // The canvas is 1024 px; twice that leaves room for finer bodies and refuses absurd files.
    static constexpr int kMaxSide = 2048;
    static constexpr std::size_t kMaxBytes = 16u << 20;
    static constexpr int kJpegQuality = 75;

    // Not empty, no path separator, no "..": the catalogue's IDs are plain words.
    static bool IsValidId(std::string_view id);
    // Empty when the folder is unset or the ID is refused (with one log line).
    static std::string PathOf(const std::string& dataDir, std::string_view id);
    // The stored picture, or null for the stock paint: quietly when there is none, with one log
    // line when it is refused (not a regular file, corrupt, truncated, too large).
    static engine::render::TexturePtr Load(const std::string& dataDir, std::string_view id);
    // JPEG at quality 75, written beside the old file and renamed over it; false (old file kept)
    // when the folder or the ID is refused or the write fails.
    static bool Save(const engine::render::Texture& texture, const std::string& dataDir, std::string_view id);
    // Deletes the stored picture; true when none is left.
    static bool Remove(const std::string& dataDir, std::string_view id);
};
