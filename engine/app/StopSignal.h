// SIGTERM and SIGINT as a request to end the run: the frame loop finishes its frame, saves and
// reports as on any other end, and the process exits 128 + the signal (143, 130), in a window and
// headless alike. Installed once by main() before the platform starts (so the platform keeps its
// hands off these signals). A second signal ends the process at once.
#pragma once

namespace engine {

class StopSignal {
public:
    static void install();
    // The signal that asked to stop, or 0.
    static int pending();
    static void clear();
};

}  // namespace engine
