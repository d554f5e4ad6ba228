// The size and host modification time of a device file, as its path's resolution saw them; unlike
// the device's file times it ignores the device clock's offset, so setting the clock never changes
// it.

#include "platform/storage/file_stamp.h"

#include <optional>

#include "platform/base/last_error.h"
#include "platform/storage/device_paths.h"

namespace platform {

namespace {
constexpr int64_t kUnixEpochIn1601 = 116444736000000000LL;  // 1970-01-01 in 100 ns since 1601
}

bool fileSizeAndStamp(const char16_t* path, uint64_t& size, int64_t& stamp) {
    std::optional<HostPath> host = resolveDevicePath(path);
    if (!host)
        return false;
    if (!host->exists || host->isFolder) {
        setLastError(host->exists ? kErrorAccessDenied : host->missingError());
        return false;
    }
    // The resolution has just looked at the file: its size and time serve, with no second stat.
    size = host->size;
    stamp = kUnixEpochIn1601 + host->modifiedNs / 100;
    return true;
}

}  // namespace platform
