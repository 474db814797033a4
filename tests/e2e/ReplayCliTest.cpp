// --replay as a player or a docs script runs it: a recorded drive played through headless ends the
// game at its end, held at a chosen second it leaves that frame as the screenshot, and a file this
// build cannot play is one message and exit code 2.
#include "game/car/RunRecording.h"
#include "game/core/SimulationVersion.h"

#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Two seconds straight down a street of the city, lights on.
RunRecording shortDrive() {
    RunRecording r;
    r.simulation = SimulationVersion();
    r.car = 2;
    for (int i = 0; i < 100; ++i) {
        RunFrame f;
        f.position = {-1069.75f, 41.0f, -1136.54f + 0.3f * static_cast<float>(i)};
        f.lights = true;
        r.add(f);
    }
    return r;
}

TEST(ReplayCli, PlaysThroughHoldsAMomentForAScreenshotAndRefusesWhatItCannotPlay) {
    const fs::path dir = fs::temp_directory_path() / ("vantorra-replaycli-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string run = (dir / "drive.run").string();
    ASSERT_TRUE(shortDrive().save(run));
    const std::string data = " --data-dir " + (dir / "data").string();

    const e2e::GameRun through = e2e::runGame("--headless --json --replay " + run + data);
    EXPECT_EQ(through.code, 0) << through.out;
    EXPECT_NE(through.out.find("\"event\":\"replay\""), std::string::npos);
    const std::string last = e2e::lastLine(through.out);
    const size_t t = last.find("\"game_time\":");
    ASSERT_NE(t, std::string::npos) << last;
    EXPECT_NEAR(std::atof(last.c_str() + t + 12), 2.0, 0.1) << "ends with the drive";

    const std::string png = (dir / "held.png").string();
    const e2e::GameRun held = e2e::runGame("--headless --replay " + run + " --replay-time 1 --screenshot " + png + data);
    EXPECT_EQ(held.code, 0);
    EXPECT_GT(fs::exists(png) ? fs::file_size(png) : 0u, 1000u);

    std::ofstream(dir / "bad.run") << "not a drive";
    const e2e::GameRun bad = e2e::runGame("--headless --replay " + (dir / "bad.run").string() + data, true);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("cannot play"), std::string::npos) << bad.out;
    fs::remove_all(dir);
}

}  // namespace
