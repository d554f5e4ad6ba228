// The extra-key bits of a key code: the four keys beside the Braille dots, as the keyboard
// libraries return them and the simulated board holds them. Chord codes are the chord table's.
#pragma once

#include <cstdint>

// The three keys that read low when pressed, and the power key, which reads high.
constexpr uint16_t kExtraKeyNext = 0x1000;
constexpr uint16_t kExtraKeyPause = 0x8000;
constexpr uint16_t kExtraKeyPrevious = 0x4000;
constexpr uint16_t kExtraKeyPower = 0x2000;
constexpr uint16_t kExtraKeyBits =
    kExtraKeyNext | kExtraKeyPause | kExtraKeyPrevious | kExtraKeyPower;

// The low-active keys in the order of their inputs on every board.
constexpr uint16_t kLowActiveExtraKeys[3] = {kExtraKeyNext, kExtraKeyPause, kExtraKeyPrevious};
