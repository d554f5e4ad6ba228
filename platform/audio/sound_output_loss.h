// The real sound output lost while the device runs (its server gone, its card taken away):
// noted by the sinks, taken once per outage by whoever keeps the device's error log.
#pragma once

#include <string>

#include "platform/base/export.h"

namespace platform {

// True once after the output was lost, with the reason; an output that opens again ends the
// outage, so a second loss is told again. Never blocks on the device threads.
PLATFORM_API bool takeSoundOutputLoss(std::string& reason);

}  // namespace platform
