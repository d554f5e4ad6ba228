// The one check every write to a device file or a platform store passes before it writes.
// Internal to libplatform; the setting is in power_cut.h.
#pragma once

#include <cstdint>

namespace platform::internal {

// Counts `bytes` about to be written; when they would pass the power-cut limit the program
// ends here with kPowerCutExitStatus and nothing of them is written.
void chargeWrite(uint64_t bytes);

}  // namespace platform::internal
