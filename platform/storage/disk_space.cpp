// Free space from statvfs of the host folder that stands for the drive, unless a test set it.

#include "platform/storage/disk_space.h"

#include <sys/statvfs.h>

#include <VStrings>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

#include "platform/storage/device_paths.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

struct Overrides {
    std::mutex mutex;
    std::map<std::u16string, uint64_t> bytes;  // by folded drive name
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

std::u16string driveOf(const std::string& relative) {
    return foldCase(utf8ToUtf16(relative.substr(0, relative.find('/'))));
}

}  // namespace

bool diskSpace(const char16_t* devicePath, DiskSpace& space) {
    std::optional<HostPath> path = resolveDevicePath(devicePath);
    if (!path)
        return false;
    if (!path->exists) {
        setLastError(path->missingError());
        return false;
    }
    struct statvfs vfs;
    if (::statvfs(path->host.c_str(), &vfs) != 0) {
        setLastError(errorFromErrno(errno));
        return false;
    }
    space.freeToCaller = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    space.totalFree = static_cast<uint64_t>(vfs.f_bfree) * vfs.f_frsize;
    space.total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;

    Overrides& o = overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    auto found = o.bytes.find(driveOf(path->relative));
    if (found != o.bytes.end()) {
        space.freeToCaller = space.totalFree = found->second;
        if (space.total < found->second)
            space.total = found->second;
    }
    return true;
}

namespace sim {

void setFreeSpace(const std::u16string& drive, uint64_t bytes) {
    Overrides& o = overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.bytes[foldCase(drive)] = bytes;
}

void clearFreeSpace() {
    Overrides& o = overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.bytes.clear();
}

}  // namespace sim

}  // namespace platform
