// The autopilot through the command line, as scripts/prove-missions runs it: mission 1 from a fresh
// data folder to a win through the screens, every other mission to a win, free ride to a coins
// figure, the flat-ground course lab, the settings table the tuner reads, the pilot's view in the
// debug log, and one clear message for a bad request.
#include "e2e/GameProcess.h"

#include "game/autopilot/PilotTuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using e2e::GameRun;
using e2e::lastLine;

long number(const std::string& line, const std::string& key) {
    const size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::strtol(line.c_str() + at + key.size() + 3, nullptr, 10);
}

TEST(AutoplayCli, MissionOneIsWonFromAFreshDataFolder) {
    const GameRun r = e2e::runGame("--headless --autoplay-mission 1 --json", false);
    ASSERT_EQ(r.code, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    const std::string last = lastLine(r.out);
    EXPECT_NE(last.find("\"event\":\"autoplay_mission\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"result\":\"won\""), std::string::npos) << last;
    EXPECT_GE(number(last, "stars"), 1) << last;
    EXPECT_GE(number(last, "points"), number(last, "goal")) << last;
    EXPECT_NE(last.find("\"wall_time\":"), std::string::npos) << last;
    EXPECT_NE(last.find("\"data_dir\":\"temporary\""), std::string::npos) << last;
    // The whole run went through the screens a person sees.
    for (const char* e : {"\"missions_show\"", "\"prelaunch\"", "\"launch\"", "\"drive_start\"", "\"win\"", "\"free_ride\""}) {
        EXPECT_NE(r.out.find(std::string("\"event\":") + e), std::string::npos) << e;
    }
}

// The proof itself: every mission won with at least one star (a test per mission, so they run
// side by side; mission 1 is the test above). Under a minute on two cores.
class EveryMission : public testing::TestWithParam<int> {};

TEST_P(EveryMission, IsWonByTheAutopilot) {
    const GameRun r = e2e::runGame("--headless --autoplay-mission " + std::to_string(GetParam()) + " --json", false);
    ASSERT_EQ(r.code, 0);
    const std::string last = lastLine(r.out);
    EXPECT_NE(last.find("\"result\":\"won\""), std::string::npos) << last;
    EXPECT_GE(number(last, "stars"), 1) << last;
    EXPECT_GE(number(last, "points"), number(last, "goal")) << last;
}

INSTANTIATE_TEST_SUITE_P(AutoplayCli, EveryMission, testing::Range(2, 25));

TEST(AutoplayCli, FreeRideReportsCoinsPerMinute) {
    const GameRun r = e2e::runGame("--headless --autoplay free --seconds 40 --json", false);
    ASSERT_EQ(r.code, 0);
    const std::string last = lastLine(r.out);
    EXPECT_NE(last.find("\"event\":\"autoplay_free\""), std::string::npos) << last;
    EXPECT_GT(number(last, "distance_m"), 300) << "it hardly moved: " << last;
    EXPECT_NE(last.find("\"coins_per_minute\":"), std::string::npos) << last;
}

TEST(AutoplayCli, PilotLabDrivesTheDocksCourseOnFlatGroundAndScoresIt) {
    // The general settings hold the docks' circles in one drift past its hardest mission's goal,
    // from both starts; the lab's score line carries the settings it drove with.
    const GameRun r = e2e::runGame("--pilot-lab 1", false);
    ASSERT_EQ(r.code, 0) << r.out;
    int drives = 0;
    for (size_t at = r.out.find("\"pilot_lab_drive\""); at != std::string::npos; at = r.out.find("\"pilot_lab_drive\"", at + 1)) {
        const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
        ++drives;
        EXPECT_GE(number(line, "points"), number(line, "goal")) << line;
        EXPECT_NE(line.find("\"crashed\":false"), std::string::npos) << line;
    }
    EXPECT_EQ(drives, 2);
    const std::string last = lastLine(r.out);
    EXPECT_NE(last.find("\"event\":\"pilot_lab\""), std::string::npos) << last;
    EXPECT_GT(number(last, "score"), 1000) << last;
    EXPECT_NE(last.find("\"tuning\":\"lookaheadBase="), std::string::npos) << last;
}

TEST(AutoplayCli, BadRequestsGetOneMessageAndExitTwo) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"--autoplay-mission 0", "--autoplay-mission wants a mission number 1-24"},
        {"--autoplay-mission 25", "--autoplay-mission wants a mission number 1-24"},
        {"--autoplay-mission x1", "--autoplay-mission wants a mission number 1-24"},
        {"--autoplay-mission", "--autoplay-mission"},
        {"--autoplay fast", "--autoplay knows only 'free'"},
        {"--autoplay free --autoplay-mission 3", "not both"},
        {"--autoplay-mission 2 --scene Sandbox", "the autopilot drives in the city"},
        {"--pilot-lab 9", "--pilot-lab wants 'all' or mission spots"},
        {"--pilot-lab docks", "--pilot-lab wants 'all' or mission spots"},
        {"--autoplay-mission 2 --pilot-tune slip=18,slipp=3", "no setting is called 'slipp'"},
        {"--pilot-lab 1 --pilot-tune top=fast", "'top=fast': the value is not a number"},
    };
    for (const auto& c : cases) {
        const GameRun r = e2e::runGame(std::string("--headless ") + c.args, true);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
        EXPECT_EQ(r.out.find("\"event\""), std::string::npos) << "ran anyway: " << c.args;
    }
}

TEST(AutoplayCli, VerboseRunsLogThePilotsViewAsDebugLines) {
    const GameRun r = e2e::runGame("--headless --autoplay-mission 1 --seconds 12 --verbose", true);
    ASSERT_EQ(r.code, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_NE(r.out.find("debug autopilot: line "), std::string::npos);
    const size_t at = r.out.find("debug autopilot: s=");
    ASSERT_NE(at, std::string::npos);
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    for (const char* part : {" v=", " steer=", " hb=", " slip=", " pos "}) EXPECT_NE(line.find(part), std::string::npos) << line;
    EXPECT_EQ(e2e::runGame("--headless --autoplay-mission 1 --seconds 12", true).out.find("autopilot: s="), std::string::npos)
        << "quiet without --verbose";
}

TEST(AutoplayCli, PilotSettingsPrintsTheTableTheTunerReads) {
    // scripts/tune-pilot takes the name and span of each row whose sixth column says "searched".
    const GameRun r = e2e::runGame("--pilot-settings", false);
    ASSERT_EQ(r.code, 0);
    std::istringstream rows(r.out);
    std::string row;
    size_t count = 0;
    while (std::getline(rows, row)) {
        if (row.empty() || row[0] == '#') continue;
        std::istringstream cols(row);
        std::string name, unit, tuner;
        float general = 0.0f, low = 0.0f, high = 0.0f;
        ASSERT_TRUE(cols >> name >> unit >> general >> low >> high >> tuner) << row;
        const PilotSetting* s = PilotTuning::find(name);
        ASSERT_NE(s, nullptr) << row;
        EXPECT_TRUE(tuner == "searched" || tuner == "fixed") << row;
        EXPECT_EQ(tuner == "searched", s->searched) << row;
        EXPECT_FLOAT_EQ(low, s->low) << row;
        EXPECT_FLOAT_EQ(high, s->high) << row;
        ++count;
    }
    EXPECT_EQ(count, PilotTuning::settings().size());
}

}  // namespace
