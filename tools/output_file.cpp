// Whole-file writes for the build-time generators: temporary, fsync, rename, folder fsync.
// The temporary's name carries the process id, so two builds never share one and a leftover
// of a killed run is known by its dead process.

#include "tools/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tools {
namespace {

struct Place {
    std::string folder;  // "." when the path names none
    std::string name;
};

Place placeOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string temporaryPrefix(const std::string& name) {
    return "." + name + ".tmp-";
}

// Removes "<prefix><pid>" entries of `folder` whose process is gone.
void removeLeftovers(const Place& place) {
    DIR* dir = ::opendir(place.folder.c_str());
    if (!dir)
        return;
    const std::string prefix = temporaryPrefix(place.name);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const char* digits = entry->d_name + prefix.size();
        char* end = nullptr;
        errno = 0;
        long pid = std::strtol(digits, &end, 10);
        if (end == digits || *end != '\0' || errno != 0 || pid <= 0 || pid == ::getpid())
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool fail(std::string& error, const std::string& what, const std::string& path) {
    error = "cannot " + what + " " + path + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error) {
    const Place place = placeOf(path);
    removeLeftovers(place);
    const std::string temporary =
        place.folder + "/" + temporaryPrefix(place.name) + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(error, "write", temporary);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        fail(error, "write", temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        fail(error, "write", temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        fail(error, "replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is kept by syncing the folder; a file system that cannot is no fault.
    int folder = ::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace tools
