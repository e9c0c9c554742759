/*
 * Reads a file into a string with POSIX calls, retrying reads cut short by signals and reserving
 * room from the file's size when it is a regular file.
 */
#include "platform/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Reads `fd` to its end into `out`; false on a read error.
bool readToEnd(int fd, std::string& out) {
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried rather than reported as an error.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    struct stat st {};
    // The size is only a hint for the reservation; reading always continues to end of file, so a
    // file that grows or shrinks meanwhile is still read whole.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    bool ok = readToEnd(fd, bytes);
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

}  // namespace platform
