// flushFolders over syncfs(2) and fsync(2) of the folders' host descriptors: syncfs writes back
// the whole file system and reports a write that failed on the way since the descriptor opened.

#include "platform/storage/store_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/storage/device_paths.h"

namespace platform {
namespace {

std::atomic<bool> g_failNext{false};  // set by a test, taken by the next flush

bool fail(int err) {
    setLastError(errorFromErrno(err, true));
    return false;
}

// Syncs one folder, flushing its file system first unless `flushed` already holds it.
bool flushFolder(const std::u16string& folder, std::vector<dev_t>& flushed) {
    const std::optional<HostPath> path = resolveDevicePath(folder);
    if (!path)
        return false;
    if (!path->exists || !path->isFolder) {
        setLastError(kErrorPathNotFound);
        return false;
    }
    const int fd = ::open(path->host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat st {};
    int failure = ::fstat(fd, &st) != 0 ? errno : 0;
    if (failure == 0 && std::find(flushed.begin(), flushed.end(), st.st_dev) == flushed.end()) {
        if (::syncfs(fd) == 0)
            flushed.push_back(st.st_dev);
        else
            failure = errno;
    }
    if (failure == 0 && ::fsync(fd) != 0 && errno != EINVAL)  // EINVAL: no folder sync here
        failure = errno;
    ::close(fd);
    return failure == 0 || fail(failure);
}

}  // namespace

bool flushFolders(const std::vector<std::u16string>& folders) {
    if (g_failNext.exchange(false)) {
        setLastError(kErrorGeneralFailure);
        return false;
    }
    std::vector<dev_t> flushed;
    for (const std::u16string& folder : folders) {
        if (!flushFolder(folder, flushed))
            return false;
    }
    setLastError(kErrorSuccess);
    return true;
}

namespace sim {

void failNextFlush() {
    g_failNext = true;
}

}  // namespace sim

}  // namespace platform
