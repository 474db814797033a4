// The city from the file cache: a start that reads the cache gets the very city and map a start
// without one makes; a damaged file is rebuilt with one log line and rewritten.
#include "content/world/CityCache.h"

#include "content/city/MapPicture.h"
#include "engine/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace content::world {
namespace {

namespace fs = std::filesystem;

class CityCacheTest : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vantorra-citycache-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

// A write replaces the file by a new one: the same inode means nothing was built and written.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(CityCacheTest, AHitGivesTheSameCityAndMapAsAFreshBuild) {
    city::CityLayout fresh;
    fresh.build();
    const std::uint64_t cityHash = fresh.hash();
    const std::uint64_t geometryHash = city::CityMeshes::build(fresh).hash();

    const engine::FileCache cache(dir);
    auto first = buildCityLayout(cache);  // a miss: shapes the terrain and writes it
    const ino_t written = inodeOf(dir + "/city-terrain.cache");
    ASSERT_NE(written, 0u);
    auto second = buildCityLayout(cache);  // a hit
    EXPECT_EQ(inodeOf(dir + "/city-terrain.cache"), written) << "a hit must not build and write again";
    for (const auto* l : {first.get(), second.get()}) {
        EXPECT_EQ(l->hash(), cityHash);
        EXPECT_EQ(city::CityMeshes::build(*l).hash(), geometryHash);
    }

    const std::vector<std::uint8_t> painted = city::MapPicture::render(fresh, 128).rgba;
    EXPECT_EQ(buildMapPixels(cache, *second, 128), painted);  // miss
    const ino_t map = inodeOf(dir + "/map-picture.cache");
    EXPECT_EQ(buildMapPixels(cache, *second, 128), painted);  // hit
    EXPECT_EQ(inodeOf(dir + "/map-picture.cache"), map);
    // Another size is another picture, never the stored one cut to fit.
    EXPECT_EQ(buildMapPixels(cache, *second, 64), city::MapPicture::render(fresh, 64).rgba);
}

TEST_F(CityCacheTest, ADamagedTerrainFileIsRebuiltWithOneLineAndRewritten) {
    const engine::FileCache cache(dir);
    const std::uint64_t cityHash = buildCityLayout(cache)->hash();
    const std::string file = dir + "/city-terrain.cache";
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
        f.put('\x5a');
    }
    test::LogCapture logs;
    EXPECT_EQ(buildCityLayout(cache)->hash(), cityHash);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("damaged"), std::string::npos) << logs.lines[0];
    EXPECT_EQ(buildCityLayout(cache)->hash(), cityHash);
    EXPECT_EQ(logs.lines.size(), 1u) << "the rebuilt file reads cleanly";
}

}  // namespace
}  // namespace content::world
