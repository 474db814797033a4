// A pad pulled out while driving pauses the game, through the command line's input script as a
// player's unplugging would reach it.
#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

double summaryGameTime(const std::string& out) {
    const std::string line = e2e::lastLine(out);
    const size_t at = line.find("\"game_time\":");
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + 12);
}

TEST(GamepadCli, UnpluggingThePadWhileDrivingPausesTheGame) {
    const fs::path dir = fs::temp_directory_path() / ("vantorra-pad-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "unplug.txt";
    std::ofstream(script) << "0.0 pad connect\n0.2 key Up down\n2.0 pad disconnect\n";
    // Four seconds of frames: the game's clock stops at the unplugging if the pause came.
    const e2e::GameRun run = e2e::runGame("--headless --scene FreeFlight --json --frames 240 --input-script " +
                                          script.string() + " --data-dir " + (dir / "data").string());
    ASSERT_EQ(run.code, 0) << run.out;
    const double t = summaryGameTime(run.out);
    EXPECT_GT(t, 1.9) << e2e::lastLine(run.out);
    EXPECT_LT(t, 2.2) << "the drive went on after the pad was pulled out: " << e2e::lastLine(run.out);
    fs::remove_all(dir);
}

}  // namespace
