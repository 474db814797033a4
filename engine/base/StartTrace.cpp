/*
 * Measures the start of the process: each mark reads a steady clock and the kernel's memory peak,
 * writes both to the debug log and stores its time, so the next mark can show the gap between
 * them.
 */
#include "engine/base/StartTrace.h"

#include "engine/base/Log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Read during static construction, before main: the trace's zero.
const Clock::time_point kProcessStart = Clock::now();
double lastMarkMs = 0.0;

}  // namespace

double StartTrace::elapsedMs() { return std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count(); }

double StartTrace::peakMb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            // The kernel writes a padded number in kB here; strtod skips the blanks and stops at
            // the unit.
            kb = std::strtod(line + 6, nullptr);
            break;
        }
    }
    std::fclose(f);
    return kb / 1024.0;
}

void StartTrace::mark(std::string_view step) {
    // Leaves before reading the clock or /proc, so a mark is nearly free when debug lines are off.
    if (logLevel() > LogLevel::Debug) return;
    const double now = elapsedMs();
    logf(LogLevel::Debug, "start: {} at {:.0f} ms, peak {:.0f} MB (+{:.0f} ms)", step, now, peakMb(), now - lastMarkMs);
    lastMarkMs = now;
}

}  // namespace engine
