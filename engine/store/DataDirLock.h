// An exclusive lock on the data folder for the life of the process, so two copies of the game never
// write one store (each would overwrite the other's coins). The lock is the kernel's (flock on
// "<dir>/.lock"): it goes with the process however it ends, a killed game leaves none behind.
// Held by main() for the run.
#pragma once

#include "engine/base/Result.h"

#include <memory>
#include <string>

namespace engine {

class DataDirLock {
public:
    // Creates the folder if needed. An error when another process holds the lock, or the folder
    // cannot hold a lock file (then the caller decides; the store has its own fallbacks).
    static Result<std::shared_ptr<DataDirLock>> acquire(const std::string& dir);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    enum : int { kHeldElsewhere = 1,
                 kNoLockFile = 2 };

private:
    explicit DataDirLock(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace engine
