// The book player menu over the key map and the search loop over the library's find calls.

#include "shell/reading/book_menu.h"

#include <algorithm>

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/message_text.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/text_line_reviewer.h"

namespace shell {

namespace {

constexpr int kEditPreviousMessage = 396;
constexpr int kTypeTextMessage = 397;
constexpr int kSearchingMessage = 399;
constexpr int kCancelledMessage = 269;
constexpr int kBackToReadingMessage = 210;

// Main thread only: the loaded menu, its item, the edited and the active search texts.
MessageText g_menuText;
int g_menuIndex = -1;
std::array<char16_t, kSearchTextUnits> g_editedText{};
std::array<char16_t, kSearchTextUnits> g_activeText{};

constexpr BookMenuKey entry(KeySlot slot) {
    return {slot, 0};
}
constexpr BookMenuKey fixed(uint16_t code) {
    return {KeySlot::kmMenu, code};
}

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

void sayItem() {
    pauseBookForSpeech();
    speakMessage(shellState().speech.systemStream, g_menuText.get(), g_menuIndex);
    resumeBookAfterSpeech();
}

// Asks for the text (askText) and makes it the active one; false when the user gave none.
bool takeSearchText(int askText) {
    if (askText) {
        speakCachedMessage(g_editedText[0] != 0 ? kEditPreviousMessage : kTypeTextMessage);
        const int result = reviewTextLine(g_editedText.data(), kSearchTextUnits, 0);
        if (result < 0 || g_editedText[0] == 0) {
            speakCachedMessage(kCancelledMessage);
            return false;
        }
        g_activeText = g_editedText;
    }
    return true;
}

void findForward(int foldCase) {
    if (book().fv_findTextInForward)
        book().fv_findTextInForward(g_activeText.data(), foldCase);
}

void findBackward(int foldCase) {
    if (book().fv_findTextInBackward)
        book().fv_findTextInBackward(g_activeText.data(), foldCase);
}

// The key loop over the found places; 1 when confirmed, 0 on back or a sleep request, -1 when
// the find key asked to start again.
int browseFinds() {
    ShellState& state = shellState();
    while (state.keys.sleepRequested == 0) {
        int key = takePendingKey();
        if (key != 0 && !isEntryKey(key, KeySlot::kmPauseResume))
            stopSpeechAndWait();
        else
            key = getKey(kKeyWaitMs);
        if (isEntryKey(key, KeySlot::kmPauseResume)) {
            if (book().fv_playCurrentPhrase)
                book().fv_playCurrentPhrase();
        } else if (isEntryKey(key, KeySlot::kmFindBackExact)) {
            findBackward(0);
        } else if (isEntryKey(key, KeySlot::kmFindBackAnyCase)) {
            findBackward(1);
        } else if (isEntryKey(key, KeySlot::kmFindOnExact)) {
            findForward(0);
        } else if (isEntryKey(key, KeySlot::kmFindOnAnyCase)) {
            findForward(1);
        } else if (isEntryKey(key, KeySlot::kmFind)) {
            return -1;
        } else if (isEntryKey(key, KeySlot::kmConfirm)) {
            return 1;
        } else if (isEntryKey(key, KeySlot::kmBack)) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

const std::array<BookMenuKey, kBookMenuItems> bookMenuKeyTable = {
    entry(KeySlot::kmPauseResume),
    fixed(0x4000),
    fixed(0x1000),
    fixed(0x5000),
    fixed(0x809E),
    entry(KeySlot::kmGoToHeading),
    entry(KeySlot::kmGoToPage),
    entry(KeySlot::kmGoToPercent),
    entry(KeySlot::kmNewBookmark),
    entry(KeySlot::kmSetHighlightEnd),
    entry(KeySlot::kmPreviousBookmark),
    entry(KeySlot::kmNextBookmark),
    entry(KeySlot::kmEditBookmark),
    entry(KeySlot::kmDeleteBookmark),
    entry(KeySlot::kmBrowseBookmarks),
    entry(KeySlot::kmChangePlayingMode),
    entry(KeySlot::kmBookmarksAnnouncement),
    entry(KeySlot::kmCloseBook),
    entry(KeySlot::kmNextReadingVoice),
    entry(KeySlot::kmHelp),
};

bool openBookPlayerMenu() {
    g_menuText = loadLanguageFile(u"book_player_menu.vdl");
    if (!g_menuText)
        return false;
    // The opening key steps to the next item: the first opening lands on item 0, a later one
    // on the item where the menu was left.
    g_menuIndex =
        g_menuIndex < 0 ? kBookMenuItems - 1 : (g_menuIndex + kBookMenuItems - 1) % kBookMenuItems;
    return true;
}

int runBookPlayerMenu(int key) {
    if (isEntryKey(key, KeySlot::kmMenu) || isEntryKey(key, KeySlot::kmNext)) {
        g_menuIndex = g_menuIndex >= kBookMenuItems - 1 ? 0 : g_menuIndex + 1;
        sayItem();
        return 0;
    }
    if (isEntryKey(key, KeySlot::kmPrevious)) {
        g_menuIndex = g_menuIndex <= 0 ? kBookMenuItems - 1 : g_menuIndex - 1;
        sayItem();
        return 0;
    }
    if (isEntryKey(key, KeySlot::kmPauseResume) || isEntryKey(key, KeySlot::kmConfirm)) {
        const BookMenuKey& item =
            bookMenuKeyTable[static_cast<std::size_t>(std::max(g_menuIndex, 0))];
        return item.code != 0 ? item.code : shellState().keyMap.slot(item.slot);
    }
    return key;
}

int bookMenuIndex() {
    return g_menuIndex;
}

int findTextInBook(int askText) {
    // While it runs, a search that finds nothing is said so (book_callbacks.cpp).
    struct UserSearch {
        UserSearch() { shellState().book.userSearch = 1; }
        ~UserSearch() { shellState().book.userSearch = 0; }
    } const running;
    int result = -1;
    while (result < 0) {
        if (!takeSearchText(askText))
            return 0;
        // Said in full before the search starts: a found text stops the system voice, and a
        // fast search would otherwise cut the message before the voice has taken it.
        speakCachedMessage(kSearchingMessage);
        waitForSystemSilence();
        findForward(0);
        result = browseFinds();
    }
    speakCachedMessage(kBackToReadingMessage);
    return result;
}

char16_t lastSearchChar() {
    return g_activeText[0];
}

char16_t* bookSearchText() {
    return g_activeText.data();
}

}  // namespace shell
