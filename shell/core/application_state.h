// What the core's own applications keep between runs: the tools menu's item, the entertainment
// menu's and the format's running flag. The applications themselves are settings_app.h,
// tools_menu.h and format_storage.h (the entertainment menu is the games').
#pragma once

#include <atomic>
#include <cstdint>

namespace shell {

struct ApplicationState {
    int16_t toolsMenuIndex = 0;  // main thread only
    // Main thread only; kept from one opening of the entertainment menu to the next.
    int16_t entertainmentMenuIndex = 0;
    int16_t bluetoothMenuIndex = 0;  // main thread only; the Bluetooth menu's item, 0..13
    // Set by the main thread before the format thread starts; cleared by that thread when the
    // format call has returned.
    std::atomic<uint8_t> formatting{0};
};

}  // namespace shell
