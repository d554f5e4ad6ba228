// The process's platform settings: the device root, read from VONDREL_ROOT (default ./device)
// on first use; options (options.h) and tests override them. Time settings live in clock.h.
#pragma once

#include <string>

#include "platform/base/export.h"

namespace platform {

// Absolute host folder that stands for the device's file system.
PLATFORM_API std::string deviceRoot();

// Host folder of the platform's own files (attribute store, registry): <root>/.platform.
PLATFORM_API std::string platformFilesFolder();

namespace sim {
// Points the device at another root; caches of the old root are dropped.
PLATFORM_API void setRoot(const std::string& hostFolder);
}  // namespace sim

// Reads the environment once (VONDREL_ROOT, VONDREL_TIME_SCALE, VONDREL_CLOCK). Every facility
// calls it before its first use, so unconfigured programs get the defaults.
void ensureConfigured();

}  // namespace platform
