/*
 * Keeps byte blocks in files, one per name, behind a 36-byte header. write() builds the header,
 * fills a temporary file and renames it into place; read() checks the header's parts in turn and
 * returns just the payload. Both use the same fixed offsets and the machine's own byte order, so
 * they must change together. A failure of either is no more than a cache miss to the caller.
 */
#include "engine/store/FileCache.h"

#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr std::array<char, 8> kMagic{'E', 'N', 'G', 'C', 'A', 'C', 'H', 'E'};
// Files with another number are refused by read(), so a change to the header's layout needs a new
// one.
constexpr std::uint32_t kFormat = 1;
// magic, format, key, payload size, payload checksum
constexpr std::size_t kHeaderBytes = 8 + 4 + 8 + 8 + 8;
// Nothing the caches hold comes near this; a larger file is damaged.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;

// Spreads each input bit over the whole word. Every step can be undone, so two different inputs
// give two different results; zero stays zero.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// Copies bytes because offsets such as 12 and 20 are not aligned for a 64-bit value. The caller
// keeps offset plus size within the buffer.
template <class T>
void put(std::array<std::uint8_t, kHeaderBytes>& out, std::size_t offset, const T& v) {
    std::memcpy(out.data() + offset, &v, sizeof(T));
}

template <class T>
T at(const std::vector<std::uint8_t>& in, std::size_t offset) {
    T v{};
    std::memcpy(&v, in.data() + offset, sizeof(T));
    return v;
}

// write() may take only part of the bytes or be interrupted by a signal, so it goes on from where
// it stopped. A result of 0 counts as failure, or the loop could spin forever.
bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

// Cuts trailing slashes, "/tmp/x//" to "/tmp/x", so path() adds exactly one; a lone "/" stays.
FileCache::FileCache(std::string dir) : m_dir(std::move(dir)) {
    while (m_dir.size() > 1 && m_dir.back() == '/') m_dir.pop_back();
}

// Relative values are passed over, as they would make the folder depend on the working directory.
// The empty result gives a disabled cache.
std::string FileCache::defaultDir(std::string_view app) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + std::string(app);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/" + std::string(app);
    return {};
}

// Gives 0 when the executable cannot be examined.
std::uint64_t FileCache::buildStamp() {
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return 0;
    const std::uint64_t parts[3] = {static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_mtim.tv_sec),
                                    static_cast<std::uint64_t>(st.st_mtim.tv_nsec)};
    return hash(parts, sizeof parts, 0x6275696c64ull);
}

std::uint64_t FileCache::hash(const void* data, std::size_t size, std::uint64_t seed) {
    // Eight bytes a step: the map picture's 4 MB take about a millisecond.
    const auto* p = static_cast<const std::uint8_t*>(data);
    // The size goes into the start value, so blocks that differ only in trailing zero bytes start
    // from different states.
    std::uint64_t h = mix(seed ^ (size * 0x9e3779b97f4a7c15ull));
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ mix(w)) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes, padded with zeros: of 11 bytes, 8 go through the loop and 3 land
    // here.
    std::uint64_t tail = 0;
    if (size > i) std::memcpy(&tail, p + i, size - i);
    return mix(h ^ mix(tail + (size - i)));
}

std::string FileCache::path(std::string_view name) const { return m_dir + "/" + std::string(name) + ".cache"; }

std::optional<std::vector<std::uint8_t>> FileCache::read(std::string_view name, std::uint64_t key) const {
    if (!enabled()) return std::nullopt;
    const std::string file = path(name);
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;  // not made yet: quietly built
    auto loaded = RegularFile::read(file, kMaxFileBytes);
    if (!loaded) {
        logf(LogLevel::Info, "cache: {}; it is built again", loaded.error().message);
        return std::nullopt;
    }
    std::vector<std::uint8_t>& in = loaded.value();
    // The length is tested first; the comparisons after it, and the reads below, rely on a whole
    // header being there.
    if (in.size() < kHeaderBytes || std::memcmp(in.data(), kMagic.data(), kMagic.size()) != 0 ||
        at<std::uint32_t>(in, 8) != kFormat) {
        logf(LogLevel::Info, "cache: '{}' is not a cache file of this program; it is built again", file);
        return std::nullopt;
    }
    // Made from other inputs or by another build: out of date, not damaged.
    if (at<std::uint64_t>(in, 12) != key) {
        logf(LogLevel::Debug, "cache: '{}' is out of date; it is built again", file);
        return std::nullopt;
    }
    const std::uint64_t size = at<std::uint64_t>(in, 20);
    const std::uint64_t sum = at<std::uint64_t>(in, 28);
    // The subtraction cannot wrap, as the header's length was checked above. Comparing sizes first
    // spares hashing a file that was cut short.
    if (size != in.size() - kHeaderBytes || hash(in.data() + kHeaderBytes, in.size() - kHeaderBytes) != sum) {
        logf(LogLevel::Info, "cache: '{}' is damaged; it is built again", file);
        return std::nullopt;
    }
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes));
    // in is a reference, so without the move the whole payload would be copied.
    return std::move(in);
}

bool FileCache::write(std::string_view name, std::uint64_t key, const std::vector<std::uint8_t>& bytes) const {
    if (!enabled()) return false;
    auto failed = [&](const std::string& why) {
        // Once per folder and process: every copy of a cache, on any thread, shares the one line.
        static std::mutex lock;
        static std::set<std::string> told;
        std::lock_guard<std::mutex> guard(lock);
        if (told.insert(m_dir).second) {
            logf(LogLevel::Info, "cache: cannot write in '{}' ({}); every start builds its data anew", m_dir, why);
        }
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(m_dir, ec);
    if (ec) return failed(ec.message());

    std::array<std::uint8_t, kHeaderBytes> header{};
    std::memcpy(header.data(), kMagic.data(), kMagic.size());
    put(header, 8, kFormat);
    put(header, 12, key);
    put(header, 20, static_cast<std::uint64_t>(bytes.size()));
    put(header, 28, hash(bytes.data(), bytes.size()));

    // A name of its own per writer: two copies of the game may fill the cache at once.
    static std::atomic<unsigned> serial{0};
    const std::string final = path(name);
    // In the same folder as the target, so the rename stays on one file system and replaces the
    // file in one step. Process 4242 writing "map" first uses "map.cache.tmp4242-0".
    const std::string temp = final + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed(std::strerror(errno));
    const bool wrote = writeAll(fd, header.data(), header.size()) && writeAll(fd, bytes.data(), bytes.size());
    const int err = errno;
    ::close(fd);
    if (!wrote || ::rename(temp.c_str(), final.c_str()) != 0) {
        // A failed rename leaves its reason in errno; a failed write left it in err, saved before
        // close() could change it.
        const std::string why = std::strerror(wrote ? errno : err);
        ::unlink(temp.c_str());
        return failed(why);
    }
    return true;
}

}  // namespace engine
