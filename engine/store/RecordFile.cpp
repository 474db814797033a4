/*
 * Turns a record into bytes and back, and moves those bytes to and from disk. encode() lays out
 * magic, kind, version, fields and payload, then a CRC over all of it; decode() checks the CRC
 * before it parses anything. Numbers are little-endian whatever the machine, and each text carries
 * its length in front. write() and read() wrap these two with the file handling.
 */
#include "engine/store/RecordFile.h"

#include "engine/base/RegularFile.h"

#include <fmt/format.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'V', 'R', 'E', 'C'};
// Lengths a well-formed file never reaches; a larger one is damage, not data.
constexpr std::uint32_t kMaxText = 4096;
// Bounds the loop in decode(), so a wild count cannot make it grow the field list without end.
constexpr std::uint32_t kMaxFields = 256;

// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putText(std::vector<std::uint8_t>& out, const std::string& s) {
    put32(out, static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Reads forward through in. at never passes in.size(), so the subtractions below cannot wrap. ok
// stays false after the first failure, which lets a caller make several reads and test once.
struct Reader {
    std::span<const std::uint8_t> in;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t u32() {
        if (in.size() - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at++]) << (8 * i);
        return v;
    }
    std::string text() {
        const std::uint32_t n = u32();
        // The length is checked against both the limit and the bytes left before anything is
        // copied.
        if (!ok || n > kMaxText || in.size() - at < n) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(in.data() + at), n);
        at += n;
        return s;
    }
};

}  // namespace

// The common reflected CRC-32, the one zlib uses: the text "123456789" gives 0xCBF43926. The table
// holds the result of eight bit steps for each byte value, so the loop takes one lookup per byte.
std::uint32_t RecordFile::crc32(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The first match wins if a decoded file holds a key twice.
std::string RecordFile::field(const std::string& key, const std::string& fallback) const {
    for (const auto& [k, v] : fields) {
        if (k == key) return v;
    }
    return fallback;
}

// Replaces in place, so the fields keep their order and the encoded bytes stay comparable.
void RecordFile::set(const std::string& key, std::string value) {
    for (auto& [k, v] : fields) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    fields.emplace_back(key, std::move(value));
}

std::vector<std::uint8_t> RecordFile::encode() const {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    putText(out, kind);
    put32(out, version);
    put32(out, static_cast<std::uint32_t>(fields.size()));
    for (const auto& [k, v] : fields) {
        putText(out, k);
        putText(out, v);
    }
    put32(out, static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    // The sum is worked out before put32() appends, so it covers everything but itself.
    put32(out, crc32(out));
    return out;
}

Result<RecordFile> RecordFile::decode(std::span<const std::uint8_t> bytes) {
    // The first test guarantees four magic bytes and four of checksum, so the split below cannot
    // run short.
    if (bytes.size() < kMagic.size() + 4 || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        return Error{1, "not a record file"};
    }
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
    Reader tail{bytes, bytes.size() - 4};
    if (tail.u32() != crc32(body)) return Error{2, "checksum mismatch (damaged or cut short)"};
    Reader r{body, kMagic.size()};
    RecordFile f;
    f.kind = r.text();
    f.version = r.u32();
    const std::uint32_t count = r.u32();
    if (!r.ok || count > kMaxFields) return Error{3, "damaged header"};
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
        std::string k = r.text();
        std::string v = r.text();
        f.fields.emplace_back(std::move(k), std::move(v));
    }
    const std::uint32_t size = r.u32();
    // The payload must fill the rest exactly: with 10 bytes left, a size of 9 is refused as well
    // as 11.
    if (!r.ok || body.size() - r.at != size) return Error{3, "damaged header"};
    f.payload.assign(body.begin() + static_cast<std::ptrdiff_t>(r.at), body.end());
    return f;
}

bool RecordFile::write(const std::string& path, const RecordFile& record, const std::function<void()>& atStage) {
    const std::vector<std::uint8_t> bytes = record.encode();
    const std::string tmp = path + ".tmp";
    std::FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) return false;
    // A failure is carried in ok rather than returned at once, so the file is still closed and the
    // temporary removed.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (atStage) atStage();
    // The call stands left of && so that it runs even after an earlier failure; the same holds for
    // the two below.
    ok = std::fflush(out) == 0 && ok;
    // On the disk before the rename, or a power cut could leave the new name on empty blocks.
    ok = ::fsync(::fileno(out)) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    if (atStage) atStage();
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    if (atStage) atStage();
    return true;
}

Result<RecordFile> RecordFile::read(const std::string& path, const std::string& kind, std::size_t maxBytes) {
    auto bytes = RegularFile::read(path, maxBytes);
    if (!bytes) return bytes.error();
    auto f = decode(bytes.value());
    if (!f) return f;
    // Told apart from damage by its own code: the file is sound but holds something else.
    if (f.value().kind != kind) return Error{4, fmt::format("holds '{}', not '{}'", f.value().kind, kind)};
    return f;
}

}  // namespace engine
