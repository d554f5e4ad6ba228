// Appending one entry to a file, whole or not at all, as logs shared between processes need:
// the file is opened for appending, so every write lands at the end whoever wrote last.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/storage/attribute_store_internal.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/disk_space_internal.h"
#include "platform/storage/files.h"
#include "platform/storage/power_cut_internal.h"

namespace platform {
namespace {

bool fail(uint32_t code) {
    setLastError(code);
    return false;
}

// Opens for appending, creating the file when it is missing; `created` says whether it was.
int openForAppend(const HostPath& path, bool& created) {
    created = false;
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    if (!path.exists) {
        int fd = ::open(path.host.c_str(), flags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0 || errno != EEXIST) {
            created = fd >= 0;
            return fd;
        }
        // Another writer made it a moment ago: append to theirs.
    }
    return ::open(path.host.c_str(), flags);
}

}  // namespace

bool appendToFile(const char16_t* devicePath, const void* data, std::size_t size) {
    if (!data && size)
        return fail(kErrorInvalidParameter);
    std::optional<HostPath> path = resolveDevicePath(devicePath);
    if (!path)
        return false;
    if (!path->parentExists)
        return fail(kErrorPathNotFound);
    if (path->isFolder)
        return fail(kErrorAccessDenied);
    if (path->exists && (internal::attributesOf(path->relative, false) & kAttributeReadOnly) != 0)
        return fail(kErrorAccessDenied);
    bool created = false;
    int fd = openForAppend(*path, created);
    if (fd < 0)
        return fail(errorFromErrno(errno));
    if (created)
        (void)internal::forgetAttributes(path->relative);  // a new file: the archive bit alone

    internal::chargeWrite(size);
    uint64_t granted = internal::takeSpace(path->relative, size);
    if (granted < size) {  // a drive too full for the whole entry takes none of it
        internal::giveSpace(path->relative, granted);
        ::close(fd);
        return fail(kErrorDiskFull);
    }
    // One write: a second one for a remainder could land after another writer's entry.
    ssize_t put;
    do {
        put = ::write(fd, data, size);
    } while (put < 0 && errno == EINTR);
    int saved = errno;
    ::close(fd);
    std::size_t written = put > 0 ? static_cast<std::size_t>(put) : 0;
    internal::giveSpace(path->relative, size - written);
    if (put < 0)
        return fail(errorFromErrno(saved));
    if (written < size)
        return fail(kErrorDiskFull);  // the host's drive filled up mid-entry
    setLastError(kErrorSuccess);
    return true;
}

}  // namespace platform
