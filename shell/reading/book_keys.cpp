// The book keys over the library's exports, the prompt calls and the core's volume steps.
// The reader screen itself is a neighbour: a key that enters it goes through the table.

#include "shell/reading/book_keys.h"

#include "platform/base/clock.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/voice_settings.h"
#include "shell/reading/book_speech.h"

namespace shell {

namespace {

constexpr int kVolumeParameter = 1;
// With a step of 10, the reading voice volume moves between 10 and 100. The same two limits decide
// when the library's own adjustment counts as loudest or quietest.
constexpr int32_t kVolumeStep = 10;
constexpr int32_t kVolumeTop = 100;
constexpr int32_t kVolumeBottom = 10;
constexpr int kLouderMessage = 452;
constexpr int kQuieterMessage = 453;
constexpr int kLoudestMessage = 454;
constexpr int kQuietestMessage = 455;
constexpr uint32_t kPauseSettleMs = 100;
constexpr uint32_t kResumeSettleMs = 10;
constexpr uint32_t kSilencePollMs = 100;

// Modes 1-7: one message each, from the cache.
constexpr int kPlainModeMessages[] = {0, 261, 224, 225, 262, 263, 195, 194};
constexpr int kHeadingModeMessage = 223;
constexpr int kAudioRewindMessage = 226;
constexpr int kTextRewindMessage = 259;

// These codes are compared as unsigned 16-bit values. Several have the top bit set, so a
// sign-extended key would not match them.
constexpr uint16_t kPauseKey = 0x8000;
constexpr uint16_t kNextItemKey = 0x1000;
constexpr uint16_t kPreviousItemKey = 0x4000;
constexpr uint16_t kElementKey = 0x5000;
constexpr uint16_t kModeKey = 0x809E;
constexpr uint16_t kVolumeDownKey = 0xC000;
constexpr uint16_t kVolumeUpKey = 0x9000;
constexpr uint16_t kReaderKeys[] = {0x8082, 0xD000};

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

bool audioMode() {
    return book().fv_isAudioPlayingMode && book().fv_isAudioPlayingMode() != 0;
}

// Read afresh at each use, because pausing the book in between can change the answer. Without the
// export the book counts as not progressing.
bool progressing() {
    return book().fv_isProgressing && book().fv_isProgressing() != 0;
}

// The reading voice's volume on its stream, and its message in that voice.
void setReadingVolume(int32_t volume, int message) {
    // The new volume is stored and set on the stream before the message is spoken, so the user
    // hears the level just chosen.
    ShellState& state = shellState();
    state.parameters.readingVoiceVolume = volume;
    SpeechStreamInfo* reading = state.speech.readingStream;
    if (state.boundFunctions.speech.rh_setParameter)
        state.boundFunctions.speech.rh_setParameter(reading, kVolumeParameter, &volume);
    const std::u16string text = bookMessage(message);
    speakText(reading, text.c_str());
}

// In audio mode these keys step the master volume, not the library's volume adjustment, which is
// left to direct callers of decreaseBookVolume and increaseBookVolume.
void bookVolumeDown() {
    if (audioMode())
        decreaseMasterVolume();
    else
        decreaseBookVolume();
}

void bookVolumeUp() {
    if (audioMode())
        increaseMasterVolume();
    else
        increaseBookVolume();
}

void enterReader() {
    ShellState& state = shellState();
    ReadingServices& reading = state.neighbours.reading;
    if (!reading.runBookReader) {
        applicationNotBuilt("runBookReader");
        return;
    }
    reading.runBookReader(1);
    // Set once the call into the reader has returned, so it is not yet set by this key while that
    // call runs.
    state.book.readerEnteredByKey = 1;
}

// The library steps the mode or element and reports it; the announcement pauses the book.
void announceNextMode(void (*step)(int32_t* mode, int32_t* value)) {
    // If the export is missing, mode stays -1, which announceNavigationMode passes over in
    // silence. The pause and resume still run as a pair.
    int32_t mode = -1;
    int32_t value = 0;
    if (step)
        step(&mode, &value);
    pauseBookForSpeech();
    announceNavigationMode(mode, value);
    resumeBookAfterSpeech();
}

}  // namespace

// Modes 1 to 7 index the table directly, whose entry 0 is only a filler. Modes 0, 8 and 9 need
// their value spoken too, so they are built in the speech buffer: mode 0 with value 2 gives
// message 223 and then the number 2.
void announceNavigationMode(int32_t mode, int32_t value) {
    if (mode >= 1 && mode <= 7) {
        speakCachedMessage(kPlainModeMessages[mode]);
        return;
    }
    // Emptied first so that text left from an earlier announcement is not spoken with this one. An
    // unknown mode leaves it empty.
    clearSpeechBuffer();
    if (mode == 0) {
        appendMessage(kHeadingModeMessage);
        appendNumber(value);
    } else if (mode == 8) {
        appendMessage(kAudioRewindMessage);
        speakDuration(value);
    } else if (mode == 9) {
        appendMessage(kTextRewindMessage);
        appendNumber(value);
    } else {
        return;
    }
    speakSpeechBuffer();
}

void nextNavigationMode() {
    announceNextMode(book().fv_setNextNavigationMode);
}

void nextNavigationElement() {
    announceNextMode(book().fv_setNextNavigationElement);
}

void increaseBookVolume() {
    // Remembered before the pause, because afterwards progressing() may no longer tell whether the
    // book has to be resumed.
    const bool wasPlaying = progressing();
    if (wasPlaying) {
        if (book().fv_pause)
            book().fv_pause();
        pauseBookForSpeech();
        platform::sleep(kPauseSettleMs);
    }
    if (audioMode()) {
        // Only the low 16 bits count, taken as signed: 0xFFFF becomes -1, not 65535.
        const int32_t adjustment =
            static_cast<int16_t>(book().fv_increaseVolumeAdj ? book().fv_increaseVolumeAdj() : 0);
        if (adjustment >= kVolumeTop)
            playParameterMaxSound();
        // Spoken only if the book is not progressing at this moment, whereas the cue at the top
        // level sounds either way.
        if (!progressing())
            speakCachedMessage(adjustment >= kVolumeTop ? kLoudestMessage : kLouderMessage);
    } else {
        // From 80 the volume goes to 90 and says louder; from 90 it goes to 100 and says loudest.
        // At 95 a full step would pass the top, so it stays at 95 and says loudest.
        int32_t volume = shellState().parameters.readingVoiceVolume;
        if (volume <= kVolumeTop - kVolumeStep)
            volume += kVolumeStep;
        setReadingVolume(volume,
                         volume > kVolumeTop - kVolumeStep ? kLoudestMessage : kLouderMessage);
    }
    if (wasPlaying) {
        // The two pauses are undone in reverse order, and only after the system voice has fallen
        // silent, so the book does not start over it.
        platform::sleep(kResumeSettleMs);
        while (isSystemSpeaking())
            platform::sleep(kSilencePollMs);
        resumeBookAfterSpeech();
        if (book().fv_resume)
            book().fv_resume();
    }
}

void decreaseBookVolume() {
    if (audioMode()) {
        const int32_t adjustment =
            static_cast<int16_t>(book().fv_decreaseVolumeAdj ? book().fv_decreaseVolumeAdj() : 0);
        if (adjustment <= kVolumeBottom)
            playParameterMinSound();
        // The book is not paused here, so while it plays a step down is silent except for the cue
        // at 10 or below.
        if (!progressing())
            speakCachedMessage(adjustment <= kVolumeBottom ? kQuietestMessage : kQuieterMessage);
        return;
    }
    // From 30 the volume goes to 20 and says quieter; from 20 it goes to 10 and says quietest. At
    // 15 it stays and says quietest, so a step never lands below 10.
    int32_t volume = shellState().parameters.readingVoiceVolume;
    if (volume >= kVolumeBottom + kVolumeStep)
        volume -= kVolumeStep;
    setReadingVolume(volume,
                     volume >= kVolumeBottom + kVolumeStep ? kQuieterMessage : kQuietestMessage);
}

int handleBookKey(uint16_t key) {
    ShellState& state = shellState();
    if (!book().fv_isOpen || book().fv_isOpen() == 0 || state.book.mp3PlayerActive != 0)
        return 0;
    // The key map's volume keys are tried before the fixed codes, so a volume key mapped onto one
    // of those codes changes the volume.
    if (isEntryKey(key, KeySlot::kmVolumeDown)) {
        bookVolumeDown();
        return 1;
    }
    if (isEntryKey(key, KeySlot::kmVolumeUp)) {
        bookVolumeUp();
        return 1;
    }
    switch (key) {
        case kPauseKey:
            // The key counts as taken even when the library lacks the export, so the caller does
            // not try it elsewhere.
            if (book().fv_pauseResume)
                book().fv_pauseResume();
            return 1;
        case kNextItemKey:
            if (book().fv_moveToNextNavigationItem)
                book().fv_moveToNextNavigationItem();
            return 1;
        case kPreviousItemKey:
            if (book().fv_moveToPrevNavigationItem)
                book().fv_moveToPrevNavigationItem();
            return 1;
        case kElementKey:
            nextNavigationElement();
            return 1;
        case kModeKey:
            nextNavigationMode();
            return 1;
        case kVolumeDownKey:
            bookVolumeDown();
            return 1;
        case kVolumeUpKey:
            bookVolumeUp();
            return 1;
        default:
            break;
    }
    for (uint16_t readerKey : kReaderKeys)
        if (key == readerKey) {
            enterReader();
            return 1;
        }
    return 0;
}

}  // namespace shell
