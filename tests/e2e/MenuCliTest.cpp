// The game as a player starts it: a plain start opens the main menu, and a press of Play, then of
// Go once the city is ready, drives into the city; --scene still starts anywhere.
#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string runGame(const std::string& args) { return e2e::runGame(args).out; }

TEST(MenuCli, APlainStartOpensTheMenuAndPlayThenGoReachesTheCity) {
    const fs::path dir = fs::temp_directory_path() / ("vantorra-menu-cli-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string data = " --data-dir " + (dir / "data").string();

    std::string out = runGame("--headless --frames 10 --json" + data);
    EXPECT_NE(out.find("\"event\":\"summary\",\"t\":0.167,\"scene\":\"menu\""), std::string::npos) << out;

    // 1280x720 lays the menu out in an 800 x 450 space at 1.6 pixels a unit: Play is the big
    // button at the lower right, Go the one in the middle of the loading page.
    const fs::path script = dir / "play.txt";
    std::ofstream(script) << "0.5 touch down 0 1040 392\n0.55 touch up 0 1040 392\n"
                             "1.5 touch down 0 640 389\n1.55 touch up 0 640 389\n";
    out = runGame("--headless --seconds 2.5 --resolution 1280x720 --json --input-script " + script.string() + data);
    EXPECT_NE(out.find("{\"event\":\"scene\",\"t\":0.000,\"name\":\"menu\"}"), std::string::npos) << out;
    EXPECT_NE(out.find("\"name\":\"FreeFlight\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"scene\":\"FreeFlight\""), std::string::npos) << "the run ends in the city";

    out = runGame("--headless --scene FreeFlight --frames 5 --json" + data);
    EXPECT_NE(out.find("\"scene\":\"FreeFlight\",\"frames\":5"), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace
