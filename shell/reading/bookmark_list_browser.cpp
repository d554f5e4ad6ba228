// The browser over the bookmark lists: moves, readers, adding, renaming, removing and selecting
// lists, and a list's own bookmark browser.

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/bookmark_browser.h"
#include "shell/reading/bookmark_edits.h"
#include "shell/reading/bookmark_speech.h"
#include "shell/reading/bookmark_texts.h"
#include "shell/reading/bookmark_walk.h"

namespace shell {

namespace {

constexpr int kFirstMessage = 188;
constexpr int kLastMessage = 189;
constexpr int kListCreatedMessage = 366;
constexpr int kNotChangedMessage = 370;
constexpr int kSelectedCountMessage = 371;
constexpr int kSelectEntry = 73;
constexpr int kAddEntry = 150;
constexpr int kRenameEntry = 137;
constexpr int kRemoveEntries[] = {76, 38};
constexpr int kSelectionEntry = 178;
constexpr int kFirstEntries[] = {67, 86, 69};
constexpr int kLastEntries[] = {68, 87, 70};

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

FvBookmarkList* firstList() {
    return book().fv_getFirstBookmarkList ? book().fv_getFirstBookmarkList() : nullptr;
}
FvBookmarkList* lastList() {
    return book().fv_getLastBookmarkList ? book().fv_getLastBookmarkList() : nullptr;
}
// Null is accepted and gives null, as at the end of the lists.
FvBookmarkList* nextList(FvBookmarkList* list) {
    return list && book().fv_getNextBookmarkList ? book().fv_getNextBookmarkList(list) : nullptr;
}
FvBookmarkList* previousList(FvBookmarkList* list) {
    return list && book().fv_getPrevBookmarkList ? book().fv_getPrevBookmarkList(list) : nullptr;
}

// Selects or deselects the list (370 when the library would not), remembering it.
void toggleSelection(FvBookmarkList* list) {
    // The state is read before and after the change, and the comparison decides the outcome. If
    // the change export is unbound, both readings agree and 370 is spoken.
    const bool was = book().fv_isSelectedBookmarkList && book().fv_isSelectedBookmarkList(list);
    if (book().fv_changeSelectionOfBookmarkList)
        book().fv_changeSelectionOfBookmarkList(list);
    const bool now = book().fv_isSelectedBookmarkList && book().fv_isSelectedBookmarkList(list);
    if (was == now) {
        speakCachedMessage(kNotChangedMessage);
        return;
    }
    // Remembered after deselecting as well as selecting, so the browser opens on this list next
    // time.
    bookmarkTexts().lastBookmarkList = list;
    speakBookmarkList(list);
}

int readListKey() {
    const int key = getKey(kKeyWaitMs);
    stopSpeaking(shellState().speech.systemStream);
    return key;
}

// A list the library still knows, else null.
FvBookmarkList* known(FvBookmarkList* list) {
    // A remembered handle may outlive its list; a number above 0 is taken as proof that the
    // library still has it.
    return list && book().fv_getBookmarkListNum && book().fv_getBookmarkListNum(list) > 0 ? list
                                                                                          : nullptr;
}

}  // namespace

// Gives 1 only when a list's own bookmark browser gave 1, and 0 when the user leaves from here. A
// null current stands for having no list to work on.
int runBookmarkListBrowser() {
    const int32_t selected =
        book().fv_getSelectedBookmarkListsCount ? book().fv_getSelectedBookmarkListsCount() : 0;
    if (selected > 0) {
        clearSpeechBuffer();
        appendMessage(kSelectedCountMessage);
        appendNumber(selected);
        speakSpeechBuffer();
    }
    FvBookmarkList* current = known(bookmarkTexts().lastBookmarkList);
    if (current == nullptr)
        current = firstList();
    speakBookmarkList(current);
    for (;;) {
        const int key = readListKey();
        // A key of 0 closes the browser just as the back key does.
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return 0;
        // Handled before the null test below, so that a first list can be added when there is
        // none.
        if (isKeyEntry(key, kAddEntry)) {
            if (addBookmarkList()) {
                // The browser moves to the first list after adding, while the new title is
                // announced from the edit buffer.
                current = firstList();
                clearSpeechBuffer();
                appendMessage(kListCreatedMessage);
                appendToSpeechBuffer(bookmarkTexts().listTitle.data());
                speakSpeechBuffer();
                speakBookmarkList(current);
            }
            continue;
        }
        if (current == nullptr) {
            speakBookmarkList(nullptr);  // every other key needs a list
            continue;
        }
        if (isEntryKey(key, KeySlot::kmPrevious) || isEntryKey(key, KeySlot::kmNext)) {
            const bool back = isEntryKey(key, KeySlot::kmPrevious);
            FvBookmarkList* to = back ? previousList(current) : nextList(current);
            if (to == nullptr) {
                // At either end the place is kept and only the edge message is spoken.
                speakCachedMessage(back ? kFirstMessage : kLastMessage);
                waitSpeechOrKey();
                continue;
            }
            current = to;
            speakBookmarkList(current);
        } else if (isAnyKeyEntry(key, kFirstEntries) || isAnyKeyEntry(key, kLastEntries)) {
            const bool toFirst = isAnyKeyEntry(key, kFirstEntries);
            current = toFirst ? firstList() : lastList();
            speakCachedMessage(toFirst ? kFirstMessage : kLastMessage);
            speakBookmarkList(current);
        } else if (isKeyEntry(key, kRenameEntry)) {
            renameBookmarkList(current);
        } else if (isAnyKeyEntry(key, kRemoveEntries)) {
            // Both neighbours are fetched before the removal, since nothing can be reached from
            // the handle afterwards. Of lists A, B and C, removing B moves to C and removing C
            // moves to B; removing a sole list leaves null, which is spoken as 321.
            FvBookmarkList* after = nextList(current);
            FvBookmarkList* before = previousList(current);
            if (removeBookmarkListWithConfirm(current)) {
                current = after ? after : before;
                speakBookmarkList(current);
            }
        } else if (isKeyEntry(key, kSelectionEntry)) {
            toggleSelection(current);
        } else if (isEntryKey(key, KeySlot::kmConfirm)) {
            // Unlike the selection entry, confirm also leaves the browser, even when the selection
            // did not change.
            toggleSelection(current);
            return 0;
        } else if (isKeyEntry(key, kSelectEntry)) {
            // A 1 closes this browser too and is passed up; otherwise the user is back on the same
            // list and hears it again.
            if (runBookmarkBrowser(current) == 1)
                return 1;
            speakBookmarkList(current);
        } else {
            // The remaining keys go to the sequential readers, and one that is no reader key does
            // nothing. The readers walk their own item pointer, so current stays where it was.
            ItemWalk walk;
            walk.first = [] { return static_cast<void*>(firstList()); };
            walk.next = [](void* item) {
                return static_cast<void*>(nextList(static_cast<FvBookmarkList*>(item)));
            };
            walk.speak = [](void* item) { speakBookmarkList(static_cast<FvBookmarkList*>(item)); };
            runItemReader(key, current, walk);
        }
    }
}

}  // namespace shell
