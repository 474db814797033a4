// The file cache: what was written reads back under its key only; a damaged, cut or foreign file
// reads as missing with one log line and is replaced by the next write; an unwritable folder costs
// one log line and nothing else.
#include "engine/store/FileCache.h"

#include "engine/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileCacheTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantorra-filecache-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::uint8_t> fileBytes(const std::string& name) const {
        std::ifstream in(dir + "/" + name + ".cache", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void setFileBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(dir + "/" + name + ".cache", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::string dir;
    const std::vector<std::uint8_t> payload = [] {
        std::vector<std::uint8_t> v(10007);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 31 + 7);
        return v;
    }();
};

TEST_F(FileCacheTest, ReadsBackOnlyUnderTheKeyItWasWrittenWith) {
    FileCache cache(dir + "/made/on/demand");
    EXPECT_FALSE(cache.read("city", 42).has_value()) << "nothing written yet";
    ASSERT_TRUE(cache.write("city", 42, payload));
    auto back = cache.read("city", 42);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, payload);
    {
        // Another build's or another input's file is out of date, not an error worth a line.
        test::LogCapture logs;
        EXPECT_FALSE(cache.read("city", 43).has_value());
        EXPECT_TRUE(logs.lines.empty());
    }
    // Empty payloads are data too; a second write replaces the first.
    ASSERT_TRUE(cache.write("city", 43, {}));
    EXPECT_EQ(cache.read("city", 43), std::vector<std::uint8_t>{});
    EXPECT_FALSE(cache.read("city", 42).has_value());
    // Nothing but the file itself is left in the folder (no temporary file).
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir + "/made/on/demand")) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

TEST_F(FileCacheTest, DamagedOrForeignFilesReadAsMissingWithOneLineAndAreRewritten) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a flipped payload byte", [](auto& b) { b[b.size() / 2] ^= 0x10; }, "damaged"},
        {"a flipped checksum byte", [](auto& b) { b[30] ^= 0x01; }, "damaged"},
        {"cut short", [](auto& b) { b.resize(b.size() > 100 ? b.size() - 100 : 0); }, "damaged"},
        {"bytes appended", [](auto& b) { b.push_back(0); }, "damaged"},
        {"cut inside the header", [](auto& b) { b.resize(10); }, "not a cache file"},
        {"empty", [](auto& b) { b.clear(); }, "not a cache file"},
        {"another program's file", [](auto& b) { b[0] = 'P'; b[1] = 'K'; }, "not a cache file"},
        {"another format", [](auto& b) { b[8] ^= 0x7f; }, "not a cache file"},
    };
    FileCache cache(dir);
    for (const Case& c : cases) {
        ASSERT_TRUE(cache.write("pic", 7, payload)) << c.name;
        std::vector<std::uint8_t> bytes = fileBytes("pic");
        c.spoil(bytes);
        setFileBytes("pic", bytes);
        test::LogCapture logs;
        EXPECT_FALSE(cache.read("pic", 7).has_value()) << c.name;
        ASSERT_EQ(logs.lines.size(), 1u) << c.name;
        EXPECT_NE(logs.lines[0].find(c.says), std::string::npos) << c.name << ": " << logs.lines[0];
        // The caller builds the data again and writes it: the next start reads it.
        ASSERT_TRUE(cache.write("pic", 7, payload)) << c.name;
        EXPECT_EQ(cache.read("pic", 7), payload) << c.name;
    }
}

TEST_F(FileCacheTest, AnUnwritableOrMissingFolderCostsOneLineAndNothingElse) {
    setFileBytes("plain", {1, 2, 3});
    // A folder below a plain file cannot be made, not even by root.
    FileCache blocked(dir + "/plain.cache/sub");
    test::LogCapture logs;
    EXPECT_FALSE(blocked.write("a", 1, payload));
    EXPECT_FALSE(blocked.write("b", 1, payload));
    EXPECT_FALSE(blocked.read("a", 1).has_value());
    EXPECT_EQ(logs.lines.size(), 1u) << "one line for the folder, not one per file";

    // No folder at all: the cache is off and says nothing.
    FileCache off;
    EXPECT_FALSE(off.enabled());
    EXPECT_FALSE(off.write("a", 1, payload));
    EXPECT_FALSE(off.read("a", 1).has_value());
    EXPECT_EQ(logs.lines.size(), 1u);
}

TEST(FileCacheDir, FollowsTheXdgCacheHomeElseHome) {
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CACHE_HOME", "/x/cache", 1);
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(FileCache::defaultDir("game"), "/x/cache/game");
    // A relative XDG path is invalid by the XDG rules and is ignored.
    setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(FileCache::defaultDir("game"), "/home/p/.cache/game");
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(FileCache::defaultDir("game"), "/home/p/.cache/game");
    unsetenv("HOME");
    EXPECT_EQ(FileCache::defaultDir("game"), "");
    setenv("HOME", savedHome.c_str(), 1);
    if (oldXdg) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
}

TEST(FileCacheHash, EveryByteAndTheLengthCount) {
    std::vector<std::uint8_t> a(37, 0);
    const std::uint64_t base = FileCache::hash(a.data(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::vector<std::uint8_t> b = a;
        b[i] = 1;
        EXPECT_NE(FileCache::hash(b.data(), b.size()), base) << "byte " << i;
    }
    EXPECT_NE(FileCache::hash(a.data(), a.size() - 1), base) << "a shorter run of zeros";
    EXPECT_NE(FileCache::hash(a.data(), a.size(), 1), base) << "the seed";
}

}  // namespace
}  // namespace engine
