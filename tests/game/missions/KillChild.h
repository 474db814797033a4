// Kills a forked child with SIGKILL at a chosen moment of its work. The child calls mark() at the
// moments that matter; each mark is reported on a pipe, and the parent kills the child once it has
// seen `marksBeforeKill` of them plus `delayUs` microseconds. Counting marks, not wall time, puts
// the kill at the same point of the work on a slow machine as on a fast one; killChildAtMark stops
// the child exactly at a mark.
#pragma once

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace missions_test {

struct KillOutcome {
    int marks = 0;        // marks the child reached before it died
    bool killed = false;  // it died of the SIGKILL (not of its own fault)
};

using Mark = std::function<void()>;

inline KillOutcome killChildAt(const std::function<void(const Mark&)>& work, int marksBeforeKill, int delayUs) {
    KillOutcome out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Mark mark = [fd = fds[1]] {
            const char c = 'm';
            if (write(fd, &c, 1) != 1) _exit(4);
        };
        work(mark);
        for (;;) pause();  // wait for the kill: never run the test process's exit path
    }
    close(fds[1]);
    char c;
    while (out.marks < marksBeforeKill && read(fds[0], &c, 1) == 1) ++out.marks;
    if (delayUs > 0) usleep(static_cast<useconds_t>(delayUs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read(fds[0], &c, 1) == 1) ++out.marks;
    close(fds[0]);
    out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return out;
}

struct StepOutcome {
    int marks = 0;          // marks the child reached
    bool finished = false;  // it got through its work before the chosen mark came
    bool killed = false;    // it died of the SIGKILL
};

// The same, stopped exactly at a mark: the child waits at each mark until the parent lets it go on,
// and the parent kills it while it waits at mark number `killAtMark` (1-based). Nothing of the child
// runs between the mark and the kill, so each point of the work is hit on every run.
inline StepOutcome killChildAtMark(const std::function<void(const Mark&)>& work, int killAtMark) {
    StepOutcome out;
    int up[2], down[2];
    if (pipe(up) != 0) return out;
    if (pipe(down) != 0) {
        close(up[0]);
        close(up[1]);
        return out;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(up[0]);
        close(down[1]);
        const Mark mark = [w = up[1], r = down[0]] {
            const char c = 'm';
            if (write(w, &c, 1) != 1) _exit(4);
            char go;
            if (read(r, &go, 1) != 1) _exit(5);
        };
        work(mark);
        const char d = 'd';
        if (write(up[1], &d, 1) != 1) _exit(4);
        for (;;) pause();
    }
    close(up[1]);
    close(down[0]);
    char c;
    while (read(up[0], &c, 1) == 1) {
        if (c == 'd') {
            out.finished = true;
            break;
        }
        ++out.marks;
        if (out.marks == killAtMark) break;
        const char go = 'g';
        if (write(down[1], &go, 1) != 1) break;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(up[0]);
    close(down[1]);
    out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return out;
}

}  // namespace missions_test
