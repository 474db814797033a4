// Runs of the game seen from outside while they run: SIGTERM and SIGINT end a run cleanly in a
// window and headless, and a second copy of the game never writes the first one's data folder.
#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct LiveRun : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("vantorra-live-" + std::to_string(getpid()));
    void TearDown() override { fs::remove_all(dir); }
    std::string data() const { return " --data-dir " + dir.string(); }
};

TEST_F(LiveRun, TermAndIntEndTheRunWithItsSummary) {
    const struct {
        const char* name;
        std::string args;
        int sig;
        int code;
    } cases[] = {
        {"headless, SIGTERM", "--headless --scene Sandbox --json" + data(), SIGTERM, 143},
        {"headless, SIGINT", "--headless --scene Sandbox --json" + data(), SIGINT, 130},
        {"headless autopilot, SIGTERM", "--headless --autoplay free --json" + data(), SIGTERM, 143},
        {"window, SIGINT", "--scene Sandbox --json" + data(), SIGINT, 130},
    };
    for (const auto& c : cases) {
        e2e::RunningGame game(c.args);
        ASSERT_TRUE(game.waitFor("\"event\":\"scene\"")) << c.name << "\n"
                                                         << game.out;
        game.signal(c.sig);
        EXPECT_EQ(game.finish(), c.code) << c.name << "\n"
                                         << game.out;
        EXPECT_NE(game.out.find("\"event\":\"summary\""), std::string::npos) << c.name;
        EXPECT_NE(game.out.find("\"exit_code\":" + std::to_string(c.code)), std::string::npos) << c.name;
    }
}

// Two copies on one folder once lost a third of the coins (each overwrote the other's balance).
TEST_F(LiveRun, ASecondCopyOnTheSameDataFolderRefusesToStart) {
    {
        e2e::RunningGame first("--headless --scene Sandbox --json" + data());
        ASSERT_TRUE(first.waitFor("\"event\":\"scene\""));
        const e2e::GameRun second = e2e::runGame("--headless --scene Sandbox --frames 5" + data(), true);
        EXPECT_EQ(second.code, 2) << second.out;
        EXPECT_NE(second.out.find("another copy of the game is using"), std::string::npos) << second.out;
        // Another folder is another player: that copy runs.
        EXPECT_EQ(e2e::runGame("--headless --scene Sandbox --frames 5 --data-dir " + (dir / "other").string()).code, 0);
        // A killed game leaves no lock behind.
        first.signal(SIGKILL);
        EXPECT_EQ(first.finish(), -SIGKILL);
    }
    const e2e::GameRun after = e2e::runGame("--headless --scene Sandbox --frames 5" + data(), true);
    EXPECT_EQ(after.code, 0) << after.out;
}

}  // namespace
