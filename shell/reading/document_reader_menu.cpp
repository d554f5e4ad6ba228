// The document reader's menu: the items of document_reader_menu.vdl in their order, each with
// the key it stands for (read from the key map when chosen, so a changed key map is followed).

#include <array>

#include "shell/core/app_keys.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/reading/document_reader.h"

namespace shell {

namespace {

constexpr std::array<KeySlot, kDocumentReaderMenuItems> kMenuKeys = {
    KeySlot::kmPauseResume,
    KeySlot::kmDocSayPosition,
    KeySlot::kmGoToPercent,
    KeySlot::kmGoToPage,
    KeySlot::kmReaderPreviousPage,
    KeySlot::kmReaderNextPage,
    KeySlot::kmReaderBegin,
    KeySlot::kmReaderEnd,
    KeySlot::kmReaderPreviousWord,
    KeySlot::kmReaderNextWord,
    KeySlot::kmReaderPreviousSentence,
    KeySlot::kmReaderNextSentence,
    KeySlot::kmNewBookmark,
    KeySlot::kmPreviousBookmark,
    KeySlot::kmNextBookmark,
    KeySlot::kmDeleteBookmark,
    KeySlot::kmDocBackToPrevious,
    KeySlot::kmLongPress,
    KeySlot::kmHelp,
};

int g_menuIndex = kDocumentReaderMenuItems - 1;  // main thread only

void sayItem() {
    ShellState& state = shellState();
    speakMessage(state.speech.systemStream, state.menuTexts.documentReaderMenu.get(), g_menuIndex);
}

}  // namespace

void resetDocumentReaderMenu() {
    g_menuIndex = kDocumentReaderMenuItems - 1;
}

int documentReaderMenuKey(int key) {
    if (isEntryKey(key, KeySlot::kmPrevious)) {
        g_menuIndex = g_menuIndex == 0 ? kDocumentReaderMenuItems - 1 : g_menuIndex - 1;
        sayItem();
        return 0;
    }
    if (isEntryKey(key, KeySlot::kmNext) || isEntryKey(key, KeySlot::kmMenu)) {
        g_menuIndex = g_menuIndex + 1 >= kDocumentReaderMenuItems ? 0 : g_menuIndex + 1;
        sayItem();
        return 0;
    }
    if (static_cast<uint16_t>(key) == kSpaceKey)
        return shellState().keyMap.slot(kMenuKeys[static_cast<std::size_t>(g_menuIndex)]);
    return key;
}

}  // namespace shell
