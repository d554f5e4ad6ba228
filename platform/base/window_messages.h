// Messages posted to a window of the shell (the synthesiser's progress 0x401..0x403). There is
// no window system here: messages to a registered window id are recorded for whoever watches;
// window 0 and unknown windows receive nothing. Posting never waits.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/export.h"

namespace platform {

struct WindowMessage {
    uint32_t window = 0;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// False when nothing receives it (window 0 or not registered).
PLATFORM_API bool postWindowMessage(uint32_t window, uint32_t message, uintptr_t wParam,
                                    intptr_t lParam);

namespace sim {
PLATFORM_API void registerWindow(uint32_t window);
PLATFORM_API void unregisterWindow(uint32_t window);
// The messages the window has received, oldest first.
PLATFORM_API std::vector<WindowMessage> windowMessages(uint32_t window);
PLATFORM_API void clearWindowMessages(uint32_t window);
}  // namespace sim

}  // namespace platform
