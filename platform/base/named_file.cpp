// Reading a named host file: a regular file only, read to its end or refused with the reason.
// The callers decide what the bytes mean.

#include "platform/base/named_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool readNamedFile(const std::string& hostPath, std::string& bytes, std::string& error) {
    bytes.clear();
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? "no such file: " + hostPath
                                : "cannot read " + hostPath + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a file: " + hostPath;
        return false;
    }
    char buffer[65536];
    for (ssize_t got = 1; ok && got > 0;) {
        got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno != EINTR)
            ok = false;
        else if (got < 0)
            got = 1;  // interrupted: read again
    }
    if (!ok)
        error = "cannot read " + hostPath + ": " + std::strerror(errno);
    ::close(fd);
    return ok;
}

}  // namespace platform
