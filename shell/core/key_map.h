// The key map: the 192 entries of short_keys.vdl over their built-in defaults, and the slots
// the shell compares keys with. Which key does what is left to the code reading the slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shell/core/key_names.h"

namespace shell {

struct NamedKeySlot {
    const char* name;
    KeySlot slot;
};

// Every named slot once, by slot index (kmPower is entry 146, kmTeachColour entry 40's second).
extern const std::array<NamedKeySlot, 161> kNamedKeySlots;
// The built-in code of each entry, and the codes of the slots no entry sets.
extern const std::array<uint16_t, kKeyMapEntries> kDefaultKeyMapEntries;
extern const std::array<uint16_t, kFixedKeySlots> kFixedKeySlotCodes;

class KeyMap {
public:
    // The built-in defaults, copied into the slots as a load without a file would.
    KeyMap();

    // Reads short_keys.vdl of a device folder (with its trailing backslash) over the entries
    // and rebuilds every slot. A missing or unreadable file leaves the entries as they were.
    void load(const std::u16string& folder);
    // The same over bytes already read (the parser alone, for tests and the fuzzer).
    void loadFromBytes(const uint8_t* data, std::size_t size);

    uint16_t entry(int k) const { return m_entries.at(static_cast<std::size_t>(k)); }
    uint16_t slot(KeySlot slot) const { return m_slots[static_cast<std::size_t>(slot)]; }
    uint16_t slotAt(int index) const { return m_slots.at(static_cast<std::size_t>(index)); }
    const std::array<uint16_t, kKeySlots>& slots() const { return m_slots; }

private:
    void rebuildSlots();

    std::array<uint16_t, kKeyMapEntries> m_entries;  // defaults, then each load over them
    std::array<uint16_t, kKeySlots> m_slots{};       // rebuilt from m_entries after every load
};

// The shell's key map (ShellState::keyMap) from a language folder: start-up and the editor.
void loadKeyMap(const std::u16string& folder);

}  // namespace shell
