// Feeds arbitrary bytes to the key map's short_keys.vdl reader and checks what must hold for any
// file: at most one entry per "#" and never past entry 191, and every slot rebuilt from its entry
// or kept at its fixed code.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/core/key_map.h"

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    shell::KeyMap map;
    map.loadFromBytes(data, size);

    std::size_t hashes = 0;
    for (std::size_t i = 0; i < size; ++i)
        hashes += data[i] == '#';
    std::size_t changed = 0;
    for (int k = 0; k < shell::kKeyMapEntries; ++k) {
        changed += map.entry(k) != shell::kDefaultKeyMapEntries[static_cast<std::size_t>(k)];
        require(map.slotAt(k) == (k == 10 || k == 11 ? 0 : map.entry(k)));
    }
    require(changed <= hashes);
    require(map.slot(shell::KeySlot::kmTeachColour) == map.entry(40));
    for (int i = 0; i < shell::kFixedKeySlots; ++i)
        require(map.slotAt(shell::kInternalSlotBase + i) ==
                shell::kFixedKeySlotCodes[static_cast<std::size_t>(i)]);
    return 0;
}
