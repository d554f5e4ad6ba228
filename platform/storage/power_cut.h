// A simulated power cut: after a set number of bytes written to device files (the platform's
// own stores included) the program ends at once, as if the battery had been pulled.
#pragma once

#include <cstdint>

#include "platform/base/export.h"

namespace platform {

// The exit status of a program ended by a simulated power cut.
constexpr int kPowerCutExitStatus = 91;

namespace sim {
// From now on, `bytes` more bytes may be written; the write that would pass them writes nothing
// and ends the program with kPowerCutExitStatus (--power-cut-after, VONDREL_POWER_CUT_AFTER).
PLATFORM_API void setPowerCutAfter(uint64_t bytes);
PLATFORM_API void clearPowerCut();
}  // namespace sim

}  // namespace platform
