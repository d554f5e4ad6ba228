// The light detector: the light the colour sensor sees, spoken as a number or heard as a tone
// whose pitch rises with it.
#pragma once

#include <cstdint>

namespace shell {

constexpr int32_t kFullLight = 12285;  // three 12-bit channels at full scale

void runLightDetector();

// The tone table's note (1..35) for a light level, the sum of the three channels: darkness
// (0 or below) is note 1, full scale note 35.
int lightNote(int32_t level);

}  // namespace shell
