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
    shellState().applications.toolsMenuIndex = -1;
    int key = kKeyNext;
    while (!isEntryKey(key, KeySlot::kmBack)) {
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
