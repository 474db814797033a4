// The engine's one logging function: levels, a game-time stamp, a replaceable sink.
// Everything that logs (engine and game) ends up in log(); tests swap the sink to keep quiet.
// Owned by nobody: process-wide, set up by the app before the first frame.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0,
                      Info = 1,
                      Warning = 2,
                      Error = 3 };

using LogSink = std::function<void(LogLevel level, double gameTimeS, std::string_view message)>;

// Writes one line; never throws. Lines below the minimum level are dropped.
void log(LogLevel level, std::string_view message);

template <class... Args>
void logf(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
    log(level, fmt::format(format, std::forward<Args>(args)...));
}

// Replaces the sink (nullptr restores the default: stderr). Returns the previous one.
LogSink setLogSink(LogSink sink);
void setLogLevel(LogLevel minimum);
LogLevel logLevel();
// The clock that stamps lines; the engine points it at its game time.
void setLogClock(std::function<double()> clock);

const char* logLevelName(LogLevel level);

}  // namespace engine
