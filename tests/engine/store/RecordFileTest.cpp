/*
 * Checks that a record written to disk comes back equal, that anything but a whole record of the
 * asked kind and size is refused with a message, and that a failed write leaves the previous file
 * readable. sample() builds the record the tests start from. The refusal test spoils its encoded
 * bytes by hand, while the other two go through write and read. Each test makes its Dir first, and
 * the folder goes when the test ends.
 */
#include "engine/store/RecordFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::RecordFile;

// The process id keeps test runs side by side apart. Within one process each Dir has the same
// path, so the constructor clears it and two must not live at once.
struct Dir {
    fs::path path = fs::temp_directory_path() / ("vantorra-recordfile-" + std::to_string(getpid()));
    Dir() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Dir() { fs::remove_all(path); }
};

RecordFile sample() {
    RecordFile f;
    f.kind = "test-kind";
    f.version = 3;
    f.set("a", "1");
    f.set("name", "with spaces, and 中文");
    f.set("a", "2");  // replaces
    // 31 is odd, so the low byte runs through all 256 values before it repeats.
    for (int i = 0; i < 5000; ++i) f.payload.push_back(static_cast<std::uint8_t>(i * 31));
    return f;
}

void writeBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST(RecordFile, WrittenFileReadsBackTheSame) {
    Dir d;
    const std::string path = (d.path / "r.bin").string();
    int stages = 0;
    ASSERT_TRUE(RecordFile::write(path, sample(), [&] { ++stages; }));
    EXPECT_EQ(stages, 3);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    auto r = RecordFile::read(path, "test-kind", 1 << 20);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r.value().version, 3u);
    EXPECT_EQ(r.value().field("a"), "2");
    EXPECT_EQ(r.value().field("name"), "with spaces, and 中文");
    EXPECT_EQ(r.value().field("missing", "x"), "x");
    // Three calls to set leave two fields, as the second "a" took the place of the first.
    EXPECT_EQ(r.value().fields.size(), 2u);
    EXPECT_EQ(r.value().payload, sample().payload);
}

TEST(RecordFile, RefusesWhatIsNotAWholeRecordOfItsKind) {
    Dir d;
    const std::vector<std::uint8_t> good = sample().encode();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::size_t maxBytes = 1 << 20;
        const char* kind = "test-kind";
    };
    const Case cases[] = {
        {"a flipped payload byte", [&](const fs::path& p) {
             auto b = good;
             b[b.size() / 2] ^= 0x10;
             writeBytes(p, b);
         }},
        {"cut short", [&](const fs::path& p) { writeBytes(p, {good.begin(), good.begin() + static_cast<long>(good.size() / 3)}); }},
        {"empty", [&](const fs::path& p) { writeBytes(p, {}); }},
        {"another format", [&](const fs::path& p) { writeBytes(p, std::vector<std::uint8_t>(good.size(), 'x')); }},
        {"another kind", [&](const fs::path& p) { writeBytes(p, good); }, 1 << 20, "other-kind"},
        {"over the size limit", [&](const fs::path& p) { writeBytes(p, good); }, 1000},
        {"a folder", [&](const fs::path& p) { fs::create_directories(p); }},
        {"missing", [&](const fs::path&) {}},
    };
    // A number per case gives each a fresh path, so the folder one case makes cannot get in the
    // way of the next.
    int i = 0;
    for (const Case& c : cases) {
        const fs::path p = d.path / ("case" + std::to_string(i++));
        c.make(p);
        auto r = RecordFile::read(p.string(), c.kind, c.maxBytes);
        EXPECT_FALSE(r) << c.name;
        if (!r) {
            EXPECT_FALSE(r.error().message.empty()) << c.name;
        }
    }
}

TEST(RecordFile, AFailedWriteLeavesTheOldFile) {
    Dir d;
    const std::string path = (d.path / "r.bin").string();
    ASSERT_TRUE(RecordFile::write(path, sample()));
    // The temporary's place is taken by a folder: the write cannot start.
    fs::create_directories(path + ".tmp");
    // Differs from the file on disk only in "a", so reading 2 back shows that nothing of this
    // record arrived.
    RecordFile other = sample();
    other.set("a", "3");
    EXPECT_FALSE(RecordFile::write(path, other));
    auto r = RecordFile::read(path, "test-kind", 1 << 20);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value().field("a"), "2");
}

}  // namespace
