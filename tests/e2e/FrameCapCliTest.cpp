// The frame-rate cap of the options holds in a window: frames come no faster than the cap asks,
// measured on the wall clock of a real windowed run under a virtual X server. Skipped where no X
// server can be started.
#include "game/core/SettingsKeys.h"

#include "engine/store/SettingsStore.h"

#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

double wallTime(const std::string& out) {
    const std::string line = e2e::lastLine(out);
    const size_t at = line.find("\"wall_time\":");
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + 12);
}

TEST(FrameCapCli, AWindowRunKeepsToTheStoredCap) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const fs::path dir = fs::temp_directory_path() / ("vantorra-cap-" + std::to_string(getpid()));
    fs::remove_all(dir);
    {
        auto store = engine::SettingsStore::open(dir.string());
        ASSERT_TRUE(store);
        SettingsKeys::fpsCap.write(*store, 30);
        SettingsKeys::vsync.write(*store, 0);  // the cap alone paces the frames
        ASSERT_TRUE(store->save());
    }
    // Two runs that differ only in length: the start-up's cost cancels out of the difference. Each
    // starts from an empty cache of its own, or the second would start faster from the first's;
    // the driver's shader cache is off for the same reason (a cold one costs the first run seconds
    // of compiling that the second is spared).
    auto run = [&](int frames) {
        return e2e::runGame("--scene Menu --resolution 800x480 --json --frames " + std::to_string(frames) +
                                " --data-dir " + dir.string() + " --cache-dir " + (dir / ("cache" + std::to_string(frames))).string(),
                            false, "env MESA_SHADER_CACHE_DISABLE=true xvfb-run -a -s \"-screen 0 1280x720x24\" ");
    };
    const e2e::GameRun shortRun = run(30);
    if (shortRun.code != 0 && wallTime(shortRun.out) < 0.0) GTEST_SKIP() << "no X server could be started";
    const e2e::GameRun longRun = run(240);
    ASSERT_EQ(longRun.code, 0);
    const double perFrame = (wallTime(longRun.out) - wallTime(shortRun.out)) / 210.0;
    // No faster than the cap, with slack for the two starts differing by a few hundred ms (over
    // 210 frames); slower only by what a loaded machine costs, not by a pacing that sleeps whole
    // frames too many.
    const std::string walls = "walls " + std::to_string(wallTime(shortRun.out)) + " s and " + std::to_string(wallTime(longRun.out)) + " s; ";
    EXPECT_GE(perFrame, 0.8 / 30.0) << walls << e2e::lastLine(longRun.out);
    EXPECT_LE(perFrame, 6.0 / 30.0) << walls << e2e::lastLine(longRun.out);
    fs::remove_all(dir);
}

}  // namespace
