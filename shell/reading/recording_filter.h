// What the recorder does to each full capture buffer before it is written: at the two high
// rates a one-sample click is replaced by the sample before it, and with amplification on a
// quiet buffer is doubled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shell {

// In place over count 16-bit samples. Comparisons never look past the buffer's end; a doubled
// sample saturates at +-32767 instead of wrapping.
void filterRecordedBuffer(int16_t* samples, std::size_t count, uint32_t sampleRate, bool amplify);

}  // namespace shell
