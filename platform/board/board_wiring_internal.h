// How each module type's carrier board is wired: which GPIO inputs the keys, sense lines and
// the colour sensor drive, and which outputs are the power latch, the Bluetooth supply and its
// command-back line.
// Internal to libplatform.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::internal {

struct KeyPin {
    int pin;
    bool connector;  // read by connector-pin number (type 2)
};

// A sense line that follows a supply output while the given accessories are plugged in.
struct SenseLine {
    int sense;
    int supply;
    unsigned accessories;  // bit (variant) for variants 1 and 2
};

struct BoardWiring {
    KeyPin dots[8];              // dots 1-8, low when pressed
    int extras[3];               // kLowActiveExtraKeys in order, low when pressed
    std::vector<int> powerKeys;  // kExtraKeyPower, high when pressed
    int powerLatch;
    std::vector<int> bluetoothSupply;
    int colourGate, colourClock, colourData, colourRange;
    std::vector<SenseLine> senses;
    int commandBack;  // rising, it returns the Bluetooth module to command mode
};

// Null for a module type without a board.
const BoardWiring* wiringFor(uint32_t moduleType);
std::optional<uint32_t> moduleTypeByName(const char* name);

}  // namespace platform::internal
