/*
 * Takes the data folder's lock by opening ".lock" and locking it without waiting. The returned
 * object owns the descriptor, and closing it releases the lock.
 */
#include "engine/store/DataDirLock.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

Result<std::shared_ptr<DataDirLock>> DataDirLock::acquire(const std::string& dir) {
    std::error_code ec;
    // The error is not examined: without a folder the open below fails and reports it.
    std::filesystem::create_directories(dir, ec);
    const std::string path = (std::filesystem::path(dir) / ".lock").string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return Error{kNoLockFile, fmt::format("cannot create '{}': {}", path, std::strerror(errno))};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close() may change errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Error{kHeldElsewhere, fmt::format("another copy of the game is using '{}'", dir)};
        return Error{kNoLockFile, fmt::format("cannot lock '{}': {}", path, std::strerror(err))};
    }
    return std::shared_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() { ::close(m_fd); }

}  // namespace engine
