// The bookmark and list editors over the library's exports, the entry field and the prompt
// calls. Every refusal of the library is spoken; nothing is stored here.

#include "shell/reading/bookmark_edits.h"

#include <algorithm>
#include <cstring>

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/char_classes.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/sound_cues.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/bookmark_clip.h"
#include "shell/reading/bookmark_speech.h"
#include "shell/reading/bookmark_texts.h"
#include "shell/reading/text_line_reviewer.h"

namespace shell {

namespace {

constexpr int kAbandonedMessage = 269;
constexpr int kRemovedMessage = 171;
constexpr int kHighlightRemovedMessage = 300;
constexpr int kNotRemovedMessage = 319;
constexpr int kPartRemovedMessage = 345;
constexpr int kNoteMessage = 289;
constexpr int kLabelSavedMessage = 294;
constexpr int kLabelNotSavedMessage = 330;
constexpr int kNoteNotSavedMessage = 293;
constexpr int kClipNotAttachedMessage = 297;
constexpr int kClipRecordedMessage = 298;
constexpr int kNewListMessage = 364;
constexpr int kListNotCreatedMessage = 365;
constexpr int kRenameListMessage = 372;
constexpr int kListNotRenamedMessage = 373;
constexpr int kRemoveListMessage = 374;
constexpr int kListRemovedMessage = 375;
constexpr int32_t kClipEndMs = 60000;
// Labels, notes and list titles take letters and digits; the select key accepts the text.
constexpr int kBookmarkTextClass = kAcceptDigits | kAcceptLetters;

// Export pointers can be null when unbound, so callers test each one before calling it and treat a
// missing one as a refusal or as an absent value.
const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

bool isHighlight(FvBookmark* bookmark) {
    return book().fv_isHighlight && book().fv_isHighlight(bookmark) != 0;
}

// Copies at most N - 1 units over a zeroed buffer, so the result is always terminated: a 150-unit
// label in the 100-unit buffer keeps its first 99 units. Null leaves the buffer empty.
template <std::size_t N>
void fillBuffer(std::array<char16_t, N>& buffer, const char16_t* text) {
    buffer.fill(0);
    if (text == nullptr)
        return;
    const std::size_t length = std::min(std::char_traits<char16_t>::length(text), N - 1);
    std::copy(text, text + length, buffer.begin());
}

int32_t listsCount() {
    return book().fv_getBookmarkListsCount ? book().fv_getBookmarkListsCount() : 0;
}

// Message, then the list's number, 232 and the count of lists.
void sayListQuestion(int message, FvBookmarkList* list) {
    SpeechBuffer buffer;
    appendBookMessage(buffer, message);
    appendNumber(buffer, book().fv_getBookmarkListNum ? book().fv_getBookmarkListNum(list) : 0);
    appendBookMessage(buffer, kOfMessage);
    appendNumber(buffer, listsCount());
    speakNow(buffer.text.data());
}

// The message and a text after it, as one utterance.
void sayWithText(int message, const char16_t* text) {
    SpeechBuffer buffer;
    appendBookMessage(buffer, message);
    appendToSpeechBuffer(buffer, text);
    speakNow(buffer.text.data());
}

// The list title buffer edited: true with a non-empty title, else 269.
bool editListTitle() {
    auto& title = bookmarkTexts().listTitle;
    // Leaving the reviewer gives -1 and an emptied title gives 0; both count as abandoning, so an
    // empty title never reaches the library.
    if (editBookmarkText(title.data(), kBookmarkListTitleUnits) <= 0 || title[0] == 0) {
        speakCachedMessage(kAbandonedMessage);
        return false;
    }
    return true;
}

// One row of the table in removeBookmarkParts: the mask bit, the question's message, the test that
// the bookmark has the part, and the library export that removes it, which may be null.
struct RemovablePart {
    int part;
    int question;
    int32_t (*has)(FvBookmark*);
    int32_t (*remove)(FvBookmark*);
};

}  // namespace

bool confirmAction() {
    const int key = getKey(kKeyWaitMs);
    // Stopped once getKey returns, so an answer given early cuts the rest of the question short.
    stopSpeaking(shellState().speech.systemStream);
    if (isEntryKey(key, KeySlot::kmYes) || isEntryKey(key, KeySlot::kmConfirm))
        return true;
    speakCachedMessage(kAbandonedMessage);
    return false;
}

int editBookmarkText(char16_t* buffer, int capacity) {
    // Leaving stays distinct from accepting an empty text, which gives 0. Callers that treat both
    // alike test for <= 0.
    if (reviewTextLine(buffer, capacity, kBookmarkTextClass) < 0)
        return -1;
    return static_cast<int>(std::char_traits<char16_t>::length(buffer));
}

void editBookmarkLabel(FvBookmark* bookmark) {
    auto& label = bookmarkTexts().label;
    // The present label is loaded first, so the user edits it rather than starting anew. The
    // library is only written after the text is accepted, so leaving keeps the stored label.
    fillBuffer(label, book().fv_getBookmarkLabel ? book().fv_getBookmarkLabel(bookmark) : nullptr);
    // Taken before editing, because it picks the question: a highlight gives 329 with a label and
    // 327 without, a plain bookmark 328 and 326.
    const bool has = label[0] != 0;
    SpeechBuffer buffer;
    appendBookMessage(buffer, isHighlight(bookmark) ? (has ? 329 : 327) : (has ? 328 : 326));
    appendBookmarkNumber(buffer, bookmark);
    speakNow(buffer.text.data());
    // Clearing the text and accepting it says 269 and keeps the stored label. Taking a label away
    // goes through removeBookmarkParts.
    if (editBookmarkText(label.data(), kBookmarkLabelUnits) <= 0 || label[0] == 0) {
        speakCachedMessage(kAbandonedMessage);
        return;
    }
    if (!book().fv_setBookmarkLabel || book().fv_setBookmarkLabel(bookmark, label.data()) == 0) {
        speakCachedMessage(kLabelNotSavedMessage);
        return;
    }
    sayWithText(kLabelSavedMessage, label.data());
}

void editBookmarkNote(FvBookmark* bookmark, int sayWhich) {
    auto& note = bookmarkTexts().note;
    fillBuffer(note, book().fv_getBookmarkNote ? book().fv_getBookmarkNote(bookmark) : nullptr);
    const bool has = note[0] != 0;
    SpeechBuffer buffer;
    appendBookMessage(buffer, isHighlight(bookmark) ? (has ? 323 : 292) : (has ? 322 : 291));
    // editBookmarkAll passes 0, as its label question has just given the bookmark's number.
    if (sayWhich)
        appendBookmarkName(buffer, bookmark);
    speakNow(buffer.text.data());
    if (editBookmarkText(note.data(), kBookmarkNoteUnits) <= 0 || note[0] == 0) {
        speakCachedMessage(kAbandonedMessage);
        return;
    }
    if (!book().fv_setBookmarkNote || book().fv_setBookmarkNote(bookmark, note.data()) == 0) {
        speakCachedMessage(kNoteNotSavedMessage);
        return;
    }
    sayWithText(kNoteMessage, note.data());
}

void recordBookmarkClip(FvBookmark* bookmark, int fromBrowser) {
    const bool hasClip = book().fv_getBookmarkClipSrc && book().fv_getBookmarkClipSrc(bookmark) &&
                         book().fv_getBookmarkClipSrc(bookmark)[0] != 0;
    // A browser request for a bookmark without a clip starts recording with no confirmation. An
    // existing clip, or a call from editBookmarkAll, needs a yes first.
    const bool ask = !fromBrowser || hasClip;
    const bool highlight = isHighlight(bookmark);
    SpeechBuffer buffer;
    // For a highlight without a clip, editBookmarkAll leads to question 334, while the browser
    // leads to 296, which is followed by recording at once.
    appendBookMessage(buffer, hasClip ? (highlight ? 325 : 324)
                              : ask   ? (highlight ? 334 : 333)
                                      : (highlight ? 296 : 295));
    if (fromBrowser)
        appendBookmarkName(buffer, bookmark);
    speakNow(buffer.text.data());
    if (ask && !confirmAction())
        return;
    // Recording starts only after the prompt has ended or a key has cut the wait.
    waitSpeechOrKey();
    const char16_t* folder =
        book().fv_getRecordingsDirectoryPath ? book().fv_getRecordingsDirectoryPath() : nullptr;
    if (folder == nullptr) {
        speakCachedMessage(kAbandonedMessage);
        return;
    }
    // An own copy of the path, since it is used again for playback after the recording and further
    // library calls.
    const std::u16string folderText = folder;
    const std::u16string name = clipFileName(bookmark);
    if (!recordClipFile(folderText, name)) {
        speakCachedMessage(kAbandonedMessage);
        return;
    }
    // Only the file name is handed over, with the range 0 to 60000 ms; the folder is joined again
    // whenever the clip is played.
    if (!book().fv_setBookmarkClip ||
        book().fv_setBookmarkClip(bookmark, name.c_str(), 0, kClipEndMs) == 0) {
        speakCachedMessage(kClipNotAttachedMessage);
        return;
    }
    if (book().fv_pause)
        book().fv_pause();
    speakCachedMessage(kClipRecordedMessage);
    waitSpeechOrKey();
    // A waiting key skips the playback and the closing sound and is left for the caller. The
    // second test below catches a key pressed during playback.
    if (!hasPendingKey())
        playClipFile(joinClipPath(folderText, name));
    if (!hasPendingKey())
        playBookmarkSound();
}

void editBookmarkAll(FvBookmark* bookmark) {
    // Each step stands alone: leaving the label with 269 still goes on to the note and then to the
    // clip, since none of them reports back.
    editBookmarkLabel(bookmark);
    editBookmarkNote(bookmark, 0);
    recordBookmarkClip(bookmark, 0);
}

int removeBookmarkWithConfirm(FvBookmark* bookmark) {
    // Read before the removal, because the handle must not be asked once the bookmark is gone, yet
    // the result message still depends on it.
    const bool highlight = isHighlight(bookmark);
    SpeechBuffer buffer;
    appendBookMessage(buffer, highlight ? 315 : 314);
    appendBookmarkName(buffer, bookmark);
    speakNow(buffer.text.data());
    if (!confirmAction())
        return 0;
    // A refusal, an unbound export and a no all give 0, so the caller can keep its place on the
    // bookmark.
    if (!book().fv_removeBookmark || book().fv_removeBookmark(bookmark) == 0) {
        speakCachedMessage(kNotRemovedMessage);
        return 0;
    }
    speakCachedMessage(highlight ? kHighlightRemovedMessage : kRemovedMessage);
    return 1;
}

void removeBookmarkParts(FvBookmark* bookmark, int parts) {
    // Comes before the null test on purpose: for null this call speaks 280, and the function then
    // leaves without another message.
    speakBookmark(bookmark, kPartLabel | kPartNumber, 0, 1);
    if (bookmark == nullptr)
        return;
    const BookPlayerTable& b = book();
    // The tests capture nothing, so they convert to the plain function pointers the table holds;
    // that is why they call book() instead of using b.
    const auto hasLabel = [](FvBookmark* m) -> int32_t {
        const char16_t* t = book().fv_getBookmarkLabel ? book().fv_getBookmarkLabel(m) : nullptr;
        return t && t[0];
    };
    const auto hasNote = [](FvBookmark* m) -> int32_t {
        const char16_t* t = book().fv_getBookmarkNote ? book().fv_getBookmarkNote(m) : nullptr;
        return t && t[0];
    };
    const auto hasClip = [](FvBookmark* m) -> int32_t {
        const char16_t* t =
            book().fv_getBookmarkClipSrc ? book().fv_getBookmarkClipSrc(m) : nullptr;
        return t && t[0];
    };
    const auto hasHighlight = [](FvBookmark* m) -> int32_t { return isHighlight(m); };
    // Built on each call, as the removal exports are known only at run time. The row order is the
    // order of the questions.
    const RemovablePart removable[] = {
        {kPartLabel, 341, hasLabel, b.fv_removeBookmarkLabel},
        {kPartNote, 342, hasNote, b.fv_removeBookmarkNote},
        {kPartClip, 343, hasClip, b.fv_removeBookmarkClip},
        {kPartHighlight, 344, hasHighlight, b.fv_removeBookmarkHiliteEnd},
    };
    for (const RemovablePart& part : removable) {
        // Bits without a row, such as kPartNumber, are ignored. With parts 5 (label and clip) on a
        // bookmark that has only a label, just question 341 is asked.
        if (!(parts & part.part) || !part.has(bookmark))
            continue;
        speakCachedMessage(part.question);
        // A no skips this part alone; the next one is still asked about.
        if (!confirmAction())
            continue;
        const bool removed = part.remove && part.remove(bookmark) != 0;
        speakCachedMessage(removed ? kPartRemovedMessage : kNotRemovedMessage);
    }
}

int addBookmarkList() {
    speakCachedMessage(kNewListMessage);
    // Cleared so that the title of an earlier edit is not offered. After success the new title
    // stays here for the caller to announce.
    bookmarkTexts().listTitle.fill(0);
    if (!editListTitle())
        return 0;
    if (!book().fv_addNewBookmarkList ||
        book().fv_addNewBookmarkList(bookmarkTexts().listTitle.data()) == nullptr) {
        speakCachedMessage(kListNotCreatedMessage);
        return 0;
    }
    return 1;
}

void renameBookmarkList(FvBookmarkList* list) {
    auto& title = bookmarkTexts().listTitle;
    fillBuffer(title,
               book().fv_getBookmarkListTitle ? book().fv_getBookmarkListTitle(list) : nullptr);
    sayListQuestion(kRenameListMessage, list);
    if (!editListTitle())
        return;
    // Only a refusal is spoken; success returns silently.
    if (!book().fv_setBookmarkListTitle || book().fv_setBookmarkListTitle(list, title.data()) == 0)
        speakCachedMessage(kListNotRenamedMessage);
}

int removeBookmarkListWithConfirm(FvBookmarkList* list) {
    sayListQuestion(kRemoveListMessage, list);
    if (!confirmAction())
        return 0;
    if (!book().fv_removeBookmarkList || book().fv_removeBookmarkList(list) == 0) {
        speakCachedMessage(kNotRemovedMessage);
        return 0;
    }
    // Without this the list browser would start next time from the handle of a removed list. The
    // pointers are only compared here, never followed.
    if (bookmarkTexts().lastBookmarkList == list)
        bookmarkTexts().lastBookmarkList = nullptr;
    speakCachedMessage(kListRemovedMessage);
    return 1;
}

BookmarkTexts& bookmarkTexts() {
    // One instance made on the first call and kept until the program ends, so references to its
    // buffers stay valid between calls.
    static BookmarkTexts texts;
    return texts;
}

}  // namespace shell
