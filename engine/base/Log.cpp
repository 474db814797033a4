/*
 * Filters, stamps and delivers log lines through one process-wide state holding the sink, clock
 * and minimum level. Each function here that touches that state takes its mutex first. log() keeps
 * the lock while it runs the clock and sink, so neither may call back into these functions: the
 * mutex is not recursive.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    std::function<double()> clock;
    LogLevel minimum = LogLevel::Info;
};

// Built on first use, so logging works even during the construction of other static objects.
LogState& state() {
    static LogState s;
    return s;
}

void writeDefault(LogLevel level, double t, std::string_view message) {
    // The precision bounds the print, since a string_view need not end in a null.
    std::fprintf(stderr, "[%9.3f] %-5s %.*s\n", t, logLevelName(level), static_cast<int>(message.size()),
                 message.data());
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warn";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void log(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);  // the web worker thread may log too
    if (level < s.minimum) return;
    // Without a clock, lines are stamped 0.
    double t = s.clock ? s.clock() : 0.0;
    if (s.sink) {
        s.sink(level, t, message);
    } else {
        writeDefault(level, t, message);
    }
}

LogSink setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    LogSink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

void setLogLevel(LogLevel minimum) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.minimum = minimum;
}

LogLevel logLevel() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.minimum;
}

void setLogClock(std::function<double()> clock) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.clock = std::move(clock);
}

}  // namespace engine
