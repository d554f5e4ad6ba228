// The Bluetooth key's branch of DISPATCH (the main loop's only way into the Bluetooth keyboard).
#pragma once

#include <cstdint>

namespace shell {

// Powers the module when needed, announces the active keyboard link or runs the Bluetooth menu
// and connects its choice, then runs the keyboard until the user leaves it; the module is powered
// off when no link is left. Returns the power key when a long press of it ended the branch (the
// loop then switches off or suspends), else 0.
uint16_t runBluetoothBranch();

}  // namespace shell
