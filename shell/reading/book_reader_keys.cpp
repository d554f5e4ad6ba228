// The reader's key table in the order of testing: each row's keys (key-map slots or fixed
// codes) and what it does. The first row that matches runs.

#include <array>
#include <vector>

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/core/voice_settings.h"
#include "shell/reading/book_keys.h"
#include "shell/reading/book_menu.h"
#include "shell/reading/book_reader.h"
#include "shell/reading/book_reader_answers.h"
#include "shell/reading/bookmark_browser.h"
#include "shell/reading/bookmark_edits.h"
#include "shell/reading/bookmark_speech.h"
#include "shell/reading/bookmark_texts.h"
#include "shell/reading/text_line_reviewer.h"

namespace shell {

namespace {

// Turns a reader key into its action by walking a fixed list of rows, each pairing key slots or
// raw codes with a function. Simple moves call the bound library function directly, while actions
// that speak, ask or open a browser pause the book through PausedBook first. The shared BookState
// steers several rows: a reached bookmark changes what confirm, previous and next do, and document
// mode turns level moves into character searches. Searches and browsers save the position
// beforehand so that a cancelled one can return to it. An action may rewrite the key, which the
// caller reads afterwards.
constexpr int kBookmarkSetMessage = 170;
constexpr int kNoSearchMessage = 398;
constexpr int kNoNearBookmarkMessage = 299;
constexpr int kNoBookmarksMessage = 312;
constexpr int kBackToReadingMessage = 210;
constexpr int kLabelMessage = 285;
constexpr int kCancelledMessage = 269;
constexpr int kNoHighlightEndMessage = 287;
constexpr int kListMadeMessage = 366;
constexpr int kClosedMessage = 265;
constexpr int kAnyCharacterClass = 3;
constexpr int32_t kAnyBookmark = 17;
// Left out of the mask when stepping between bookmarks; see bookmarkFilter.
constexpr int32_t kHighlightPart = 0x08;
// Flag given to the library's bookmark moves when leaving a reached bookmark with previous or
// next.
constexpr int32_t kPastHighlight = 0x40;
// In document mode this character is searched for in place of a heading move.
constexpr char16_t kSectionMark = 0x7000;

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

// An unbound library function makes the key do nothing, yet its row still counts as matched, so
// the key is not offered elsewhere.
template <typename F>
void run(F* f) {
    if (f)
        f();
}

// An unbound function answers 0, which the callers read as "no", "none" or "off".
int32_t call(int32_t (*f)()) {
    return f ? f() : 0;
}

bool audioMode() {
    return call(book().fv_isAudioPlayingMode) != 0;
}

bool progressing() {
    return call(book().fv_isProgressing) != 0;
}

BookState& bookState() {
    return shellState().book;
}

// The saved position is what fv_moveToPrevPosition returns to, so this must run before anything
// that moves the book away.
void saveCurrentPosition() {
    run(book().fv_saveCurrentPosition);
}

// Goes back to where the user was when a cancelled search or browser had replayed a passage.
void backAfterReplay() {
    // Meaningful only if the caller cleared highlightPlaying and saved the position before
    // starting: a nonzero value then means a passage was replayed in between.
    if (bookState().highlightPlaying != 0)
        run(book().fv_moveToPrevPosition);
}

// Main thread only: the one-character text of the document marks and character searches.
std::array<char16_t, 2> g_markText{};

void findMark(char16_t c, bool forward) {
    // Kept outside the function, so the pointer handed to the library stays valid after the
    // return; the next search overwrites the text. The second unit ends the string.
    g_markText = {c, 0};
    auto find = forward ? book().fv_findTextInForward : book().fv_findTextInBackward;
    if (find)
        find(g_markText.data(), 0);
}

// The bookmark the reader's position is nearest; null (299 said) when none.
FvBookmark* nearestBookmark() {
    FvBookmark* bookmark =
        book().fv_getPNearestBookmark ? book().fv_getPNearestBookmark() : nullptr;
    // The user is told here, so callers just stop on null.
    if (!bookmark)
        speakCachedMessage(kNoNearBookmarkMessage);
    return bookmark;
}

// The pause lasts for the whole action, including any editing or confirmation it asks for. The
// action is a plain function pointer, so a lambda passed here cannot capture.
void withNearestBookmark(void (*action)(FvBookmark*)) {
    PausedBook paused;
    if (FvBookmark* bookmark = nearestBookmark())
        action(bookmark);
}

void replayReachedBookmark() {
    BookState& state = bookState();
    // Held for the whole loop, so each round replays the same bookmark even if the state changes
    // meanwhile.
    FvBookmark* reached = state.bookmarkReached;
    while (!hasPendingKey()) {
        state.highlightBookmark = reached;
        // Cleared before the move starts the passage; clearing it afterwards could wipe out the
        // end of a very short one and leave the wait hanging until a key.
        state.highlightEnded = 0;
        if (book().fv_moveToBookmark)
            book().fv_moveToBookmark(reached, 0);
        // Returns when the passage has ended, which starts another round, or when a key arrives,
        // which ends the loop.
        waitFlagOrKey(state.highlightEnded);
    }
    // The next key is taken and goes past the highlight. Any other key stays pending, so the
    // reader handles it in the usual way.
    if (isEntryKey(static_cast<uint16_t>(shellState().prompts.pendingKey), KeySlot::kmNext)) {
        takePendingKey();
        if (book().fv_moveToHiliteEnd)
            book().fv_moveToHiliteEnd(reached, kPastHighlight);
    }
}

void find(bool again) {
    PausedBook paused;
    // Character search needs text, so audio mode refuses it, and a repeat is refused until there
    // is an earlier search character.
    if (audioMode() || (again && lastSearchChar() == 0)) {
        speakCachedMessage(kNoSearchMessage);
        return;
    }
    // Reset and save come before the search, because backAfterReplay relies on both.
    bookState().highlightPlaying = 0;
    saveCurrentPosition();
    // The argument is 1 for a new search and 0 for a repeat. A result of 0 means the search led
    // nowhere, so the user is taken back if a passage was replayed.
    if (findTextInBook(again ? 0 : 1) == 0)
        backAfterReplay();
}

void speakNearestBookmark() {
    PausedBook paused;
    FvBookmark* bookmark = nearestBookmark();
    if (!bookmark)
        return;
    // Saved before the bookmark is spoken, so that the move back below has this place to return
    // to.
    saveCurrentPosition();
    speakBookmark(bookmark, kAllParts, 0, 1);
    // A key already waiting means the user has moved on, so the cue is skipped.
    if (!hasPendingKey())
        playHighlightSound();
    // Goes back to the saved place, steps one character on, and lets that finish or be cut short
    // by a key before pausing.
    run(book().fv_moveToPrevPosition);
    run(book().fv_moveToNextCharacter);
    waitSpeechOrKey();
    run(book().fv_pause);
    // The book is meant to stay paused after this answer, so the guard must not restart it.
    paused.noResume();
}

void newBookmark() {
    PausedBook paused;
    // A null label makes a bookmark without one.
    if (book().fv_setNewBookmark)
        book().fv_setNewBookmark(nullptr);
    // A short sound is enough while the book is progressing; otherwise the confirmation is spoken.
    if (progressing())
        playBookmarkSound();
    else
        speakCachedMessage(kBookmarkSetMessage);
}

void newLabelledBookmark() {
    PausedBook paused;
    speakCachedMessage(kLabelMessage);
    auto& label = bookmarkTexts().label;
    // The label buffer is shared with the other bookmark code, so text left from an earlier entry
    // is wiped before the user types.
    label.fill(0);
    // A negative result is a cancel and sets nothing, while an empty line is accepted and makes a
    // bookmark without a label.
    if (reviewTextLine(label.data(), kBookmarkLabelUnits, kAnyCharacterClass) < 0) {
        speakCachedMessage(kCancelledMessage);
        return;
    }
    // An empty label goes as null, the same form newBookmark uses.
    if (book().fv_setNewBookmark)
        book().fv_setNewBookmark(label[0] != 0 ? label.data() : nullptr);
    clearSpeechBuffer();
    appendMessage(kBookmarkSetMessage);
    if (label[0] != 0)
        appendToSpeechBuffer(label.data());
    speakSpeechBuffer();
}

void setHighlightEnd() {
    PausedBook paused;
    // Zero, which an unbound function also gives, means that no highlight end was set, and the
    // user is told so.
    if (call(book().fv_setHiliteEndOfPNearestBookmark) != 0) {
        if (progressing())
            playHighlightSound();
    } else {
        speakCachedMessage(kNoHighlightEndMessage);
    }
}

void newBookmarkList() {
    PausedBook paused;
    // On failure nothing is said here; the title is read from the shared texts after the list has
    // been made.
    if (addBookmarkList()) {
        clearSpeechBuffer();
        appendMessage(kListMadeMessage);
        appendToSpeechBuffer(bookmarkTexts().listTitle.data());
        speakSpeechBuffer();
    }
}

void browse(bool lists) {
    PausedBook paused;
    // Only the bookmark browser needs bookmarks to exist; the list browser opens without this
    // check.
    if (!lists && call(book().fv_getBookmarksCount) <= 0) {
        speakCachedMessage(kNoBookmarksMessage);
        return;
    }
    // Prepares for backAfterReplay, as in find: flag cleared, position saved.
    bookState().highlightPlaying = 0;
    saveCurrentPosition();
    // A nonzero result leaves the book as the browser left it, without a resume. Zero means the
    // user came back, so the message is said and any replay is undone.
    if ((lists ? runBookmarkListBrowser() : runBookmarkBrowser(nullptr)) != 0) {
        paused.noResume();
        return;
    }
    speakCachedMessage(kBackToReadingMessage);
    backAfterReplay();
}

void speakTitle() {
    PausedBook paused;
    const char16_t* title = book().fv_getTextTitle ? book().fv_getTextTitle() : nullptr;
    if (title)
        speakNow(title);
}

// Uses no PausedBook, since there is no book left to resume once it is closed.
void closeBook(int& key) {
    ShellState& state = shellState();
    // Comes before resetBookState because the path it passes is part of the book state.
    if (book().fv_closeDTBook)
        book().fv_closeDTBook(0, state.book.openedBookPath.data());
    speakCachedMessage(kClosedMessage);
    resetBookState();
    // The caller sees the back key in place of the close key and so leaves the reader.
    key = state.keyMap.slot(KeySlot::kmBack);
}

void changePlayingMode() {
    PausedBook paused;
    // Read before the mode changes, so that the move at the end can continue from the same time in
    // the new mode.
    const int32_t time = call(book().fv_getCurrentTime);
    speakCachedMessage(call(book().fv_changePlayingMode) != 0 ? 266 : 267);
    // Lets the mode's name be heard, or cut short by a key, before the move.
    waitSpeechOrKey();
    if (book().fv_moveToNewTimePosition)
        book().fv_moveToNewTimePosition(time);
}

// The change function both flips the setting and returns its new state, so it is called exactly
// once, within the choice of message.
void toggleAnnouncement(int32_t (*change)(), int onMessage, int offMessage) {
    PausedBook paused;
    speakCachedMessage(call(change) != 0 ? onMessage : offMessage);
}

// Clears bit 0x08 and keeps the rest of the announced kinds: a mask of 0x0D filters by 0x05.
int32_t bookmarkFilter() {
    return bookState().bookmarkAnnounceMask & ~kHighlightPart;
}

// One row: up to two slots and two fixed codes, and its action on the key.
struct Row {
    // Unused places hold kNone here and 0 in codes, and matches skips both.
    std::array<KeySlot, 2> slots;
    std::array<uint16_t, 2> codes;
    void (*action)(int& key);
};

// Since this is a real slot value, a row for kmMenu could never match through this table.
constexpr KeySlot kNone = KeySlot::kmMenu;  // never compared: a row lists its slots first

Row slots(KeySlot a, void (*action)(int&)) {
    return {{a, kNone}, {0, 0}, action};
}
Row slots(KeySlot a, KeySlot b, void (*action)(int&)) {
    return {{a, b}, {0, 0}, action};
}
// Rows for keys that have fixed codes and so do not follow the user's key map; a second code of 0
// means there is none.
Row codes(uint16_t a, uint16_t b, void (*action)(int&)) {
    return {{kNone, kNone}, {a, b}, action};
}
Row slotOrCode(KeySlot a, uint16_t code, void (*action)(int&)) {
    return {{a, kNone}, {code, 0}, action};
}

bool matches(const Row& row, int key) {
    // The test against kNone matters: without it the menu key would match the first row with an
    // unused slot.
    for (KeySlot slot : row.slots)
        if (slot != kNone && isEntryKey(key, slot))
            return true;
    // Codes are compared on the low 16 bits of the key, and the 0 test keeps an empty place from
    // matching key 0.
    for (uint16_t code : row.codes)
        if (code != 0 && static_cast<uint16_t>(key) == code)
            return true;
    return false;
}

using K = KeySlot;

// Built on the first key and kept. The actions capture nothing and look up the shell state when
// they run, so a library bound later is still used. Where two rows accept one key, the earlier
// wins, so moving a row can change what a key does.
const std::vector<Row>& table() {
    static const std::vector<Row> rows = {
        slots(K::kmNextReadingVoice, [](int&) { nextReadingVoice(); }),
        slots(K::kmPauseResume, [](int&) { run(book().fv_pauseResume); }),
        // The sleep key only ends the reader (the loop sees it): it never starts a paused book.
        slots(K::kmSleep, [](int&) {}),
        slots(K::kmConfirm,
              [](int&) {
                  // At a reached bookmark confirm replays its passage; elsewhere it toggles pause.
                  if (bookState().bookmarkReached == nullptr)
                      run(book().fv_pauseResume);
                  else
                      replayReachedBookmark();
              }),
        slots(K::kmPrevious, K::kmReaderPrevious,
              [](int&) {
                  // At a reached bookmark previous goes back to that bookmark instead of one
                  // character back.
                  if (FvBookmark* reached = bookState().bookmarkReached) {
                      if (book().fv_moveToBookmark)
                          book().fv_moveToBookmark(reached, kPastHighlight);
                  } else {
                      run(book().fv_moveToPrevCharacter);
                  }
              }),
        slots(K::kmNext, K::kmReaderNext,
              [](int&) {
                  // At a reached bookmark next carries on with the book instead of stepping one
                  // character.
                  if (bookState().bookmarkReached != nullptr)
                      run(book().fv_resume);
                  else
                      run(book().fv_moveToNextCharacter);
              }),
        slots(K::kmReaderPreviousWord, K::kmPreviousWord,
              [](int&) { run(book().fv_moveToPrevWord); }),
        slots(K::kmReaderNextWord, K::kmNextWord, [](int&) { run(book().fv_moveToNextWord); }),
        slots(K::kmReaderPreviousSentence, K::kmPreviousSentence,
              [](int&) { run(book().fv_moveToPrevSentence); }),
        slots(K::kmReaderNextSentence, K::kmNextSentence,
              [](int&) { run(book().fv_moveToNextSentence); }),
        slots(K::kmPreviousFiveSentences, [](int&) { run(book().fv_moveToPrevFivthSentence); }),
        slots(K::kmNextFiveSentences, [](int&) { run(book().fv_moveToNextFivthSentence); }),
        slots(K::kmPreviousParagraph, [](int&) { run(book().fv_moveToPrevParagraph); }),
        slots(K::kmNextParagraph, [](int&) { run(book().fv_moveToNextParagraph); }),
        slots(K::kmPreviousFiveParagraphs, [](int&) { run(book().fv_moveToPrevFivthParagraph); }),
        slots(K::kmNextFiveParagraphs, [](int&) { run(book().fv_moveToNextFivthParagraph); }),
        slots(K::kmReaderPreviousPage, K::kmPreviousPage,
              [](int&) { run(book().fv_moveToPrevPage); }),
        slots(K::kmReaderNextPage, K::kmNextPage, [](int&) { run(book().fv_moveToNextPage); }),
        slots(K::kmGoToPage, [](int&) { goToPage(); }),
        slots(K::kmReaderBegin, K::kmFirst, [](int&) { run(book().fv_moveToBeginOfBook); }),
        slots(K::kmReaderEnd, K::kmLast, [](int&) { run(book().fv_moveToEndOfBook); }),
        slots(K::kmHeadingLevelDown, [](int&) { changeHeadingLevel(false); }),
        slots(K::kmHeadingLevelUp, [](int&) { changeHeadingLevel(true); }),
        slots(K::kmPreviousHeadingAtLevel,
              [](int&) {
                  // Document mode searches backward for the section mark; other books move by
                  // heading at the level the user has chosen.
                  if (bookState().documentMode != 0)
                      findMark(kSectionMark, false);
                  else if (book().fv_moveToPrevHeadingLevel)
                      book().fv_moveToPrevHeadingLevel(call(book().fv_getUserHLevelValue));
              }),
        slots(K::kmNextHeadingAtLevel,
              [](int&) {
                  if (bookState().documentMode != 0)
                      findMark(kSectionMark, true);
                  else if (book().fv_moveToNextHeadingLevel)
                      book().fv_moveToNextHeadingLevel(call(book().fv_getUserHLevelValue));
              }),
        slots(K::kmCurrentHeading,
              [](int&) {
                  if (bookState().documentMode == 0) {
                      run(book().fv_moveToCurrentHeading);
                      return;
                  }
                  // The character ahead is read and then stepped over, so the forward search looks
                  // for its next occurrence instead of finding the same one again.
                  const char16_t c = book().fv_get_next_char ? book().fv_get_next_char() : 0;
                  run(book().fv_moveToNextCharacter);
                  findMark(c, true);
                  bookState().resumeAfterCharSearch = 1;
              }),
        slots(K::kmPreviousHeading, [](int&) { run(book().fv_moveToPrevHeading); }),
        slots(K::kmNextHeading, [](int&) { run(book().fv_moveToNextHeading); }),
        slots(K::kmFirstHeading, [](int&) { run(book().fv_moveToFirstHeading); }),
        slots(K::kmLastHeading, [](int&) { run(book().fv_moveToLastHeading); }),
        slots(K::kmGoToHeading, [](int&) { goToHeading(); }),
        slots(K::kmHeadingInfo, [](int&) { speakHeadingInfo(); }),
        slots(K::kmRewindStepDown, [](int&) { changeRewindStep(false); }),
        slots(K::kmRewindStepUp, [](int&) { changeRewindStep(true); }),
        slots(K::kmRewindBackward, [](int&) { run(book().fv_rewindBackward); }),
        slots(K::kmRewindForward, [](int&) { run(book().fv_rewindForward); }),
        codes(0x5000, 0, [](int&) { nextNavigationElement(); }),
        codes(0x809E, 0, [](int&) { nextNavigationMode(); }),
        codes(0x4000, 0, [](int&) { run(book().fv_moveToPrevNavigationItem); }),
        codes(0x1000, 0, [](int&) { run(book().fv_moveToNextNavigationItem); }),
        slots(K::kmGoToTime, [](int&) { goToTime(); }),
        slots(K::kmGoToPercent, [](int&) { goToPercent(); }),
        slots(K::kmTimeInfo, [](int&) { speakTimeInfo(); }),
        slots(K::kmStructureInfo, [](int&) { speakStructureInfo(); }),
        slots(K::kmMarkPosition,
              [](int&) {
                  // Gives the cue and saves the place that the return key below goes back to.
                  playBookmarkSound();
                  saveCurrentPosition();
              }),
        slots(K::kmReturnToMarkedPosition,
              [](int&) {
                  // Resumes first and then moves, so a paused book is running again when it
                  // reaches the marked place.
                  run(book().fv_resume);
                  run(book().fv_moveToPrevPosition);
              }),
        slots(K::kmFind, [](int&) { find(false); }),
        slots(K::kmFindAgain, [](int&) { find(true); }),
        slots(K::kmPreviousBookmarkAny,
              [](int&) {
                  if (book().fv_moveToPrevBookmark)
                      book().fv_moveToPrevBookmark(kAnyBookmark, nullptr);
              }),
        slots(K::kmNextBookmarkAny,
              [](int&) {
                  if (book().fv_moveToNextBookmark)
                      book().fv_moveToNextBookmark(kAnyBookmark, nullptr);
              }),
        slots(K::kmPreviousBookmark,
              [](int&) {
                  // Steps between the kinds of bookmark being announced, apart from the highlight
                  // part.
                  if (book().fv_moveToPrevBookmark)
                      book().fv_moveToPrevBookmark(bookmarkFilter(), nullptr);
              }),
        slots(K::kmNextBookmark,
              [](int&) {
                  if (book().fv_moveToNextBookmark)
                      book().fv_moveToNextBookmark(bookmarkFilter(), nullptr);
              }),
        slots(K::kmGoToBookmark, [](int&) { goToBookmark(); }),
        slots(K::kmNearestBookmarkInfo, [](int&) { speakNearestBookmark(); }),
        slots(K::kmNewBookmark, [](int&) { newBookmark(); }),
        slots(K::kmNewLabelledBookmark, [](int&) { newLabelledBookmark(); }),
        slots(K::kmSetHighlightEnd, [](int&) { setHighlightEnd(); }),
        slots(K::kmBookmarkNote,
              [](int&) { withNearestBookmark([](FvBookmark* b) { editBookmarkNote(b, 1); }); }),
        slots(K::kmBookmarkClip,
              [](int&) { withNearestBookmark([](FvBookmark* b) { recordBookmarkClip(b, 1); }); }),
        slots(K::kmEditBookmark, [](int&) { withNearestBookmark(editBookmarkAll); }),
        slots(
            K::kmDeleteBookmark,
            [](int&) { withNearestBookmark([](FvBookmark* b) { removeBookmarkWithConfirm(b); }); }),
        slots(K::kmBackspace,
              [](int&) {
                  withNearestBookmark([](FvBookmark* b) {
                      // Takes the announce mask whole, highlight bit included, unlike the filter
                      // used for moving.
                      removeBookmarkParts(b, bookState().bookmarkAnnounceMask);
                  });
              }),
        slots(K::kmNewBookmarkList, [](int&) { newBookmarkList(); }),
        slots(K::kmBrowseBookmarks, [](int&) { browse(false); }),
        slots(K::kmBrowseBookmarkLists, [](int&) { browse(true); }),
        slots(K::kmBookTitle, [](int&) { speakTitle(); }),
        slots(K::kmCloseBook, closeBook),
        slots(K::kmChangePlayingMode, [](int&) { changePlayingMode(); }),
        slots(K::kmBookmarksAnnouncement,
              [](int&) { toggleAnnouncement(book().fv_changeBookmarksAnnouncement, 281, 282); }),
        slots(K::kmSpeedDown, [](int&) { changeReadingSpeed(false); }),
        slots(K::kmSpeedUp, [](int&) { changeReadingSpeed(true); }),
        slots(K::kmPitchDown, [](int&) { changeReadingPitch(false); }),
        slots(K::kmPitchUp, [](int&) { changeReadingPitch(true); }),
        slots(K::kmToneUpperUp, [](int&) { changeCodecTone(ToneKey::UpperUp); }),
        slots(K::kmToneUpperDown, [](int&) { changeCodecTone(ToneKey::UpperDown); }),
        slots(K::kmToneLowerUp, [](int&) { changeCodecTone(ToneKey::LowerUp); }),
        slots(K::kmToneLowerDown, [](int&) { changeCodecTone(ToneKey::LowerDown); }),
        slots(K::kmToneSwitch, [](int&) { changeCodecTone(ToneKey::Switch); }),
        slots(K::kmPunctuationLevel, [](int&) { cyclePunctuationLevel(); }),
        slots(K::kmCapitalsAnnouncement,
              [](int&) { toggleAnnouncement(book().fv_changeCapitalsAnnouncement, 22, 23); }),
        slots(K::kmHelp, [](int&) { showBookReaderHelp(); }),
        codes(0xD000, 0x8082,
              [](int& key) {
                  PausedBook paused;
                  // The walk has already stopped at this row, so the kmBack row below does not run
                  // and its lasting pause is not applied; the guard resumes the book as this
                  // action ends.
                  key = shellState().keyMap.slot(KeySlot::kmBack);
              }),
        slots(K::kmBack, [](int&) { pauseBookForSpeech(); }),
        slotOrCode(K::kmVolumeUp, 0x9000,
                   [](int&) {
                       // A recording has no reading voice to adjust, so audio mode changes the
                       // master volume and text mode the book's own.
                       if (audioMode())
                           increaseMasterVolume();
                       else
                           increaseBookVolume();
                   }),
        slotOrCode(K::kmVolumeDown, 0xC000,
                   [](int&) {
                       if (audioMode())
                           decreaseMasterVolume();
                       else
                           decreaseBookVolume();
                   }),
    };
    return rows;
}

}  // namespace

bool runBookReaderKey(int& key) {
    for (const Row& row : table())
        if (matches(row, key)) {
            // Returns straight after the action, so a key it has rewritten is not tested against
            // the rows that follow.
            row.action(key);
            return true;
        }
    return false;
}

}  // namespace shell
