// The codec's set-up at start-up: the register writes the board's codec needs before any sound,
// through the platform's wave-out message. Master volume (register 4) is left to its keepers.
#pragma once

#include <cstdint>

namespace shell {

// Extended audio control, the DAC rate (48000 on a ZA61 module, else 44100), the record select
// and the record gain, in that order.
void setUpAudioCodec(uint32_t moduleType);

}  // namespace shell
