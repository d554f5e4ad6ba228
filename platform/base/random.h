// The process's one pseudo-random generator, the C runtime's own recurrence, so that a game
// seeded with a known number draws a known sequence. --seed N (VONDREL_SEED) fixes every
// seeding to N, which lets a test know every draw of a run.
#pragma once

#include <cstdint>

#include "platform/base/export.h"

namespace platform {

// Seeds the generator with `seed`, or with the fixed seed when one was given.
PLATFORM_API void seedRandom(uint32_t seed);
// The next value, 0..32767: state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF.
PLATFORM_API int randomValue();

namespace sim {
// Every later seedRandom uses `seed` instead of its own; the generator is seeded with it now.
PLATFORM_API void setFixedSeed(uint32_t seed);
// Seedings take their own values again.
PLATFORM_API void clearFixedSeed();
}  // namespace sim

}  // namespace platform
