// A small binary file of one record: a kind, a format version, named text fields and a payload,
// sealed with a CRC-32. Written to a temporary file beside the target, flushed to the disk and
// renamed over it, so a kill at any moment leaves the old file or the new one, never a mix.
// Reading refuses what is not such a file, a damaged or cut one, and one over the caller's limit.
#pragma once

#include "engine/base/Result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct RecordFile {
    std::string kind;           // what the file holds, checked on reading
    std::uint32_t version = 0;  // the kind's format version
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::uint8_t> payload;

    // The field's value, or fallback when absent.
    std::string field(const std::string& key, const std::string& fallback = {}) const;
    void set(const std::string& key, std::string value);

    std::vector<std::uint8_t> encode() const;
    static Result<RecordFile> decode(std::span<const std::uint8_t> bytes);

    // Called between the stages of a write (temporary written, flushed, renamed): tests stop a
    // process there. False when the file could not be written; the old one is then untouched.
    static bool write(const std::string& path, const RecordFile& record, const std::function<void()>& atStage = {});
    // Refuses anything not of `kind` (the message says why); the version is the caller's to check.
    static Result<RecordFile> read(const std::string& path, const std::string& kind, std::size_t maxBytes);

    static std::uint32_t crc32(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
