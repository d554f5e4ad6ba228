// Device paths (\FlashDisk\..., \SD Card\..., \Windows\...) mapped to host files under the
// device root. Components match case-insensitively: the exact spelling first, else the first
// in sorted order; '\' and '/' both separate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/export.h"
#include "platform/base/last_error.h"

namespace platform {

constexpr std::size_t kMaxPathLength = 259;  // device characters, terminator not counted

struct HostPath {
    std::string host;           // absolute host path
    std::string relative;       // below the root, '/'-separated; "" is the root itself
    bool exists = false;        // the whole path names an entry
    bool isFolder = false;      // ... and it is a folder
    bool parentExists = false;  // every component but the last is an existing folder
    // What the resolution's own look at an existing entry saw, so a caller needs no second stat:
    // its size in bytes and its host modification time (ns since 1970).
    uint64_t size = 0;
    int64_t modifiedNs = 0;

    // The last error for a path that names nothing: 2, or 3 when a folder on the way is missing.
    uint32_t missingError() const { return parentExists ? kErrorFileNotFound : kErrorPathNotFound; }
};

// Resolves a device path. Fails with last error 161 (null, empty, NUL inside, above the root,
// the platform's own folder), 206 (over 259 characters) or 123 (a character no name may hold).
[[nodiscard]] PLATFORM_API std::optional<HostPath> resolveDevicePath(const char16_t* path);
[[nodiscard]] PLATFORM_API std::optional<HostPath> resolveDevicePath(const std::u16string& path);

// The device path of a host path under the root ("\FlashDisk\x"); empty when outside it.
PLATFORM_API std::u16string devicePathOf(const std::string& hostPath);

// True for a character a file or folder name may hold (not < > : " / \ | ? * nor a control).
PLATFORM_API bool isNameCharacter(char16_t c);

}  // namespace platform
