#include "engine/app/StopSignal.h"

#include <atomic>
#include <csignal>

namespace engine {
namespace {

std::atomic<int> g_stop{0};

// A second signal ends the process at once: a frame that hangs must not make it unkillable.
extern "C" void onStopSignal(int sig) {
    if (g_stop.exchange(sig, std::memory_order_relaxed) != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

}  // namespace

void StopSignal::install() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

int StopSignal::pending() { return g_stop.load(std::memory_order_relaxed); }

void StopSignal::clear() { g_stop.store(0, std::memory_order_relaxed); }

}  // namespace engine
