// The system's power and process calls as the shell uses them: suspend until a key wakes the
// device, and starting the two system programs of a settings update. Simulated: nothing ever
// suspends the host or starts a host program; both are logged to the board log.
#pragma once

#include "platform/base/export.h"

namespace platform {

// Logs "power suspend", returns at the next key down (waitForKeyDown) or stop signal
// (stop_signals.h) and logs "power wake".
PLATFORM_API void suspendSystem();

// Logs "process <path> <arguments>". \Windows\update.exe and \Windows\RegEdit.exe (any case)
// start and end at once: true. Any other program cannot start: false, last error 2.
PLATFORM_API bool runProcess(const char16_t* path, const char16_t* arguments);

}  // namespace platform
