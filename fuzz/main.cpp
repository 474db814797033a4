// build/fuzz/vantorra_fuzz: feeds mutated inputs to the parsers and loaders the game points at
// files and replies from outside. Each target runs for a time or a number of inputs from a seed;
// an input that crashes (or trips a sanitizer) is written to the output folder first, so it can be
// replayed (--replay FILE) and kept as a test case. One JSON line per target.
#include "fuzz/FuzzTargets.h"
#include "fuzz/Mutator.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// What the crash handler writes: set before each input runs.
const fuzz::Bytes* g_current = nullptr;
char g_crashPath[4096];

extern "C" void onCrash(int sig) {
    if (g_current) {
        const int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            const ssize_t n = ::write(fd, g_current->data(), g_current->size());
            (void)n;
            ::close(fd);
        }
        const char msg[] = "vantorra_fuzz: crashing input written to ";
        (void)!::write(STDERR_FILENO, msg, sizeof msg - 1);
        (void)!::write(STDERR_FILENO, g_crashPath, std::strlen(g_crashPath));
        (void)!::write(STDERR_FILENO, "\n", 1);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

int usage() {
    std::fprintf(stderr,
                 "usage: vantorra_fuzz [--seconds S | --runs N] [--seed N] [--out DIR] [TARGET...]\n"
                 "       vantorra_fuzz --replay FILE TARGET\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    long long runs = -1;
    unsigned long long seed = 1;
    std::string out = "fuzz-out", replay;
    std::vector<std::string> wanted;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--seconds" && more) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--runs" && more) {
            runs = std::atoll(argv[++i]);
        } else if (a == "--seed" && more) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "--out" && more) {
            out = argv[++i];
        } else if (a == "--replay" && more) {
            replay = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            wanted.push_back(a);
        } else {
            return usage();
        }
    }
    if (!replay.empty() && wanted.size() != 1) return usage();
    engine::setLogSink([](engine::LogLevel, double, std::string_view) {});
    std::filesystem::create_directories(out);
    // Files the targets read go to memory when it can: the store syncs every save.
    const std::string work =
        (std::filesystem::is_directory("/dev/shm") ? std::string("/dev/shm") : out) + "/vantorra-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(work);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, onCrash);

    std::vector<fuzz::Target> targets = fuzz::allTargets(work);
    int done = 0;
    for (fuzz::Target& t : targets) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), t.name) == wanted.end()) continue;
        ++done;
        if (!replay.empty()) {
            std::ifstream in(replay, std::ios::binary);
            const fuzz::Bytes b{std::istreambuf_iterator<char>(in), {}};
            t.run(b);
            std::printf("{\"target\":\"%s\",\"replayed\":\"%s\",\"bytes\":%zu}\n", t.name.c_str(), replay.c_str(), b.size());
            continue;
        }
        std::snprintf(g_crashPath, sizeof g_crashPath, "%s/crash-%s-seed%llu.bin", out.c_str(), t.name.c_str(), seed);
        fuzz::Mutator mut(seed);
        std::vector<fuzz::Bytes> corpus = t.seeds;
        const auto start = std::chrono::steady_clock::now();
        long long execs = 0;
        for (const fuzz::Bytes& s : t.seeds) {
            g_current = &s;
            t.run(s);
            ++execs;
        }
        for (;;) {
            if (runs >= 0 ? execs >= runs
                          : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
                break;
            const fuzz::Bytes& base = corpus[mut.below(static_cast<std::uint32_t>(corpus.size()))];
            const fuzz::Bytes& other = corpus[mut.below(static_cast<std::uint32_t>(corpus.size()))];
            const fuzz::Bytes input = mut.mutate(base, other);
            g_current = &input;
            t.run(input);
            ++execs;
            // Without coverage to guide it, a small share of mutants stays on as new starting points
            // so that mutations can pile up; the seeds always stay.
            if (mut.below(32) == 0) {
                if (corpus.size() < 256) {
                    corpus.push_back(input);
                } else {
                    corpus[t.seeds.size() + mut.below(static_cast<std::uint32_t>(corpus.size() - t.seeds.size()))] = input;
                }
            }
        }
        g_current = nullptr;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("{\"target\":\"%s\",\"seed\":%llu,\"execs\":%lld,\"seconds\":%.1f,\"crashes\":0}\n", t.name.c_str(), seed,
                    execs, took);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(work);
    if (done == 0) return usage();
    return 0;
}
