// The tools ring over the key map; three tools have fixed codes of their own, the others are
// key-map entries a language folder may change.

#include "shell/system/tools_menu.h"

#include <array>

#include "shell/core/shell_state.h"
#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int kMenuEntry = 0;
constexpr int kInternalPrevious = 131;
constexpr int kInternalNext = 172;

// A negative value is a fixed code; others are key-map entries.
constexpr std::array<int, kToolsMenuItems> kToolEntries = {20,  12, 24,   23,  -51, 94,
                                                           182, 18, -166, -77, 25};

}  // namespace

uint32_t toolsMenuCode(int item) {
    if (item < 0 || item >= kToolsMenuItems)
        return 0;
    const int entry = kToolEntries[static_cast<std::size_t>(item)];
    return entry < 0 ? static_cast<uint32_t>(-entry) : shellState().keyMap.slotAt(entry);
}

uint32_t speakToolsMenuItem(int key) {
    ShellState& state = shellState();
    int16_t& index = state.applications.toolsMenuIndex;
    if (isEntryKey(key, kMenuEntry) || isEntryKey(key, kNextEntry))
        key = kInternalNext;
    else if (isEntryKey(key, kPreviousEntry))
        key = kInternalPrevious;
    if (key == kInternalPrevious)
        index = static_cast<int16_t>(index - 1 < 0 ? kToolsMenuItems - 1 : index - 1);
    else if (key == kInternalNext)
        index = static_cast<int16_t>(index + 1 >= kToolsMenuItems ? 0 : index + 1);
    const uint32_t result = key == kSpaceKey ? toolsMenuCode(index) : 0;
    speakMessage(state.speech.systemStream, state.menuTexts.toolsMenu.get(), index);
    return result;
}

uint32_t runToolsMenu() {
    shellState().applications.toolsMenuIndex = -1;
    int key = kInternalNext;
    while (!isEntryKey(key, kBackEntry)) {
        const uint32_t chosen = speakToolsMenuItem(key);
        if (key == kSpaceKey)
            return chosen;
        do {
            key = offerGlobalKey(getKey(kKeyWaitMs));
        } while (key == 0 && shellState().keys.sleepRequested == 0);
        if (key == 0)
            return 0;
        for (int item = 0; item < kToolsMenuItems; ++item) {
            if (static_cast<uint32_t>(static_cast<uint16_t>(key)) == toolsMenuCode(item))
                return toolsMenuCode(item);
        }
    }
    return 0;
}

}  // namespace shell
