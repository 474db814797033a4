// The scripted drift through the command line, as a demo or a player would run it: the coins of
// the banked drift are on disk when the process ends and the next launch starts from them.
#include "game/core/SettingsKeys.h"

#include "engine/store/SettingsStore.h"

#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string runGame(const std::string& args) { return e2e::runGame(args).out; }

// Sum of the "gain" of every coins event, and the last "total".
std::pair<int, int> coinEvents(const std::string& out) {
    int gain = 0, total = -1;
    for (size_t at = out.find("\"event\":\"coins\""); at != std::string::npos;
         at = out.find("\"event\":\"coins\"", at + 1)) {
        const size_t g = out.find("\"gain\":", at), t = out.find("\"total\":", at);
        if (g == std::string::npos || t == std::string::npos) break;
        gain += std::atoi(out.c_str() + g + 7);
        total = std::atoi(out.c_str() + t + 8);
    }
    return {gain, total};
}

TEST(CarDriveCli, ScriptedDriftCoinsAreOnDiskAndCarriedToTheNextLaunch) {
    const fs::path dir = fs::temp_directory_path() / ("vantorra-car-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "drift.txt";
    std::ofstream(script) << "0.0 key Up down\n5.2 key Up up\n5.2 key Left down\n5.2 key Space down\n"
                             "5.6 key Space up\n5.6 key Up down\n7.0 key Left up\n10.5 key Up up\n";
    const std::string args = "--headless --scene CarDriveTest --json --seconds 14 --input-script " + script.string() +
        " --data-dir " + (dir / "data").string();

    const auto [gain1, total1] = coinEvents(runGame(args));
    ASSERT_GT(gain1, 0) << "the scripted drift paid nothing";
    EXPECT_EQ(total1, gain1);
    {
        auto store = engine::SettingsStore::open((dir / "data").string());
        ASSERT_TRUE(store);
        EXPECT_EQ(SettingsKeys::coins.read(*store), total1);
    }
    const auto [gain2, total2] = coinEvents(runGame(args));
    EXPECT_EQ(gain2, gain1) << "the same drive drifts the same";
    EXPECT_EQ(total2, total1 + gain2) << "the second launch starts from the stored coins";
    fs::remove_all(dir);
}

}  // namespace
