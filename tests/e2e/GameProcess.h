// Runs build/vantorra as a player or a script would (no audio device, a generous wall limit so a
// hung run fails its test instead of the suite) and hands back its exit code and output.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

struct GameRun {
    int code = -1;
    std::string out;  // stdout, and stderr too when asked for
};

// wrapper: a command the game runs under (e.g. "xvfb-run -a "), with its trailing space.
inline GameRun runGame(const std::string& args, bool withStderr = false, const std::string& wrapper = {}) {
    const std::string cmd = "SDL_AUDIODRIVER=dummy timeout 300 " + wrapper + std::string(VANTORRA_BINARY) + " " + args +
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

// A game running alongside the test: its stdout is read line by line while it runs, so the test can
// act at a moment of the run (signal it, start a second copy). A game still running after 60 s is
// killed, so a hang fails the test instead of holding up the suite.
class RunningGame {
public:
    explicit RunningGame(const std::string& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string cmd = "exec " + std::string(VANTORRA_BINARY) + " " + args + " 2>/dev/null";
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_in = fdopen(fds[0], "r");
        m_watchdog = std::thread([this] {
            for (int i = 0; i < 600 && !m_ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!m_ended) kill(m_pid, SIGKILL);
        });
    }
    ~RunningGame() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            finish();
        }
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Reads until a line holds `text` (true) or the game closed its output (false).
    bool waitFor(const std::string& text) {
        char line[8192];
        while (m_in && fgets(line, sizeof line, m_in)) {
            out += line;
            if (std::string(line).find(text) != std::string::npos) return true;
        }
        return false;
    }
    void signal(int sig) { kill(m_pid, sig); }
    // Reads the rest, waits for the end; the exit code, or minus the signal that ended it.
    int finish() {
        waitFor("\n\n\n");  // never matches: reads to the end
        if (m_in) fclose(m_in);
        m_in = nullptr;
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_ended = true;
        if (m_watchdog.joinable()) m_watchdog.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    std::string out;

private:
    pid_t m_pid = -1;
    FILE* m_in = nullptr;
    std::atomic<bool> m_ended{false};
    std::thread m_watchdog;
};

}  // namespace e2e
