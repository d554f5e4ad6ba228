// The Bluetooth application: the list of paired devices, its menu, and the keys that choose,
// pair, unpair, rename and set a device's mode. Main thread only.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kBluetoothMenuItems = 14;
// The keys that set the current device's mode (0..5) and choose it.
constexpr uint16_t kModeKeys[] = {4162, 32834, 36930, 16450, 20546, 53314};
constexpr uint16_t kCloseDeviceKey = 16416;  // close a connected device's links
constexpr uint16_t kNextHidDeviceKey = 4128;
constexpr uint16_t kPhoneKey = 32814;

// The chosen slot (Space, or a mode key), or 9: left with the back key, nothing paired, the
// module off or not configured.
int runBluetoothMenu();
// One key while the menu is open: 0 after speaking the item (kept in ShellState), the item's
// key code for Space or the confirm key, the back key itself.
int bluetoothMenuKey(int key);

}  // namespace shell
