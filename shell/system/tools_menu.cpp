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

constexpr int kToolMissingMessage = 941;

// Each item's key-map entry, or its fixed code when it has none.
struct ToolItem {
    KeySlot entry;
    uint16_t code;  // 0: the entry's current key
};
constexpr ToolItem onEntry(KeySlot entry) {
    return {entry, 0};
}
constexpr ToolItem fixedCode(uint16_t code) {
    return {KeySlot::kmMenu, code};
}
constexpr std::array<ToolItem, kToolsMenuItems> kToolItems = {
    onEntry(KeySlot::kmColourTester),
    onEntry(KeySlot::kmLongPress),  // the recorder
    onEntry(KeySlot::kmCountdownTimer),
    onEntry(KeySlot::kmStopwatch),
    fixedCode(kTimerSlot),
    onEntry(KeySlot::kmCalculator),
    onEntry(KeySlot::kmScheduler),
    onEntry(KeySlot::kmFormatStorage),
    fixedCode(kLightDetectorSlot),
    fixedCode(kMetronomeSlot),
    onEntry(KeySlot::kmUpgrade),
};

// True when the item's tool belongs to the outside games library, which did not give it.
bool toolMissing(int item) {
    if (item < 0 || item >= kToolsMenuItems)
        return false;
    const ToolItem& tool = kToolItems[static_cast<std::size_t>(item)];
    return tool.code != 0 && outsideGameMissing(tool.code);
}

}  // namespace

uint32_t toolsMenuCode(int item) {
    if (item < 0 || item >= kToolsMenuItems)
        return 0;
    const ToolItem& tool = kToolItems[static_cast<std::size_t>(item)];
    return tool.code != 0 ? tool.code : shellState().keyMap.slot(tool.entry);
}

uint32_t speakToolsMenuItem(int key) {
    ShellState& state = shellState();
    int16_t& index = state.applications.toolsMenuIndex;
    if (isEntryKey(key, KeySlot::kmMenu) || isEntryKey(key, KeySlot::kmNext))
        key = kKeyNext;
    else if (isEntryKey(key, KeySlot::kmPrevious))
        key = kKeyPrevious;
    if (key == kKeyPrevious)
        index = static_cast<int16_t>(index - 1 < 0 ? kToolsMenuItems - 1 : index - 1);
    else if (key == kKeyNext)
        index = static_cast<int16_t>(index + 1 >= kToolsMenuItems ? 0 : index + 1);
    const uint32_t result = key == kSpaceKey ? toolsMenuCode(index) : 0;
    speakMessage(state.speech.systemStream, state.menuTexts.toolsMenu.get(), index);
    return result;
}

uint32_t runToolsMenu() {
    const int16_t& index = shellState().applications.toolsMenuIndex;
    shellState().applications.toolsMenuIndex = -1;
    int key = kKeyNext;
    for (;;) {
        // A tool that is not there is said, and the user goes on in the menu.
        if (key == kSpaceKey && toolMissing(index)) {
            sayOutsideGameMissing(kToolMissingMessage);
        } else if (key != 0) {
            const uint32_t chosen = speakToolsMenuItem(key);
            if (key == kSpaceKey)
                return chosen;
        }
        do {
            key = offerGlobalKey(getKey(kKeyWaitMs));
        } while (key == 0 && shellState().keys.sleepRequested == 0);
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return 0;
        for (int item = 0; item < kToolsMenuItems; ++item) {
            if (static_cast<uint32_t>(static_cast<uint16_t>(key)) != toolsMenuCode(item))
                continue;
            if (!toolMissing(item))
                return toolsMenuCode(item);
            sayOutsideGameMissing(kToolMissingMessage);
            key = 0;  // said: the item's line is not said over it
            break;
        }
    }
}

}  // namespace shell
