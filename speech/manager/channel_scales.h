// The parameter scales of the two channel kinds (integer division truncates toward zero).
// Outside engine: volume 0..65535, speed 21..200 and pitch 41..190 with 100 normal. Built-in
// voice: 0..100 for all three.
#pragma once

#include <cstdint>

namespace speech {

int32_t nscVolumeToEngine(int32_t volume);   // 0 and 1 -> 690, 100 and above -> 65535
int32_t nscVolumeFromEngine(int32_t value);  // clamped to 0..100
int32_t nscSpeedToEngine(int32_t speed);     // -10..10 -> 21..200
int32_t nscSpeedFromEngine(int32_t value);
int32_t nscPitchToEngine(int32_t pitch);  // -10..10 -> 41..190
int32_t nscPitchFromEngine(int32_t value);

int32_t nvlVolumeToEngine(int32_t volume);   // 0 -> 1, above 100 -> 100
int32_t nvlVolumeFromEngine(int32_t value);  // clamped to 0..100
int32_t nvlRateToEngine(int32_t value);      // speed or pitch -10..10 -> 0..100
int32_t nvlRateFromEngine(int32_t value);    // (x + 2) / 5 - 10, clamped

}  // namespace speech
