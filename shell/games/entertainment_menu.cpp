// The entertainment menu's positions over the key map and the games' fixed codes.

#include "shell/games/entertainment_menu.h"

#include <array>

#include "shell/core/app_keys.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/games/game_keys.h"

namespace shell {

namespace {

constexpr int kGameMissingMessage = 940;

// Each position's key-map entry, or its fixed code when it has none.
struct GameItem {
    KeySlot entry;
    uint16_t code;  // 0: the entry's current key
    bool hotKey;    // the key ends the menu at once with itself
};
constexpr GameItem onEntry(KeySlot entry) {
    return {entry, 0, true};
}
constexpr GameItem fixedCode(uint16_t code, bool hotKey) {
    return {KeySlot::kmMenu, code, hotKey};
}
constexpr std::array<GameItem, kEntertainmentMenuItems> kGameItems = {
    onEntry(KeySlot::kmChessClock),     onEntry(KeySlot::kmSudoku),
    onEntry(KeySlot::kmDice),           onEntry(KeySlot::kmLudo),
    fixedCode(kMinesweeperSlot, true),  fixedCode(kBattleshipSlot, true),
    fixedCode(kJakaToLiczbaSlot, true), fixedCode(kPuzzleSlot, true),
    fixedCode(kFlashcardsSlot, false),  fixedCode(kUkladankaSlot, false),
    fixedCode(kLabiryntSlot, false),    fixedCode(kTestySlot, false),
    fixedCode(kSwietaSlot, false),      fixedCode(kGeoRadarSlot, false),
    fixedCode(kMonopolySlot, true),     fixedCode(kJakiToWyrazSlot, false),
    fixedCode(kGra33Slot, false),
};

// The position whose game's hot key ends the menu at once with itself, or -1.
int hotKeyItem(int key) {
    for (int item = 0; item < kEntertainmentMenuItems; ++item) {
        const uint32_t code = entertainmentMenuCode(item);
        if (kGameItems[static_cast<std::size_t>(item)].hotKey && code != 0 &&
            static_cast<uint32_t>(static_cast<uint16_t>(key)) == code)
            return item;
    }
    return -1;
}

// True when the position's game belongs to the outside games library, which did not give it:
// choosing it would start nothing.
bool gameMissing(int item) {
    const GameItem& game = kGameItems[static_cast<std::size_t>(item)];
    return game.code != 0 && outsideGameMissing(game.code);
}

}  // namespace

uint32_t entertainmentMenuCode(int item) {
    if (item < 0 || item >= kEntertainmentMenuItems)
        return 0;
    const GameItem& game = kGameItems[static_cast<std::size_t>(item)];
    return game.code != 0 ? game.code : shellState().keyMap.slot(game.entry);
}

uint32_t entertainmentMenuKey(int key) {
    ShellState& state = shellState();
    const char16_t* text = state.menuTexts.entertainmentMenu.get();
    if (text == nullptr)
        return 0;
    int16_t& index = state.applications.entertainmentMenuIndex;
    if (isEntryKey(key, KeySlot::kmMenu) || isEntryKey(key, KeySlot::kmNext))
        key = kKeyNext;
    else if (isEntryKey(key, KeySlot::kmPrevious))
        key = kKeyPrevious;
    if (key == kKeyPrevious || key == kKeyNext) {
        const int step = key == kKeyNext ? 1 : kEntertainmentMenuItems - 1;
        index = static_cast<int16_t>((index + step) % kEntertainmentMenuItems);
        speakMessage(state.speech.systemStream, text, index);
        return 0;
    }
    return key == kSpaceKey ? entertainmentMenuCode(index) : 0;
}

uint32_t runEntertainmentMenu() {
    ShellState& state = shellState();
    state.applications.toolsMenuIndex = -1;  // the tools menu opens at its first line next time
    entertainmentMenuKey(kKeyNext);
    for (;;) {
        const int key = readGameKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return 0;
        int chosen = hotKeyItem(key);
        if (chosen < 0) {
            const uint32_t code = entertainmentMenuKey(key);
            if (key != kSpaceKey)
                continue;
            if (code == 0)
                return 0;  // no menu text, or an entry without a key
            chosen = state.applications.entertainmentMenuIndex;
        }
        // A game that is not there is said, and the user goes on in the menu.
        if (!gameMissing(chosen))
            return entertainmentMenuCode(chosen);
        sayOutsideGameMissing(kGameMissingMessage);
    }
}

}  // namespace shell
