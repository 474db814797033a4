// Runs build/vantorra as a player or a script would (no audio device, a generous wall limit so a
// hung run fails its test instead of the suite) and hands back its exit code and output.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace e2e {

struct GameRun {
    int code = -1;
    std::string out;  // stdout, and stderr too when asked for
};

inline GameRun runGame(const std::string& args, bool withStderr = false) {
    const std::string cmd = "SDL_AUDIODRIVER=dummy timeout 300 " + std::string(VANTORRA_BINARY) + " " + args +
        (withStderr ? " 2>&1" : " 2>/dev/null");
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string lastLine(const std::string& s) {
    const size_t end = s.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const size_t start = s.rfind('\n', end);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    return s.substr(from, end - from + 1);
}

}  // namespace e2e
