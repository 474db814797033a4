// A named pipe where the game expects a file, and a way to call a loader on it that fails the test
// instead of hanging it: if the call has not returned in time, a writer is opened to free it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace test {

inline bool makeNamedPipe(const std::string& path) {
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// True when `load` returned within two seconds.
inline bool returnsPromptly(const std::string& pipePath, const std::function<void()>& load) {
    auto done = std::async(std::launch::async, load);
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return true;
    const int fd = ::open(pipePath.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    done.wait();
    return false;
}

}  // namespace test
