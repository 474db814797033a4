// Runs build/vantorra as a player or a script would, and checks what it prints and returns.
#include "e2e/GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using e2e::lastLine;

// stdout and stderr together, as a person at a terminal sees them.
e2e::GameRun run(const std::string& args) { return e2e::runGame(args, true); }

// Each test gets a folder of its own, named by process id so that test processes running side by
// side never share one. It is made before the test and removed with everything in it afterwards,
// so nothing stored by one test reaches the next.
struct Cli : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("vantorra-cli-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // Every call within a test names the same data folder, so settings stored by one run are there
    // for the following run.
    std::string data() const { return "--data-dir " + (dir / "data").string(); }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is handed to a game process. A second call with the same name overwrites the first
    // file.
    std::string script(const std::string& name, const std::string& text) const {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(Cli, HelpListsEveryFlag) {
    e2e::GameRun r = run("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* flag : {"--scene", "--headless", "--frames", "--seconds", "--dt", "--data-dir", "--resolution",
                             "--dpi", "--touch", "--fullscreen", "--json", "--bench", "--input-script", "--screenshot", "--quality", "--cache-dir", "--version"}) {
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
    }
    EXPECT_EQ(run("--version").code, 0);
}

TEST_F(Cli, HeadlessRunPrintsOneSummaryLine) {
    // No --dt is given, so the default step shows in the result: 600 frames at 1/60 s make 10 s of
    // game time.
    e2e::GameRun r = run("--headless --scene Sandbox --frames 600 --json " + data());
    ASSERT_EQ(r.code, 0) << r.out;
    std::string last = lastLine(r.out);
    EXPECT_NE(last.find("\"event\":\"summary\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"frames\":600"), std::string::npos) << last;
    EXPECT_NE(last.find("\"game_time\":10"), std::string::npos) << last;
    EXPECT_NE(r.out.find("\"event\":\"heartbeat\",\"t\":1.000,\"beats\":1"), std::string::npos) << r.out;

    // Here the length is given in seconds and the frame count follows from the step: 2 s / 0.02 s
    // = 100 frames.
    e2e::GameRun b = run("--headless --scene Sandbox --seconds 2 --dt 0.02 --json --bench " + data());
    ASSERT_EQ(b.code, 0) << b.out;
    std::string bl = lastLine(b.out);
    EXPECT_NE(bl.find("\"frames\":100"), std::string::npos) << bl;
    for (const char* phase : {"input", "physics", "update", "render", "gui"}) {
        EXPECT_NE(bl.find(std::string("\"") + phase + "\":{\"median_ms\""), std::string::npos) << phase;
    }
}

TEST_F(Cli, BadCommandLinesExitWithCodeTwoAndOneMessage) {
    struct Case {
        std::string args;
        std::string want;
    };
    const Case cases[] = {
        {"--headless --scene Nowhere", "unknown scene 'Nowhere'"},
        {"--headless --frames lots", "--frames"},
        {"--headless --resolution 1280by720", "--resolution wants WxH"},
        {"--headless --dt 5", "--dt"},
        {"--headless --input-script /no/such/file", "input-script"},
        {"--headless --input-script " + script("bad.txt", "0 key Up down\n1.5 key Up sideways\n"), "line 2"},
        {"--no-such-flag", "no-such-flag"},
        {"--headless --quality ultra", "--quality"},
        {"--headless --seconds nan", "--seconds wants a finite number"},
        {"--headless --seconds inf", "--seconds"},
        {"--headless --dt nan", "--dt"},
        {"--headless --dpi nan", "--dpi"},
    };
    for (const Case& c : cases) {
        e2e::GameRun r = run(c.args + " " + data());
        // Exactly 2, not just non-zero: a crash, or the 124 that timeout returns for a hung run,
        // must not pass as a refused command line.
        EXPECT_EQ(r.code, 2) << c.args << "\n"
                             << r.out;
        EXPECT_NE(r.out.find(c.want), std::string::npos) << c.args << "\n"
                                                         << r.out;
    }
}

// A level given for the run is the one the city applies, whatever is stored, and it does not stay
// stored: the next run without the flag is back at the stored level (normal by default). Low draws
// no shadow map (blob shadows only); normal and high do.
TEST_F(Cli, QualityFlagSetsTheLevelForOneRun) {
    // The row without a flag has to stay last. It shares the data folder with the two before it,
    // so a level that had been stored would show up there as 0 or 1 instead of 0.5. The newline in
    // each expected text keeps "QUALITY : 0" from matching "QUALITY : 0.5".
    const struct {
        const char* flag;
        const char* applied;
        bool shadowMap;
    } cases[] = {{"--quality low", "QUALITY : 0\n", false}, {"--quality high", "QUALITY : 1\n", true}, {"", "QUALITY : 0.5\n", true}};
    const std::string shot = (dir / "quality.png").string();
    for (const auto& c : cases) {
        e2e::GameRun r = run(std::string("--headless --scene FreeFlight --frames 2 --json --screenshot ") + shot + " " + c.flag + " " + data());
        EXPECT_EQ(r.code, 0) << c.flag << "\n"
                             << r.out;
        EXPECT_NE(r.out.find(c.applied), std::string::npos) << c.flag << "\n"
                                                            << r.out;
        // The field must be present first, or the next check would take a missing count for a
        // non-zero one.
        EXPECT_NE(r.out.find("\"shadow_triangles\":"), std::string::npos) << r.out;
        // The colon and comma pin the whole number, so 120 does not count as 0. The left side is
        // true when some triangles were drawn into the shadow map.
        EXPECT_EQ(r.out.find("\"shadow_triangles\":0,") == std::string::npos, c.shadowMap) << c.flag << "\n"
                                                                                           << r.out;
    }
}

// The city starts from an empty cache folder and fills it, starts from what it holds, rebuilds a
// damaged file with one line, and starts with a folder it cannot write, saying so once.
TEST_F(Cli, TheCityStartsWhateverStateItsCacheFolderIsIn) {
    const std::string throttle = script("throttle.txt", "0.0 key Up down\n");
    const fs::path cache = dir / "cache";
    // Only the cache folder varies between starts, and each start is a new process, so whatever
    // carries over comes from disk.
    auto start = [&](const fs::path& cacheDir) {
        return run("--headless --scene FreeFlight --frames 3 --json --input-script " + throttle + " --cache-dir " +
                   cacheDir.string() + " " + data());
    };
    auto count = [](const std::string& out, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
        return n;
    };
    // The steps build on each other: this run fills the folder, the next reads it, then one file
    // is damaged and the run after that has to repair it.
    e2e::GameRun empty = start(cache);
    ASSERT_EQ(empty.code, 0) << empty.out;
    EXPECT_EQ(count(empty.out, "\"event\":\"drive_start\""), 1u) << empty.out;
    EXPECT_EQ(count(empty.out, "cache:"), 0u) << "an empty cache is filled quietly\n"
                                              << empty.out;
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(cache)) files += e.path().extension() == ".cache" ? 1 : 0;
    EXPECT_GE(files, 2u) << "the terrain and the map picture are kept";

    e2e::GameRun warm = start(cache);
    ASSERT_EQ(warm.code, 0) << warm.out;
    EXPECT_EQ(count(warm.out, "\"event\":\"drive_start\""), 1u) << warm.out;
    EXPECT_EQ(count(warm.out, "cache:"), 0u) << warm.out;

    // Only this file is spoiled and the others stay valid, so exactly one complaint is expected.
    std::ofstream(cache / "map-picture.cache", std::ios::binary | std::ios::trunc) << "not a picture";
    e2e::GameRun damaged = start(cache);
    ASSERT_EQ(damaged.code, 0) << damaged.out;
    EXPECT_EQ(count(damaged.out, "\"event\":\"drive_start\""), 1u) << damaged.out;
    EXPECT_EQ(count(damaged.out, "cache:"), 1u) << damaged.out;
    EXPECT_EQ(count(start(cache).out, "cache:"), 0u) << "the damaged file was replaced";

    // A folder cannot be created beneath a regular file, whatever the user's rights, so this also
    // fails for root, where permission bits would not.
    std::ofstream(dir / "plain") << "a file, not a folder";
    e2e::GameRun blocked = start(dir / "plain" / "cache");
    ASSERT_EQ(blocked.code, 0) << blocked.out;
    EXPECT_EQ(count(blocked.out, "\"event\":\"drive_start\""), 1u) << blocked.out;
    EXPECT_EQ(count(blocked.out, "cache:"), 1u) << blocked.out;
}

TEST_F(Cli, InputScriptDrivesTheRunAndCanEndIt) {
    std::string s = script("quit.txt", "0.5 key Up down\n1.0 app pause\n1.0 app resume\n2.0 quit\n");
    e2e::GameRun r = run("--headless --scene Sandbox --seconds 30 --json --input-script " + s + " " + data());
    ASSERT_EQ(r.code, 0) << r.out;
    // The search is for a prefix: 2.000 matches, while a run that ignored quit would end near 30.
    std::string last = lastLine(r.out);
    EXPECT_NE(last.find("\"game_time\":2.0"), std::string::npos) << "quit at 2 s, not 30: " << last;
}

TEST_F(Cli, MinimapIsWrittenOnlyByItsDevelopmentFlag) {
    fs::path minimap = dir / "Minimap.png";
    // The play run comes first, because a picture left by the tool would spoil the check for
    // absence. The file is expected beside the data folder, not inside it.
    e2e::GameRun play = run("--headless --scene Sandbox --frames 30 " + data());
    ASSERT_EQ(play.code, 0) << play.out;
    EXPECT_FALSE(fs::exists(minimap)) << "never during play";
    e2e::GameRun tool = run("--write-minimap " + data());
    ASSERT_EQ(tool.code, 0) << tool.out;
    ASSERT_TRUE(fs::exists(minimap));
    std::ifstream png(minimap, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with the byte 0x89 and then the letters PNG, hence the offset of one. The
    // buffer starts zeroed, so a file that is too short fails the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
