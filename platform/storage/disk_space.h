// Free space of the drive that holds a device path, with a per-drive override for tests
// (--free "SD Card=1000") that writes on the drive then use up: a full drive refuses with 112.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/export.h"

namespace platform {

struct DiskSpace {
    uint64_t freeToCaller = 0;
    uint64_t total = 0;
    uint64_t totalFree = 0;
};

// False (with the last error) when the path or its drive is missing.
[[nodiscard]] PLATFORM_API bool diskSpace(const char16_t* path, DiskSpace& space);

namespace sim {
// The drive is the first component of a device path ("FlashDisk", "SD Card"). From now on the
// drive reports `bytes` free; writes that grow its files take from them, deletions give back.
PLATFORM_API void setFreeSpace(const std::u16string& drive, uint64_t bytes);
PLATFORM_API void clearFreeSpace();
}  // namespace sim

}  // namespace platform
