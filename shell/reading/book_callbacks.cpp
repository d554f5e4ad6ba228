// The book library's host callbacks over the speech manager, the book words of ShellState and
// the bookmark speech. Only atomics are shared with the main thread; no lock is held while
// anything is spoken.

#include "shell/reading/book_callbacks.h"

#include "shell/core/audio_codec.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/book_voice.h"
#include "shell/reading/bookmark_speech.h"

namespace shell {

namespace {

constexpr int32_t kEventTextNotFound = 3;
constexpr int32_t kEventFound = 4;
constexpr int32_t kEventNotSupported = 111;

struct EventMessage {
    int32_t code;
    int message;
};

// The events spoken by one message; 3, 4 and 111 have their own steps.
constexpr EventMessage kEventMessages[] = {
    {1, 221},   {2, 222},   {5, 236},   {6, 278},   {7, 279},   {8, 302},   {100, 346},
    {101, 211}, {102, 212}, {103, 213}, {104, 214}, {105, 215}, {106, 216}, {107, 258},
    {108, 217}, {109, 218}, {110, 219}, {112, 280}, {113, 286},
};

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

SpeechTable& speech() {
    return shellState().boundFunctions.speech;
}

SpeechStreamInfo* readingStream() {
    return shellState().speech.readingStream;
}

void sendMasterVolume() {
    writeCodecVolume(sharedMasterVolume());
}

void playCurrentPhrase() {
    if (book().fv_playCurrentPhrase)
        book().fv_playCurrentPhrase();
}

// Event 4: the share already read and the phrase again, or, after a character search in a
// document, simply reading on.
void announceFound(const BookVoice& voice) {
    BookState& state = shellState().book;
    if (state.documentMode != 0) {
        if (state.resumeAfterCharSearch.exchange(0) != 0) {
            if (book().fv_resume)
                book().fv_resume();
        } else {
            playCurrentPhrase();
        }
        return;
    }
    const int32_t total = book().fv_getTotalTime ? book().fv_getTotalTime() : 0;
    const int32_t current = book().fv_getCurrentTime ? book().fv_getCurrentTime() : 0;
    SpeechBuffer buffer;
    appendNumber(buffer, percentOf(current, total));
    appendBookMessage(buffer, kPercentMessage);
    voice.say(buffer);
    voice.waitSpeech();
    playCurrentPhrase();
}

}  // namespace

void onBookEvent(int32_t code) {
    const BookVoice voice(BookVoice::Thread::Player);
    voice.stopAndWait();
    const bool document = shellState().book.documentMode != 0;
    if (code == kEventTextNotFound) {
        // A document's section marks are searched for quietly; a text the user asked for is
        // said not found in every kind of book.
        if (!document || shellState().book.userSearch != 0)
            voice.sayMessage(220);
        playCurrentPhrase();
    } else if (code == kEventFound) {
        announceFound(voice);
        shellState().book.highlightPlaying = 1;
    } else if (code == kEventNotSupported) {
        if (!document)
            voice.sayMessage(410);
    } else {
        for (const EventMessage& event : kEventMessages)
            if (event.code == code)
                voice.sayMessage(event.message);
    }
    voice.waitSpeech();
}

int32_t onBookPosition(FvBookmark* bookmark, int32_t flags, int32_t reached) {
    BookState& state = shellState().book;
    state.bookmarkReached = reached != 0 ? bookmark : nullptr;
    if (flags & kPositionCueFlag) {
        if (book().fv_isHighlight && book().fv_isHighlight(bookmark) != 0)
            playHighlightSound();
        else
            playBookmarkSound();
    }
    if (bookmark != nullptr && bookmark == state.highlightBookmark.load()) {
        if (reached != 0) {
            state.highlightBookmark = nullptr;
            state.highlightEnded = 1;
        }
        return 1;
    }
    // Only the cue asked for (or no part the mask lets through): nothing to announce, and the
    // system speech is left alone.
    const int parts = flags & state.bookmarkAnnounceMask.load() & ~kPositionCueFlag;
    if (parts == 0)
        return 1;
    const BookVoice voice(BookVoice::Thread::Player);
    voice.stopAndWait();
    speakBookmarkWith(voice, bookmark, parts, reached, 1);
    voice.waitSpeech();
    return 1;
}

int32_t getReadingPunctuationLevel() {
    return shellState().parameters.readingPunctuationLevel;
}

int32_t isReadingSpeaking() {
    return speech().rh_isSpeaking && speech().rh_isSpeaking(readingStream()) != 0 ? 1 : 0;
}

int speakTextForBook(const char16_t* text, FvSpeechDone done, void* user) {
    sendMasterVolume();
    if (!speech().rh_speakTextWithFiltering)
        return 0;
    const int capitals = book().fv_isCapitalsAnnouncement ? book().fv_isCapitalsAnnouncement() : 0;
    return speech().rh_speakTextWithFiltering(
        readingStream(), text, shellState().parameters.readingPunctuationLevel,
        static_cast<unsigned char>(capitals != 0), done, user);
}

int speakCharForBook(char16_t c) {
    sendMasterVolume();
    if (!speech().rh_speakChar)
        return 0;
    return speech().rh_speakChar(readingStream(), c,
                                 shellState().parameters.announceCapitals != 0 ? 1 : 0);
}

void stopReadingSpeech() {
    if (speech().rh_stop)
        speech().rh_stop(readingStream());
    sendMasterVolume();
}

}  // namespace shell
