// The keyboard's own keys: key-map slots no short_keys entry sets, each with its built-in code.
#pragma once

#include "shell/core/key_names.h"

namespace shell {

constexpr KeySlot hidSlot(int fixed) {
    return static_cast<KeySlot>(kInternalSlotBase + fixed);
}

constexpr KeySlot kHidCapsPrefixSlot = hidSlot(0);       // 10
constexpr KeySlot kHidTypeFileSlot = hidSlot(12);        // 0x8073
constexpr KeySlot kHidCapsLockSlot = hidSlot(45);        // 0x1082
constexpr KeySlot kHidNumLockSlot = hidSlot(46);         // 0x109E
constexpr KeySlot kHidAltSlot = hidSlot(47);             // 1
constexpr KeySlot kHidControlSlot = hidSlot(48);         // 3
constexpr KeySlot kHidShiftSlot = hidSlot(49);           // 0x13
constexpr KeySlot kHidFunctionSlot = hidSlot(50);        // 6
constexpr KeySlot kHidGuiSlot = hidSlot(51);             // 0x17
constexpr KeySlot kHidLockShiftAltSlot = hidSlot(52);    // 132, host kind 2
constexpr KeySlot kHidUnlockShiftAltSlot = hidSlot(53);  // 184, host kind 2
constexpr KeySlot kHidControlLatchSlot = hidSlot(55);    // 181

}  // namespace shell
