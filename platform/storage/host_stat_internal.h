// The device's view of a host entry's times and size, shared by files.cpp and file_search.cpp.
// Internal to libplatform.
#pragma once

#include <string>

#include "platform/storage/files.h"

namespace platform::internal {

struct HostEntryInfo {
    bool isFolder = false;
    uint64_t size = 0;
    FileTimes times;
};

// stat of a host path (statx where the creation time is known); false with errno set.
bool hostEntryInfo(const std::string& hostPath, HostEntryInfo& info);
bool hostEntryInfo(int fd, HostEntryInfo& info);

}  // namespace platform::internal
