// Making a set of files written without syncs durable at once: one flush of each drive that
// holds them, then each folder's own sync. Which folders, and when, is the caller's.
#pragma once

#include <string>
#include <vector>

#include "platform/base/export.h"

namespace platform {

// Flushes everything written so far on the drives holding these device folders (their host
// file systems, once each) and syncs each folder, so the names and the data of files committed
// with Durability::Deferred under them survive a power cut. False with the last error: 3 for a
// folder that is missing or not a folder, else what the drive answered; then nothing written
// since the last flush can be counted on. No folders: true.
[[nodiscard]] PLATFORM_API bool flushFolders(const std::vector<std::u16string>& folders);

namespace sim {
// The next flushFolders fails with last error 31, as a card that loses its writes would.
PLATFORM_API void failNextFlush();
}  // namespace sim

}  // namespace platform
