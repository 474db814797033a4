// Collects log lines while alive (and keeps them from the test's own log); restores the sink after.
#pragma once

#include "engine/base/Log.h"

#include <string>
#include <vector>

namespace test {

class LogCapture {
public:
    LogCapture() {
        m_previous = engine::setLogSink([this](engine::LogLevel level, double, std::string_view msg) {
            if (level >= engine::LogLevel::Info) lines.emplace_back(msg);
        });
    }
    ~LogCapture() { engine::setLogSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;

private:
    engine::LogSink m_previous;
};

}  // namespace test
