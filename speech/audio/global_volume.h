// The process-wide output volume word: the codec's attenuation that every audio output sends to
// register 4 before each buffer. Stored unchanged by its setter (rh_setGlobalVolume).
#pragma once

#include <cstdint>

namespace speech {

void setGlobalVolume(int32_t volume);
int32_t globalVolume();

}  // namespace speech
