// Test entry point: engine logs are captured per test and printed only when the test fails.
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

class QuietLogs : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        std::lock_guard lock(m_mutex);
        m_lines.clear();
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        std::lock_guard lock(m_mutex);
        if (info.result()->Failed()) {
            for (const auto& l : m_lines) std::fprintf(stderr, "  log: %s\n", l.c_str());
        }
        m_lines.clear();
    }
    void add(engine::LogLevel level, double t, std::string_view msg) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(fmt::format("[{:.3f}] {} {}", t, engine::logLevelName(level), msg));
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Every run has a cache folder of its own, empty at the start: no test reads or fills the
    // player's, and each one sees the game as a clean install would (games it starts inherit it).
    char cacheDir[] = "/tmp/vantorra-test-cache-XXXXXX";
    const bool made = mkdtemp(cacheDir) != nullptr;
    setenv("XDG_CACHE_HOME", made ? cacheDir : "/nonexistent/vantorra-test-cache", 1);
    auto* quiet = new QuietLogs;  // owned by gtest's listener list
    testing::UnitTest::GetInstance()->listeners().Append(quiet);
    engine::setLogLevel(engine::LogLevel::Debug);
    engine::setLogSink([quiet](engine::LogLevel l, double t, std::string_view m) { quiet->add(l, t, m); });
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    if (made) std::filesystem::remove_all(cacheDir, ec);
    return result;
}
