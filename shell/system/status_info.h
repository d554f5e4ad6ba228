// The status pages: the software version, the current drive's free space and the battery; the
// battery announcement is also a global key's. The readings are the power monitor's.
#pragma once

#include <cstdint>

namespace shell {

// Message 422 (881 with the outside speech engine) and the version text; the next key.
uint32_t speakVersionInfo();
// "<percent> <124 without its full stop> <millivolts in their form>", then 160 while charging.
void speakBatteryStatus();
// Pages version, free space, battery, moved through by next and previous until back.
void runStatusInfo();

}  // namespace shell
