// The steps of the start in the debug log (`--verbose`): wall time since the process began and the
// memory peak so far at each, so a slow or heavy start shows where it went. Marks cost a few
// microseconds; after the first frames nothing calls them.
#pragma once

#include <string_view>

namespace engine {

class StartTrace {
public:
    // One debug line: "start: STEP at N ms, peak M MB (+D ms)".
    static void mark(std::string_view step);
    // Milliseconds since the process began (the first use of this class, when the clock is read
    // before main, is close enough: static construction runs first).
    static double elapsedMs();
    // The process's resident-memory peak so far in MB (VmHWM), 0 where the kernel does not say.
    static double peakMb();
};

}  // namespace engine
