#include "engine/base/RegularFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

Result<std::vector<std::uint8_t>> RegularFile::read(const std::string& path, std::size_t maxBytes) {
    // Non-blocking open: opening a pipe for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Error{errno, fmt::format("cannot open '{}': {}", path, std::strerror(errno))};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{EINVAL, fmt::format("'{}' is not a regular file", path)};
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return Error{EFBIG, fmt::format("'{}' is {} bytes, over the limit of {}", path, st.st_size, maxBytes)};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank while read is read as far as it goes.
    bytes.resize(got);
    return bytes;
}

}  // namespace engine
