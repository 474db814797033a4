// SIGTERM and SIGINT end a run of the game cleanly, in a window and headless: the summary is
// printed and the exit code says which signal it was.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Stopped {
    int code = -1;
    std::string out;
};

// Starts the game with no frame limit, waits for its first scene, sends `sig`, and collects
// what it printed and how it ended. A run that ignores the signal is killed after 60 s.
Stopped stopWith(const std::string& args, int sig) {
    Stopped r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl("/bin/sh", "sh", "-c", ("exec " + std::string(VANTORRA_BINARY) + " " + args + " 2>/dev/null").c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    bool signalled = false;
    std::atomic<bool> ended{false};
    std::thread watchdog([pid, &ended] {
        for (int i = 0; i < 600 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended) kill(pid, SIGKILL);
    });
    char line[4096];
    while (fgets(line, sizeof line, in)) {
        r.out += line;
        if (!signalled && r.out.find("\"event\":\"scene\"") != std::string::npos) {
            kill(pid, sig);
            signalled = true;
        }
    }
    fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    ended = true;
    watchdog.join();
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return r;
}

TEST(StopSignal, TermAndIntEndTheRunWithItsSummary) {
    const std::string data =
        " --data-dir " + (std::filesystem::temp_directory_path() / ("vantorra-stop-" + std::to_string(getpid()))).string();
    const struct {
        const char* name;
        std::string args;
        int sig;
        int code;
    } cases[] = {
        {"headless, SIGTERM", "--headless --scene Sandbox --json" + data, SIGTERM, 143},
        {"headless, SIGINT", "--headless --scene Sandbox --json" + data, SIGINT, 130},
        {"headless autopilot, SIGTERM", "--headless --autoplay free --json" + data, SIGTERM, 143},
        {"window, SIGINT", "--scene Sandbox --json" + data, SIGINT, 130},
    };
    for (const auto& c : cases) {
        const Stopped r = stopWith(c.args, c.sig);
        EXPECT_EQ(r.code, c.code) << c.name << "\n"
                                  << r.out;
        EXPECT_NE(r.out.find("\"event\":\"summary\""), std::string::npos) << c.name;
        EXPECT_NE(r.out.find("\"exit_code\":" + std::to_string(c.code)), std::string::npos) << c.name;
    }
    std::filesystem::remove_all(data.substr(12));
}

}  // namespace
