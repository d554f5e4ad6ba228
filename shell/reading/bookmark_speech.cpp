// Bookmark and list announcements over the library's bookmark exports and BookVoice; the clip
// through the WAV player neighbour, the highlight replay through the library.

#include "shell/reading/bookmark_speech.h"

#include <string>

#include "shell/core/key_reading.h"

#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/bookmark_clip.h"

namespace shell {

namespace {

constexpr int kBookmarkNotFoundMessage = 280;
constexpr int kBookmarkMessage = 283;
constexpr int kHighlightMessage = 284;
constexpr int kHighlightEndMessage = 313;
constexpr int kStartMessage = 288;
constexpr int kNoteMessage = 289;
constexpr int kClipMessage = 290;
constexpr int kInListMessage = 376;
constexpr int kAllPartsMessage = 378;
constexpr int kFilterMessage = 379;
constexpr int kSelectedListMessage = 369;
constexpr int kListMessage = 368;

struct PartName {
    int part;
    int message;
};
// The row order is the spoken order: a mask of 5 gives 379, then 335 and 331.
constexpr PartName kPartNames[] = {
    {kPartLabel, 335},     {kPartNote, 320},   {kPartClip, 331},
    {kPartHighlight, 332}, {kPartNumber, 336}, {kPartTimes, 337},
};

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

bool isHighlight(FvBookmark* bookmark) {
    return book().fv_isHighlight && book().fv_isHighlight(bookmark) != 0;
}

// A text export's answer; null when unbound or when the bookmark has none.
const char16_t* textOf(const char16_t* (*get)(FvBookmark*), FvBookmark* bookmark) {
    const char16_t* text = get ? get(bookmark) : nullptr;
    // An empty text counts as none, so callers need only test the pointer.
    return text && text[0] ? text : nullptr;
}

int32_t numberOf(int32_t (*get)(FvBookmark*), FvBookmark* bookmark) {
    return get ? get(bookmark) : -1;
}

// One composed piece: (the prefix when verbose) and the text.
bool sayPiece(const BookVoice& voice, int prefix, const char16_t* text) {
    SpeechBuffer buffer;
    if (prefix > 0)
        appendBookMessage(buffer, prefix);
    appendToSpeechBuffer(buffer, text);
    voice.say(buffer);
    // Lets callers store the result directly as the sign that something was spoken.
    return true;
}

bool sayTime(const BookVoice& voice, int prefix, int32_t ms) {
    // A negative time means there is none to speak, as with an unbound export; 0 is a real
    // position and is spoken.
    if (ms < 0)
        return false;
    SpeechBuffer buffer;
    if (prefix > 0)
        appendBookMessage(buffer, prefix);
    appendDuration(buffer, ms);
    voice.say(buffer);
    return true;
}

void playClip(const BookVoice& voice, FvBookmark* bookmark, int verbose) {
    const char16_t* clip = textOf(book().fv_getBookmarkClipSrc, bookmark);
    if (clip == nullptr)
        return;
    // The announcement is waited for, so the clip does not start over it.
    if (verbose) {
        voice.sayMessage(kClipMessage);
        voice.waitSpeech();
    }
    // A voice that reads no keys stops after the announcement, and a key already waiting skips the
    // clip.
    if (!voice.readsKeys() || voice.keyPending())
        return;
    const char16_t* folder =
        book().fv_getRecordingsDirectoryPath ? book().fv_getRecordingsDirectoryPath() : nullptr;
    // The bookmark's clip text is joined to the recordings folder to get the path to play.
    if (folder != nullptr)
        playClipFile(joinClipPath(folder, clip));
}

// The passage from the bookmark to its highlight end, played until its end or a key.
void replayHighlight(const BookVoice& voice, FvBookmark* bookmark, int verbose) {
    if (!isHighlight(bookmark))
        return;
    if (verbose) {
        voice.sayMessage(kHighlightMessage);
        voice.waitSpeech();
    }
    if (!voice.readsKeys() || voice.keyPending() || !book().fv_playHighlight)
        return;
    BookState& state = shellState().book;
    // The flag must be cleared before playback starts. Clearing it afterwards could wipe out an
    // end that had already come, and the wait below would then last until a key.
    state.highlightEnded = 0;
    state.highlightPlaying = 1;
    state.highlightBookmark = bookmark;
    book().fv_playHighlight(bookmark);
    waitFlagOrKey(state.highlightEnded);
    // When a key ended the wait the passage may still be running, so it is paused here; if
    // playback has already stopped, nothing is done.
    if (book().fv_isProgressing && book().fv_isProgressing() && book().fv_pause)
        book().fv_pause();
}

}  // namespace

// Bookmark 3 of 12 is spoken as 3, message 232 and 12. An unbound number export gives -1 and an
// unbound count gives 0.
void appendBookmarkNumber(SpeechBuffer& buffer, FvBookmark* bookmark) {
    appendNumber(buffer, numberOf(book().fv_getBookmarkNum, bookmark));
    appendBookMessage(buffer, kOfMessage);
    appendNumber(buffer, book().fv_getBookmarksCount ? book().fv_getBookmarksCount() : 0);
}

void appendBookmarkName(SpeechBuffer& buffer, FvBookmark* bookmark) {
    if (const char16_t* label = textOf(book().fv_getBookmarkLabel, bookmark))
        appendToSpeechBuffer(buffer, label);
    else
        appendBookmarkNumber(buffer, bookmark);
}

int speakBookmark(FvBookmark* bookmark, int parts, int endMark, int verbose) {
    return speakBookmarkWith(BookVoice(BookVoice::Thread::Main), bookmark, parts, endMark, verbose);
}

int speakBookmarkWith(const BookVoice& voice, FvBookmark* bookmark, int parts, int endMark,
                      int verbose) {
    if (bookmark == nullptr) {
        voice.sayMessage(kBookmarkNotFoundMessage);
        return 0;
    }
    // Records whether anything was said, so that the wait further down is made only when there is
    // speech to wait for.
    bool spoke = false;
    if (parts & kPartLabel)
        if (const char16_t* label = textOf(book().fv_getBookmarkLabel, bookmark))
            spoke = sayPiece(voice, 0, label);
    if (parts & kPartNumber) {
        SpeechBuffer buffer;
        // A plain bookmark is named with 283, a highlight with 284 when endMark is 0 and with 313
        // otherwise. Without verbose only the number and the count are spoken.
        if (verbose)
            appendBookMessage(buffer, !isHighlight(bookmark) ? kBookmarkMessage
                                      : endMark == 0         ? kHighlightMessage
                                                             : kHighlightEndMessage);
        appendBookmarkNumber(buffer, bookmark);
        voice.say(buffer);
        spoke = true;
    }
    if (parts & kPartTimes) {
        const int32_t start =
            book().fv_getTimeOfStartMarkPos ? book().fv_getTimeOfStartMarkPos(bookmark) : -1;
        const int32_t end =
            book().fv_getTimeOfEndMarkPos ? book().fv_getTimeOfEndMarkPos(bookmark) : -1;
        // The |= runs both calls and keeps an earlier true. With a start of 5000 and an end of -1,
        // the start is spoken and spoke stays true, although the second call gives false.
        spoke |= sayTime(voice, verbose ? kStartMessage : 0, start);
        spoke |= sayTime(voice, verbose ? kHighlightEndMessage : 0, end);
    }
    if (parts & kPartNote)
        if (const char16_t* note = textOf(book().fv_getBookmarkNote, bookmark))
            spoke = sayPiece(voice, verbose ? kNoteMessage : 0, note);
    // The clip and the replay make sound of their own, so the composed parts have to finish first.
    if (spoke)
        voice.waitSpeech();
    if (parts & kPartClip)
        playClip(voice, bookmark, verbose);
    if (parts & kPartHighlight)
        replayHighlight(voice, bookmark, verbose);
    return 1;
}

void speakBrowserBookmark(FvBookmark* bookmark, int parts, int verbose, int inList) {
    if (bookmark == nullptr) {
        speakCachedMessage(kNoBookmarkMessage);
        return;
    }
    if (inList)
        speakCachedMessage(kInListMessage);
    speakBookmark(bookmark, parts, 0, verbose);
}

void speakBookmarkPartMask(int mask) {
    clearSpeechBuffer();
    // The named parts add up to 63, below kAllParts: a mask of 63 is read out as six names, and
    // only 255 or more gives the short message 378. A mask of 0 gives 379 alone.
    if (mask >= kAllParts) {
        appendMessage(kAllPartsMessage);
    } else {
        appendMessage(kFilterMessage);
        for (const PartName& name : kPartNames)
            if (mask & name.part)
                appendMessage(name.message);
    }
    speakSpeechBuffer();
}

void speakBookmarkList(FvBookmarkList* list) {
    // A list the library no longer knows has no place: as no list.
    const int32_t number =
        list && book().fv_getBookmarkListNum ? book().fv_getBookmarkListNum(list) : 0;
    // A null list and an unbound export also end up as 0, so all of these cases are spoken as 321.
    if (number == 0) {
        speakCachedMessage(kNoBookmarkMessage);
        return;
    }
    // Composed into one buffer so that it is spoken as one utterance: the selected message if it
    // applies, the title, then the place among the lists.
    SpeechBuffer buffer;
    if (book().fv_isSelectedBookmarkList && book().fv_isSelectedBookmarkList(list))
        appendBookMessage(buffer, kSelectedListMessage);
    if (book().fv_getBookmarkListTitle)
        appendToSpeechBuffer(buffer, book().fv_getBookmarkListTitle(list));
    appendBookMessage(buffer, kListMessage);
    appendNumber(buffer, number);
    appendBookMessage(buffer, kOfMessage);
    appendNumber(buffer, book().fv_getBookmarkListsCount ? book().fv_getBookmarkListsCount() : 0);
    speakNow(buffer.text.data());
}

}  // namespace shell
