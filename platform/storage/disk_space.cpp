// Free space from statvfs of the host folder that stands for the drive, unless a test set it:
// then the set figure is a budget that writes on the drive use up and deletions give back.

#include "platform/storage/disk_space.h"

#include <sys/statvfs.h>

#include <VStrings>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

#include "platform/storage/device_paths.h"
#include "platform/storage/disk_space_internal.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

// The mutex guards the map, and the flag changes only while it is held. Readers may test the flag
// without the lock because it only offers a shortcut; the figures themselves are read under the
// mutex.
struct Overrides {
    std::mutex mutex;
    std::map<std::u16string, uint64_t> bytes;  // free bytes left, by folded drive name
    std::atomic<bool> any{false};              // lets unlimited writes skip the lock
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

// "SD Card/logs/a.txt" gives the folded form of "SD Card"; without a slash the whole text is the
// drive. setFreeSpace folds its name the same way, so the keys meet whatever the case.
std::u16string driveOf(const std::string& relative) {
    return foldCase(utf8ToUtf16(relative.substr(0, relative.find('/'))));
}

}  // namespace

namespace internal {

// The answer holds only for the moment of the call, as the lock is released on return; takeSpace
// looks the drive up again.
bool spaceLimited(const std::string& relative) {
    Overrides& o = overrides();
    if (!o.any.load(std::memory_order_relaxed))
        return false;
    std::lock_guard<std::mutex> lock(o.mutex);
    return o.bytes.count(driveOf(relative)) != 0;
}

uint64_t takeSpace(const std::string& relative, uint64_t bytes) {
    Overrides& o = overrides();
    if (!o.any.load(std::memory_order_relaxed))
        return bytes;
    std::lock_guard<std::mutex> lock(o.mutex);
    auto found = o.bytes.find(driveOf(relative));
    if (found == o.bytes.end())
        return bytes;
    // Lookup and deduction share one lock, so two writers can't be granted the same bytes. With
    // 100 left, a request for 130 gets 100 and leaves 0.
    uint64_t got = std::min(bytes, found->second);
    found->second -= got;
    return got;
}

void giveSpace(const std::string& relative, uint64_t bytes) {
    Overrides& o = overrides();
    if (!o.any.load(std::memory_order_relaxed))
        return;
    std::lock_guard<std::mutex> lock(o.mutex);
    auto found = o.bytes.find(driveOf(relative));
    // The sum stops at UINT64_MAX instead of wrapping round to a small figure.
    if (found != o.bytes.end())
        found->second += std::min(bytes, UINT64_MAX - found->second);
}

}  // namespace internal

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
    // Each count is widened to 64 bits before the multiplication, so a large drive can't overflow
    // a narrower type.
    space.freeToCaller = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    space.totalFree = static_cast<uint64_t>(vfs.f_bfree) * vfs.f_frsize;
    space.total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;

    Overrides& o = overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    auto found = o.bytes.find(driveOf(path->relative));
    if (found != o.bytes.end()) {
        space.freeToCaller = space.totalFree = found->second;
        // Keeps the free figure from exceeding the total: a host total of 500 with 800 set is
        // reported as 800.
        if (space.total < found->second)
            space.total = found->second;
    }
    return true;
}

namespace sim {

void setFreeSpace(const std::u16string& drive, uint64_t bytes) {
    Overrides& o = overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    // A second call for the same drive replaces what was left of its budget; it doesn't add to it.
    o.bytes[foldCase(drive)] = bytes;
    o.any = true;
}

void clearFreeSpace() {
    Overrides& o = overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.bytes.clear();
    // With the flag down, takeSpace grants every request in full and giveSpace does nothing.
    o.any = false;
}

}  // namespace sim

}  // namespace platform
