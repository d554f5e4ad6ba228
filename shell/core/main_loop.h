// The main loop: one key at a time, the 14-item main menu, the keyboard lock and quick sleep,
// each application started through the neighbour table, the power key's announcement, suspend,
// power-off and service functions, and the program end. The applications are the neighbours'.
#pragma once

#include <cstdint>

#include "shell/core/key_names.h"

namespace shell {

constexpr int kMainMenuItems = 14;

// The key-map entry (or slot code, when above kEntrySlotFlag) each main-menu item turns into.
constexpr int kEntrySlotFlag = 0x10000;
extern const int kMainMenuKeys[kMainMenuItems];

// Runs from the first key on (the key of entry 158 at start-up): at DISPATCH while a Bluetooth
// keyboard holds its link, else at TOP. Returns 0 at the program end; a power-off never returns.
int runMainLoop(uint16_t firstKey);

}  // namespace shell
