// The bookmark browser and the announcement settings over the library's fitting walks and the
// bookmark editors. Keys are read with getKey: a book key here is the browser's own.

#include "shell/reading/bookmark_browser.h"

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/bookmark_edits.h"
#include "shell/reading/bookmark_speech.h"
#include "shell/reading/bookmark_walk.h"

namespace shell {

namespace {

// Runs two key loops on the main thread: one walks the book's bookmarks, the other toggles the
// bits of the shared announcement mask. The browser's loop handles the keys that work without a
// bookmark and passes the rest on only while one is current. Each step through the bookmarks asks
// the library again with the current filter and list, so no bookmark list is kept here. After a
// change of filter or list mode the current bookmark is looked up afresh, because the old one may
// no longer fit.
constexpr int kFirstMessage = 188;
constexpr int kLastMessage = 189;
constexpr int kSettingsMessage = 338;
constexpr int kOnMessage = 339;
constexpr int kOffMessage = 340;
constexpr int kNoNoteMessage = 318;
constexpr int kListModeOnMessage = 368;
constexpr int kListModeOffMessage = 377;
// Compared with the low 16 bits of the key itself, unlike the Entry numbers, which go through
// isKeyEntry.
constexpr uint16_t kNoteKey = 0x8000;
constexpr int kMoveFlags = 64;

// Entry numbers for isKeyEntry, not key codes; a key from getKey must not be compared with them
// directly.
enum Entry : int {
    kSelectEntry = 73,
    kFilterEntry = 149,
    kAllPartsEntry = 120,
    kNoteEntry = 123,
    kClipEntry = 124,
    kEditAllEntry = 137,
    kRemoveEntry = 76,
    kRemovePartsEntry = 38,
    kListModeEntry = 152,
    kMemberEntry = 178,
};
// Several entries lead to the same jump; isAnyKeyEntry accepts a match with one of them.
constexpr int kFirstEntries[] = {67, 86, 69};
constexpr int kLastEntries[] = {68, 87, 70};

struct SettingsItem {
    int message;
    uint8_t bit;
};
// The row order is the order in which the settings loop steps; item n is row n - 1.
constexpr SettingsItem kSettingsItems[] = {
    {335, kPartLabel}, {336, kPartNumber}, {337, kPartTimes},
    {320, kPartNote},  {331, kPartClip},   {332, kPartHighlight},
};
// Has to equal the number of rows above, since the loop wraps at it and indexes the table by it.
constexpr int kSettingsCount = 6;

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

// The key the browsers act on: a pending one first (a pending select key is dropped), the
// system speech stopped.
int readBrowserKey() {
    if (isKeyEntry(shellState().prompts.pendingKey, kSelectEntry))
        takePendingKey();
    const int key = getKey(kKeyWaitMs);
    // Stopped only once a key has arrived, so an announcement plays on while the loop waits and
    // does not run into the answer to the key.
    stopSpeaking(shellState().speech.systemStream);
    return key;
}

// Holds the state of one browsing session. Bookmark and list handles are borrowed from the library
// and are not freed here.
class BookmarkBrowser {
public:
    // The filter starts as the user's whole mask, which matches the initial m_fullFilter of 1.
    explicit BookmarkBrowser(FvBookmarkList* list) : m_list(list), m_listMode(nullptr) {
        m_filter = shellState().book.bookmarkAnnounceMask.load();
    }

    int run();

private:
    // Works in two steps: the library's nearest bookmark is the starting point, then the fitting
    // lookup applies the filter and list to it. Without the first function the lookup starts from
    // null; without the second there is no result.
    FvBookmark* nearest() const {
        FvBookmark* from =
            book().fv_getPNearestBookmark ? book().fv_getPNearestBookmark() : nullptr;
        return book().fv_getFitNearestBookmark
                   ? book().fv_getFitNearestBookmark(from, m_filter, m_listMode)
                   : nullptr;
    }
    // Null means that no further bookmark was given or that the library function is not bound;
    // callers treat both as the end.
    FvBookmark* next(FvBookmark* from) const {
        return book().fv_getFitNextBookmark
                   ? book().fv_getFitNextBookmark(from, m_filter, m_listMode)
                   : nullptr;
    }
    FvBookmark* previous(FvBookmark* from) const {
        return book().fv_getFitPrevBookmark
                   ? book().fv_getFitPrevBookmark(from, m_filter, m_listMode)
                   : nullptr;
    }
    FvBookmark* first() const {
        return book().fv_getFitFirstBookmark ? book().fv_getFitFirstBookmark(m_filter, m_listMode)
                                             : nullptr;
    }
    FvBookmark* last() const {
        return book().fv_getFitLastBookmark ? book().fv_getFitLastBookmark(m_filter, m_listMode)
                                            : nullptr;
    }
    // Membership is looked up only while browsing outside list mode with a list at hand; otherwise
    // inList stays 0. The bookmark may be null, as run announces whatever nearest gave.
    void announce(FvBookmark* bookmark) const {
        const int inList = m_list != nullptr && m_listMode == nullptr && bookmark != nullptr &&
                           book().fv_isPartOfBookmarkList &&
                           book().fv_isPartOfBookmarkList(m_list, bookmark) != 0;
        speakBrowserBookmark(bookmark, m_filter, m_fullFilter, inList);
    }
    // From the full mask to label, note, clip, highlight and back to the full mask.
    void nextFilter() {
        if (m_fullFilter) {
            m_filter = kPartLabel;
            m_fullFilter = 0;
        } else if (m_filter < kPartHighlight) {
            // Moves the single filter bit one place up, so a mask of 1 would become 2; the
            // comparison above ends the cycle at kPartHighlight.
            m_filter <<= 1;
        } else {
            // Read again from the shared state instead of from a saved copy, so the cycle closes
            // on the mask as it is now.
            m_filter = shellState().book.bookmarkAnnounceMask.load();
            m_fullFilter = 1;
        }
        speakBookmarkPartMask(m_filter);
        // The old bookmark may lack the part now filtered for. The result can be null, and
        // announcing it is left to run.
        m_current = nearest();
    }
    // The bookmark that becomes current when this one goes: the next fitting one, else the
    // previous one. Taken before the removal, which frees the handle.
    FvBookmark* successor(FvBookmark* bookmark) const {
        FvBookmark* after = next(bookmark);
        return after ? after : previous(bookmark);
    }
    // Acts on a key that needs a current bookmark; false when the key is none of those.
    bool onBookmarkKey(int key);
    // Steps to a neighbour; at the end of the walk it speaks endMessage and the current bookmark
    // stays as it was.
    void move(FvBookmark* to, int endMessage);
    // To the first or last fitting bookmark: its message, then the bookmark.
    void jump(FvBookmark* to, int message) {
        if (to == nullptr) {
            speakCachedMessage(kNoBookmarkMessage);
            return;
        }
        m_current = to;
        speakCachedMessage(message);
        announce(m_current);
    }

    // Null when the browser was opened without a list; the list mode and membership keys then do
    // nothing.
    FvBookmarkList* m_list;
    // Either null, for a walk over the whole book, or equal to m_list; it is handed to each
    // fitting lookup.
    FvBookmarkList* m_listMode;
    // Null while no bookmark fits; run checks this before it calls onBookmarkKey.
    FvBookmark* m_current = nullptr;
    int m_filter = 0;
    // 1 while m_filter is the user's whole mask, 0 while it is a single part. It must change
    // together with m_filter, as nextFilter uses it to choose the next step.
    int m_fullFilter = 1;
};

void BookmarkBrowser::move(FvBookmark* to, int endMessage) {
    if (to == nullptr) {
        speakCachedMessage(endMessage);
        return;
    }
    m_current = to;
    announce(m_current);
}

bool BookmarkBrowser::onBookmarkKey(int key) {
    // Must not be null here. The local copy keeps the handle the key was meant for while branches
    // below reassign m_current.
    FvBookmark* current = m_current;
    if (isEntryKey(key, KeySlot::kmPrevious)) {
        move(previous(current), kFirstMessage);
    } else if (isEntryKey(key, KeySlot::kmNext)) {
        move(next(current), kLastMessage);
    } else if (isKeyEntry(key, kSelectEntry)) {
        announce(current);
    } else if (isKeyEntry(key, kAllPartsEntry)) {
        speakBookmark(current, kAllParts, 0, 1);
        // A pending key means the user cut the speech short, so the cue is left out as well.
        if (!hasPendingKey())
            playHighlightSound();
    } else if (static_cast<uint16_t>(key) == kNoteKey) {
        // When the library function is not bound, the bookmark counts as having no note.
        if (book().fv_isAnyBookmarkNote && book().fv_isAnyBookmarkNote(current))
            speakBookmark(current, kPartNote | kPartClip, 0, 1);
        else
            speakCachedMessage(kNoNoteMessage);
    } else if (isKeyEntry(key, kNoteEntry)) {
        editBookmarkNote(current, 1);
    } else if (isKeyEntry(key, kClipEntry)) {
        recordBookmarkClip(current, 1);
    } else if (isKeyEntry(key, kEditAllEntry)) {
        editBookmarkAll(current);
    } else if (isKeyEntry(key, kRemoveEntry)) {
        FvBookmark* following = successor(current);
        // In list mode the bookmark only leaves the list, without a question; otherwise it is
        // removed from the book after a confirmation.
        const bool removed = m_listMode != nullptr
                                 ? book().fv_removeFromBookmarkList &&
                                       book().fv_removeFromBookmarkList(m_listMode, current) != 0
                                 : removeBookmarkWithConfirm(current) != 0;
        // A refused or failed removal leaves the current bookmark unchanged and says nothing more
        // here. After the last one is removed, following is null and run goes on with no current
        // bookmark.
        if (removed) {
            m_current = following;
            announce(m_current);
        }
    } else if (isKeyEntry(key, kRemovePartsEntry)) {
        removeBookmarkParts(current, m_filter);
        m_current = successor(current);
        announce(m_current);
    } else if (isKeyEntry(key, kMemberEntry)) {
        // Without a list, or inside list mode, the key is swallowed: true means handled.
        if (m_list == nullptr || m_listMode != nullptr)
            return true;
        if (book().fv_isPartOfBookmarkList && book().fv_isPartOfBookmarkList(m_list, current)) {
            if (book().fv_removeFromBookmarkList)
                book().fv_removeFromBookmarkList(m_list, current);
        } else if (book().fv_addToBookmarkList) {
            book().fv_addToBookmarkList(m_list, current);
        }
        // Announcing again looks the membership up afresh, so the user hears the new state.
        announce(current);
    } else {
        // Keys not handled above go to the shared item reader, which sees bookmarks as untyped
        // pointers; the lambdas cast them back to FvBookmark. They capture this, so the walk must
        // not outlive the browser.
        ItemWalk walk;
        walk.first = [this] { return static_cast<void*>(first()); };
        walk.next = [this](void* item) {
            return static_cast<void*>(next(static_cast<FvBookmark*>(item)));
        };
        walk.speak = [this](void* item) { announce(static_cast<FvBookmark*>(item)); };
        return runItemReader(key, current, walk);
    }
    return true;
}

int BookmarkBrowser::run() {
    speakBookmarkPartMask(m_filter);
    m_current = nearest();
    announce(m_current);
    for (;;) {
        const int key = readBrowserKey();
        // Key 0, which getKey can return, leaves just as the back key does.
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return 0;
        if (isEntryKey(key, KeySlot::kmConfirm)) {
            // Confirming with nothing current also closes the browser, with 0 because the player
            // was not moved.
            if (m_current == nullptr) {
                speakCachedMessage(kNoBookmarkMessage);
                return 0;
            }
            if (book().fv_moveToBookmark)
                book().fv_moveToBookmark(m_current, kMoveFlags);
            return 1;
        }
        if (isEntryKey(key, KeySlot::kmMenu)) {
            runBookmarkAnnouncementSettings();
            // The settings screen writes the shared mask directly, so the copy here is reloaded
            // and a single-part filter gives way to the full one.
            m_filter = shellState().book.bookmarkAnnounceMask.load();
            m_fullFilter = 1;
            speakBookmarkPartMask(m_filter);
        } else if (isKeyEntry(key, kFilterEntry)) {
            nextFilter();
            announce(m_current);
        } else if (isAnyKeyEntry(key, kFirstEntries)) {
            jump(first(), kFirstMessage);
        } else if (isAnyKeyEntry(key, kLastEntries)) {
            jump(last(), kLastMessage);
        } else if (isKeyEntry(key, kListModeEntry)) {
            if (m_list == nullptr)
                continue;
            // Switching the mode changes which bookmarks the walk covers, so the current one is
            // looked up again below.
            m_listMode = m_listMode ? nullptr : m_list;
            speakCachedMessage(m_listMode ? kListModeOnMessage : kListModeOffMessage);
            m_current = nearest();
            announce(m_current);
        } else if (m_current == nullptr) {
            // Keys that need a bookmark get a spoken answer here, while others are ignored
            // silently. A key added to onBookmarkKey needs adding here too, or it stays silent
            // when nothing is current.
            if (isEntryKey(key, KeySlot::kmPrevious) || isEntryKey(key, KeySlot::kmNext) ||
                static_cast<uint16_t>(key) == kNoteKey || isKeyEntry(key, kSelectEntry) ||
                isKeyEntry(key, kAllPartsEntry) || isKeyEntry(key, kNoteEntry) ||
                isKeyEntry(key, kClipEntry) || isKeyEntry(key, kEditAllEntry) ||
                isKeyEntry(key, kRemoveEntry) || isKeyEntry(key, kRemovePartsEntry) ||
                isKeyEntry(key, kMemberEntry) || isKeyEntry(key, 139) || isKeyEntry(key, 55) ||
                isKeyEntry(key, 140) || isKeyEntry(key, 88) || isKeyEntry(key, 141))
                speakCachedMessage(kNoBookmarkMessage);
        } else {
            // The result is not used: a key nobody handled simply leads to the next round.
            onBookmarkKey(key);
        }
    }
}

}  // namespace

// Each toggle goes straight into the shared atomic mask, so it takes effect at once and leaving
// with the back key does not undo it.
void runBookmarkAnnouncementSettings() {
    std::atomic<uint8_t>& mask = shellState().book.bookmarkAnnounceMask;
    speakCachedMessage(kSettingsMessage);
    int item = 0;  // none current at first; 1..6
    for (;;) {
        const int key = readBrowserKey();
        // The loop does not return here: the current item's state is still spoken for a leaving
        // key, except for key 0.
        bool end = key == 0 || isEntryKey(key, KeySlot::kmBack) || isEntryKey(key, KeySlot::kmMenu);
        // Both directions wrap, and 0 enters the list from either side: previous goes from 0 or 1
        // to 6, next from 0 or 6 to 1.
        if (isEntryKey(key, KeySlot::kmPrevious))
            item = item <= 1 ? kSettingsCount : item - 1;
        else if (isEntryKey(key, KeySlot::kmNext))
            item = item >= kSettingsCount ? 1 : item + 1;
        // Confirm toggles the item and leaves; the select key toggles it and stays.
        const bool confirm = isEntryKey(key, KeySlot::kmConfirm);
        // With no item chosen there is nothing to toggle, and the check keeps item - 1 from
        // becoming a negative index. XOR flips just this bit: a mask of 5 with bit 4 becomes 1,
        // and 5 again on the next press.
        if ((confirm || isKeyEntry(key, kSelectEntry)) && item > 0)
            mask ^= kSettingsItems[item - 1].bit;
        end = end || confirm;
        // Runs after the toggle, so the on or off message gives the new state. A key with no
        // meaning here repeats the current item.
        if (item > 0 && key != 0) {
            const SettingsItem& current = kSettingsItems[item - 1];
            clearSpeechBuffer();
            appendMessage(current.message);
            appendMessage(mask.load() & current.bit ? kOnMessage : kOffMessage);
            speakSpeechBuffer();
        }
        if (end)
            return;
    }
}

// The browser lives only for this call, so filter and list mode start anew each time; list may be
// null.
int runBookmarkBrowser(FvBookmarkList* list) {
    BookmarkBrowser browser(list);
    return browser.run();
}

}  // namespace shell
