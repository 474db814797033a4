// A folder of files holding work worth keeping between runs (generated data, painted pictures).
// Each file carries the key of what made it and a checksum of its bytes: a file made by other
// inputs or another build reads as missing, a damaged or foreign one too (with one log line), and
// the caller builds the data again and writes it back. Knows nothing of what the bytes mean. A
// cache with no folder reads nothing and writes nothing. Copyable; every call is thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileCache {
public:
    FileCache() = default;
    explicit FileCache(std::string dir);

    // $XDG_CACHE_HOME/<app>, else ~/.cache/<app>; empty when neither can be found.
    static std::string defaultDir(std::string_view app);
    // Tells this build of the program from any other: the running executable's size and time.
    static std::uint64_t buildStamp();
    // 64-bit hash of bytes (not cryptographic): the files' checksum, and a key maker for callers.
    static std::uint64_t hash(const void* data, std::size_t size, std::uint64_t seed = 0);

    bool enabled() const { return !m_dir.empty(); }
    const std::string& dir() const { return m_dir; }

    // The bytes stored under name with this key, or nothing.
    std::optional<std::vector<std::uint8_t>> read(std::string_view name, std::uint64_t key) const;
    // Replaces the file in one step (a reader never sees half of it); false when it cannot.
    bool write(std::string_view name, std::uint64_t key, const std::vector<std::uint8_t>& bytes) const;

private:
    std::string path(std::string_view name) const;

    std::string m_dir;
    // One line about an unwritable folder per cache, not one per file.
};

}  // namespace engine
