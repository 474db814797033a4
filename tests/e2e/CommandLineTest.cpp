// Runs build/vantorra as a player or a script would, and checks what it prints and returns.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ProcessResult {
    int code = -1;
    std::string out;  // stdout and stderr together
};

ProcessResult run(const std::string& args) {
    std::string cmd = std::string(VANTORRA_BINARY) + " " + args + " 2>&1";
    ProcessResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string lastLine(const std::string& s) {
    size_t end = s.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    size_t start = s.rfind('\n', end);
    return s.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

struct Cli : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("vantorra-cli-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string data() const { return "--data-dir " + (dir / "data").string(); }
    std::string script(const std::string& name, const std::string& text) const {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(Cli, HelpListsEveryFlag) {
    ProcessResult r = run("--help");
    EXPECT_EQ(r.code, 0);
    for (const char* flag : {"--scene", "--headless", "--frames", "--seconds", "--dt", "--data-dir", "--resolution",
                             "--dpi", "--touch", "--fullscreen", "--json", "--bench", "--input-script", "--screenshot", "--quality", "--version"}) {
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
    }
    EXPECT_EQ(run("--version").code, 0);
}

TEST_F(Cli, HeadlessRunPrintsOneSummaryLine) {
    ProcessResult r = run("--headless --scene Sandbox --frames 600 --json " + data());
    ASSERT_EQ(r.code, 0) << r.out;
    std::string last = lastLine(r.out);
    EXPECT_NE(last.find("\"event\":\"summary\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"frames\":600"), std::string::npos) << last;
    EXPECT_NE(last.find("\"game_time\":10"), std::string::npos) << last;
    EXPECT_NE(r.out.find("\"event\":\"heartbeat\",\"t\":1.000,\"beats\":1"), std::string::npos) << r.out;

    ProcessResult b = run("--headless --scene Sandbox --seconds 2 --dt 0.02 --json --bench " + data());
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
    };
    for (const Case& c : cases) {
        ProcessResult r = run(c.args + " " + data());
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.want), std::string::npos) << c.args << "\n" << r.out;
    }
}

// A level given for the run is the one the city applies, whatever is stored, and it does not stay
// stored: the next run without the flag is back at the stored level (normal by default).
TEST_F(Cli, QualityFlagSetsTheLevelForOneRun) {
    const struct {
        const char* flag;
        const char* applied;
    } cases[] = {{"--quality low", "QUALITY : 0\n"}, {"--quality high", "QUALITY : 1\n"}, {"", "QUALITY : 0.5\n"}};
    for (const auto& c : cases) {
        ProcessResult r = run(std::string("--headless --scene FreeFlight --frames 2 ") + c.flag + " " + data());
        EXPECT_EQ(r.code, 0) << c.flag << "\n" << r.out;
        EXPECT_NE(r.out.find(c.applied), std::string::npos) << c.flag << "\n" << r.out;
    }
}

TEST_F(Cli, InputScriptDrivesTheRunAndCanEndIt) {
    std::string s = script("quit.txt", "0.5 key Up down\n1.0 app pause\n1.0 app resume\n2.0 quit\n");
    ProcessResult r = run("--headless --scene Sandbox --seconds 30 --json --input-script " + s + " " + data());
    ASSERT_EQ(r.code, 0) << r.out;
    std::string last = lastLine(r.out);
    EXPECT_NE(last.find("\"game_time\":2.0"), std::string::npos) << "quit at 2 s, not 30: " << last;
}

TEST_F(Cli, MinimapIsWrittenOnlyByItsDevelopmentFlag) {
    fs::path minimap = dir / "Minimap.png";
    ProcessResult play = run("--headless --scene Sandbox --frames 30 " + data());
    ASSERT_EQ(play.code, 0) << play.out;
    EXPECT_FALSE(fs::exists(minimap)) << "never during play";
    ProcessResult tool = run("--write-minimap " + data());
    ASSERT_EQ(tool.code, 0) << tool.out;
    ASSERT_TRUE(fs::exists(minimap));
    std::ifstream png(minimap, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
