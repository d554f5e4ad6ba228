// The reader's spoken answers and number entries over the library's counts and moves.

#include "shell/reading/book_reader_answers.h"

#include <array>
#include <limits>

#include "platform/audio/wave_out.h"
#include "platform/audio/wave_types.h"
#include "platform/base/clock.h"
#include "shell/core/count_words.h"
#include "shell/core/help_and_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/core/key_reading.h"
#include "shell/reading/book_speech.h"
#include "shell/reading/text_line_reviewer.h"

namespace shell {

namespace {

// Answers reader keys in speech: takes a typed number, checks it against what the library reports,
// then moves the book or says why it cannot. Number entries and information hold a PausedBook
// while the user listens or types; a completed move calls noResume so that the guard does not
// resume the book a second time. Sentences with numbers are built in the speech buffer shared
// through shellState, so one must be spoken before the next is begun. Voice settings go both to
// the shared parameters and to the reading stream, while the codec tone is kept here.
constexpr int kCancelledMessage = 269;
constexpr int kInvalidMessage = 191;
constexpr int kTypeTimeMessage = 268;
constexpr int kTypePercentMessage = 271;
constexpr int kPositionMessage = 228;
constexpr int kLengthMessage = 229;
constexpr int kRemainingMessage = 230;
constexpr int kPastEndMessage = 270;
constexpr int kNoBookmarkNumberMessage = 280;
constexpr int kHeadingLevelMessage = 223;
constexpr int kAudioStepMessage = 226;
constexpr int kTextStepMessage = 259;
constexpr int kUserLevelMessage = 272;
constexpr int kDepthMessage = 231;
constexpr int kOfMessage = 232;
constexpr int kHeadingMessage = 273;
constexpr int kLevelMessage = 274;
constexpr int kNoLevelMessage = 275;
constexpr int kBackToBookMessage = 227;
constexpr int kAudioPitchStepMessage = 244;
constexpr int kNumberUnits = 16;  // 15 digits and the terminator
constexpr int kDigitClass = 1;
constexpr int64_t kMinuteMs = 60000;
constexpr int64_t kTenMinutesMs = 600000;
constexpr int64_t kHourMs = 3600000;
constexpr int32_t kParameterStep = 10;
constexpr int32_t kParameterTop = 100;
// The library's adjustment runs on both sides of zero; at 10 going up or -10 going down the limit
// cue sounds.
constexpr int32_t kAdjustmentTop = 10;
// Parameter numbers for rh_setParameter; nextReadingVoice also sends volume, as number 1.
constexpr int kSpeedParameter = 2;
constexpr int kPitchParameter = 3;
constexpr uint32_t kVoiceSettleMs = 100;
constexpr uint32_t kVoicePollMs = 10;
constexpr uint32_t kCodecSettleMs = 100;
constexpr uint32_t kToneRegister = 8;
// Indexed directly by the punctuation level, so its length must match the wrap after 3 in
// cyclePunctuationLevel.
constexpr int kPunctuationMessages[] = {7, 8, 9, 10};

// Main thread only: the codec's tone word, as start-up leaves it.
uint16_t g_codecTone = 0x0F0F;

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

// A library entry that is not bound counts as 0, so a missing count function leads to the same
// "none" answer as an empty book.
int32_t call(int32_t (*f)()) {
    return f ? f() : 0;
}

bool audioMode() {
    return call(book().fv_isAudioPlayingMode) != 0;
}

// The number is narrowed to 32 bits here; the 64-bit times go through sayWithDuration instead.
void sayWithNumber(int message, int64_t number) {
    clearSpeechBuffer();
    appendMessage(message);
    appendNumber(static_cast<int32_t>(number));
    speakSpeechBuffer();
}

void sayWithDuration(int message, int64_t ms) {
    clearSpeechBuffer();
    appendMessage(message);
    SpeechBuffer& buffer = shellState().spokenTexts.speechBuffer;
    appendDuration(buffer, ms);
    speakSpeechBuffer();
}

// The digits typed; -1 (message 269 said) when cancelled or empty.
int64_t numberEntry() {
    // Zero-filled so that an entry left empty is recognised by its first unit.
    std::array<char16_t, kNumberUnits> line{};
    const int result = reviewTextLine(line.data(), kNumberUnits, kDigitClass);
    if (result < 0 || line[0] == 0) {
        speakCachedMessage(kCancelledMessage);
        return -1;
    }
    // At most 15 digits fit the line, so the 64-bit value cannot overflow. Other characters are
    // skipped.
    int64_t value = 0;
    for (const char16_t* c = line.data(); *c; ++c)
        if (*c >= u'0' && *c <= u'9')
            value = value * 10 + (*c - u'0');
    return value;
}

// Says the target, waits for the speech or a key, and saves the old position before moving, so
// that the user can return to it. Both callers pass a time within the book's 32-bit length, which
// keeps the cast exact.
void saveAndMoveToTime(int64_t ms) {
    sayWithDuration(kPositionMessage, ms);
    waitSpeechOrKey();
    if (book().fv_saveCurrentPosition)
        book().fv_saveCurrentPosition();
    if (book().fv_moveToNewTimePosition)
        book().fv_moveToNewTimePosition(static_cast<int32_t>(ms));
}

void moveToEnd() {
    if (book().fv_moveToEndOfBook)
        book().fv_moveToEndOfBook();
}

// The count said and a number from 1 to it asked: the number, or 0 when there is none, the entry
// was left or the number is out of range (each told as it happens).
int32_t askNumberUpTo(int32_t (*count)(), int noneMessage, int countMessage) {
    // A count of 0 or less ends here, before the user is asked for a number that could not be
    // valid.
    const int32_t total = call(count);
    if (total <= 0) {
        speakCachedMessage(noneMessage);
        return 0;
    }
    sayWithNumber(countMessage, total);
    const int64_t n = numberEntry();
    // numberEntry has already said that the entry was cancelled, so nothing more is spoken.
    if (n < 0)
        return 0;
    // Compared in 64 bits before the cast below: 15 digits can exceed an int32_t, but a number up
    // to total cannot.
    if (n == 0 || n > total) {
        speakCachedMessage(kInvalidMessage);
        return 0;
    }
    return static_cast<int32_t>(n);
}

// Page or heading by number: the count said, the number asked, the move saved first.
void goToNumbered(int32_t (*count)(), int noneMessage, int countMessage,
                  void (*move)(int32_t number)) {
    // The early return leaves the guard armed, so a refused or cancelled entry resumes the book
    // where it was.
    PausedBook paused;
    const int32_t n = askNumberUpTo(count, noneMessage, countMessage);
    if (n == 0)
        return;
    if (book().fv_saveCurrentPosition)
        book().fv_saveCurrentPosition();
    if (move)
        move(n);
    paused.noResume();
}

// "3 z 10 stron", "1 z jednej strony".
void appendCount(SpeechBuffer& buffer, int32_t current, int32_t count, const CountUnit& unit) {
    // A book without such units adds nothing, so the sentence leaves out that part instead of
    // saying "0 of 0".
    if (count <= 0)
        return;
    appendNumber(buffer, current);
    appendBookMessage(buffer, kOfMessage);
    appendToSpeechBuffer(buffer, countWords(count, unit).c_str());
}

// Waits in short sleeps until the stream falls silent.
void waitSilent(SpeechStreamInfo* stream) {
    // An unbound rh_isSpeaking counts as silence, and the wait ends at once.
    const auto isSpeaking = shellState().boundFunctions.speech.rh_isSpeaking;
    while (isSpeaking && isSpeaking(stream) != 0)
        platform::sleep(kVoicePollMs);
}

// Sends the value to whichever stream is the reading stream now and stores nothing; callers keep
// the value in the parameters themselves.
void setReadingParameter(int parameter, int32_t value) {
    ShellState& state = shellState();
    if (state.boundFunctions.speech.rh_setParameter)
        state.boundFunctions.speech.rh_setParameter(state.speech.readingStream, parameter, &value);
}

// A reading-voice message in that voice, after what it says now.
void sayOnReadingStream(int message) {
    clearSpeechBuffer();
    appendMessage(message);
    speakSpeechBufferOn(shellState().speech.readingStream);
}

// One step of 10 held at the ends: 40 gives 50 or 30, 100 stays 100 going up and 0 stays 0 going
// down.
int32_t stepped(int32_t value, bool up) {
    if (up)
        return value >= kParameterTop ? kParameterTop : value + kParameterStep;
    return value <= 0 ? 0 : value - kParameterStep;
}

// The library's speed or pitch step in audio mode, with its cue; spoken only while paused.
void audioAdjustment(int32_t (*adjust)(), bool up, int pausedMessage, bool withStep) {
    // The low 16 bits are read as a signed step, so 0xFFF6 from the library means -10. Zero gets
    // the default cue from either direction.
    const int32_t step = static_cast<int16_t>(call(adjust));
    if (step == 0)
        playParameterDefaultSound();
    else if (up && step >= kAdjustmentTop)
        playParameterMaxSound();
    else if (!up && step <= -kAdjustmentTop)
        playParameterMinSound();
    // While the book plays, the cue is the whole answer, since speech would talk over the
    // recording.
    if (call(book().fv_isProgressing) != 0)
        return;
    if (withStep)
        sayWithNumber(pausedMessage, step);
    else
        speakCachedMessage(pausedMessage);
}

// The reading voice's speed or pitch one step, said in that voice: atLimit at 100 (up) or 0
// (down), else stepMessage.
void stepReadingParameter(int16_t& value, int parameter, bool up, int atLimit, int stepMessage) {
    PausedBook paused;
    // value refers to the field in the shared parameters, so the new setting is kept there as well
    // as sent to the voice.
    value = static_cast<int16_t>(stepped(value, up));
    setReadingParameter(parameter, value);
    // Tested after the step: 90 going up becomes 100 and already gets the limit message, as does
    // each further press at 100.
    sayOnReadingStream((up ? value >= kParameterTop : value <= 0) ? atLimit : stepMessage);
}

}  // namespace

PausedBook::PausedBook() {
    pauseBookForSpeech();
}

PausedBook::~PausedBook() {
    // Runs on every way out of the caller's scope, so early returns need no resume of their own.
    if (m_resume)
        resumeBookAfterSpeech();
}

int64_t typedTimeMs(const char16_t* digits) {
    int64_t hours = 0;
    int64_t tens = 0;
    int64_t minutes = 0;
    // Each digit pushes the earlier ones one place left: "1234" ends with hours 12, tens 3 and
    // minutes 4, which is 12 h 34 min. The tens are not limited to 5, so "75" is 75 minutes.
    for (const char16_t* c = digits; *c; ++c) {
        if (*c < u'0' || *c > u'9')
            continue;
        // Hours beyond any book's length saturate instead of overflowing.
        if (hours < std::numeric_limits<int32_t>::max())
            hours = hours * 10 + tens;
        tens = minutes;
        minutes = *c - u'0';
    }
    return minutes * kMinuteMs + tens * kTenMinutesMs + hours * kHourMs;
}

void goToTime() {
    PausedBook paused;
    speakCachedMessage(kTypeTimeMessage);
    std::array<char16_t, kNumberUnits> line{};
    const int result = reviewTextLine(line.data(), kNumberUnits, kDigitClass);
    if (result < 0 || line[0] == 0) {
        speakCachedMessage(kCancelledMessage);
        return;
    }
    const int64_t t = typedTimeMs(line.data());
    const int64_t total = call(book().fv_getTotalTime);
    // Three outcomes: inside the book moves there, up to a minute past the end goes to the end,
    // and anything later is refused with the typed time and the book's length.
    if (t < total) {
        saveAndMoveToTime(t);
        paused.noResume();
    } else if (t - kMinuteMs <= total) {
        // Typed times are whole minutes, so the last partial minute is rounded up: in a book of
        // 1:02:30, "103" is 1:03:00, and one minute less is still within the book.
        moveToEnd();
        paused.noResume();
    } else {
        sayWithDuration(kPastEndMessage, t);
        sayWithDuration(kLengthMessage, total);
    }
}

void goToPercent() {
    PausedBook paused;
    speakCachedMessage(kTypePercentMessage);
    const int64_t p = numberEntry();
    if (p < 0)
        return;
    if (p > 100) {
        speakCachedMessage(kInvalidMessage);
        return;
    }
    // Both remaining paths move the book, so the guard is released once for the two.
    paused.noResume();
    if (p == 100) {
        moveToEnd();
        return;
    }
    const int64_t total = call(book().fv_getTotalTime);
    // Dividing first drops the remainder: 50 percent of 7200050 ms gives 72000 * 50 = 3600000, 25
    // ms early. The loss stays under 100 ms.
    saveAndMoveToTime(total / 100 * p);
}

// The message numbers are the answer for a book without pages, then the one that tells how many
// there are.
void goToPage() {
    goToNumbered(book().fv_getPagesCount, 311, 277, book().fv_moveToPageWithNum);
}

void goToHeading() {
    goToNumbered(book().fv_getHeadingsCount, 310, 276, book().fv_moveToHeadingWithNum);
}

// Cannot use goToNumbered, because the number must first be turned into a bookmark, and that
// lookup can fail after a valid entry.
void goToBookmark() {
    PausedBook paused;
    const int32_t n = askNumberUpTo(book().fv_getBookmarksCount, 312, 301);
    if (n == 0)
        return;
    FvBookmark* bookmark = book().fv_getBookmarkByNum ? book().fv_getBookmarkByNum(n) : nullptr;
    // Checked before the position is saved, so a failed lookup leaves the saved position alone and
    // the book resumes.
    if (!bookmark) {
        speakCachedMessage(kNoBookmarkNumberMessage);
        return;
    }
    if (book().fv_saveCurrentPosition)
        book().fv_saveCurrentPosition();
    if (book().fv_moveToBookmark)
        book().fv_moveToBookmark(bookmark, 1);
    paused.noResume();
}

void speakTimeInfo() {
    PausedBook paused;
    // Read once after the pause, so the percentage, position and remaining time agree with one
    // another however long the speech takes.
    const int32_t current = call(book().fv_getCurrentTime);
    const int32_t total = call(book().fv_getTotalTime);
    speakPercent(current, total);
    sayWithDuration(kPositionMessage, current);
    sayWithDuration(kLengthMessage, total);
    sayWithDuration(kRemainingMessage, static_cast<int64_t>(total) - current);
}

void speakStructureInfo() {
    PausedBook paused;
    const int32_t depth = call(book().fv_getHeadingDepth);
    // With a heading depth of 0 there is no level to choose, so the user's level is left out and
    // the depth alone is said.
    if (depth != 0)
        sayWithNumber(kUserLevelMessage, call(book().fv_getUserHLevelValue));
    sayWithNumber(kDepthMessage, depth);
    // sayWithNumber has used the same buffer, so it is cleared before the headings, pages and
    // phrases are joined into one sentence.
    clearSpeechBuffer();
    SpeechBuffer& buffer = shellState().spokenTexts.speechBuffer;
    appendCount(buffer, call(book().fv_getCurrentHeadingNum), call(book().fv_getHeadingsCount),
                kHeadingsOfUnit);
    appendCount(buffer, call(book().fv_getCurrentPageNum), call(book().fv_getPagesCount),
                kPagesOfUnit);
    appendCount(buffer, call(book().fv_getCurrentPhraseNum), call(book().fv_getPhrasesCount),
                kPhrasesOfUnit);
    speakSpeechBuffer();
}

void speakHeadingInfo() {
    PausedBook paused;
    clearSpeechBuffer();
    appendMessage(kHeadingMessage);
    appendNumber(call(book().fv_getCurrentHeadingNum));
    const int32_t level = call(book().fv_getCurrentHeadingLevel);
    if (level > 0) {
        appendMessage(kLevelMessage);
        appendNumber(level);
    } else {
        appendMessage(kNoLevelMessage);
    }
    speakSpeechBuffer();
}

// The library changes the level and returns a number, which is spoken as it comes; no limits are
// applied here.
void changeHeadingLevel(bool up) {
    PausedBook paused;
    sayWithNumber(kHeadingLevelMessage,
                  call(up ? book().fv_increaseUserHLevelValue : book().fv_decreaseUserHLevelValue));
}

void changeRewindStep(bool up) {
    PausedBook paused;
    const int32_t step = call(up ? book().fv_increaseRewindStep : book().fv_decreaseRewindStep);
    // The same step is a time in milliseconds in audio mode and a plain count in text mode.
    if (audioMode())
        sayWithDuration(kAudioStepMessage, step);
    else
        sayWithNumber(kTextStepMessage, step);
}

void nextReadingVoice() {
    PausedBook paused;
    ShellState& state = shellState();
    const SpeechTable& speech = state.boundFunctions.speech;
    SpeechState& streams = state.speech;
    // Both streams are stopped and waited for before readingStream is reassigned below; afterwards
    // the old stream could no longer be reached through that field.
    stopSpeaking(streams.readingStream);
    stopSpeaking(streams.systemStream);
    platform::sleep(kVoiceSettleMs);
    waitSilent(streams.readingStream);
    waitSilent(streams.systemStream);
    int32_t index = (speech.rh_getVoiceNum ? speech.rh_getVoiceNum(streams.readingStream) : 0) + 1;
    // Past the last voice the choice wraps to firstVoiceIndex: with 5 voices, index 4 steps to 5
    // and wraps.
    if (index >= (speech.rh_getVoicesCount ? speech.rh_getVoicesCount() : 0))
        index = streams.firstVoiceIndex;
    Parameters& p = state.parameters;
    p.readingVoiceIndex = index;
    // Voice 0 has a stream of its own; the other voices share readingVoiceStream and are selected
    // on it by index.
    if (index == 0) {
        streams.readingStream = voiceZeroReadingStream(streams);
    } else {
        streams.readingStream = streams.readingVoiceStream;
        if (speech.rh_setVoice)
            speech.rh_setVoice(streams.readingStream, index);
    }
    // The reading stream or its voice has just changed, so the user's volume, speed and pitch are
    // sent again.
    setReadingParameter(1, p.readingVoiceVolume);
    setReadingParameter(kSpeedParameter, p.readingVoiceSpeed);
    setReadingParameter(kPitchParameter, p.readingVoicePitch);
}

void changeReadingSpeed(bool up) {
    if (audioMode()) {
        audioAdjustment(up ? book().fv_increaseSpeedAdj : book().fv_decreaseSpeedAdj, up,
                        up ? 158 : 159, false);
        return;
    }
    stepReadingParameter(shellState().parameters.readingVoiceSpeed, kSpeedParameter, up,
                         up ? 152 : 153, up ? 158 : 159);
}

void changeReadingPitch(bool up) {
    if (audioMode()) {
        audioAdjustment(up ? book().fv_increasePitchAdj : book().fv_decreasePitchAdj, up,
                        kAudioPitchStepMessage, true);
        return;
    }
    stepReadingParameter(shellState().parameters.readingVoicePitch, kPitchParameter, up,
                         up ? 154 : 155, up ? 156 : 157);
}

void cyclePunctuationLevel() {
    PausedBook paused;
    Parameters& p = shellState().parameters;
    // Cycles 0, 1, 2, 3 and back to 0; a stored level above 3 also returns to 0.
    p.readingPunctuationLevel =
        static_cast<int16_t>(p.readingPunctuationLevel >= 3 ? 0 : p.readingPunctuationLevel + 1);
    speakCachedMessage(kPunctuationMessages[p.readingPunctuationLevel]);
}

void changeCodecTone(ToneKey key) {
    uint16_t tone = g_codecTone;
    // The upper field is bits 8 to 11 and the lower one bits 0 to 3; the mask keeps a step in one
    // field from touching the rest of the word.
    const int shift = key == ToneKey::UpperUp || key == ToneKey::UpperDown ? 8 : 0;
    const uint16_t mask = static_cast<uint16_t>(0xF << shift);
    const uint16_t field = static_cast<uint16_t>((tone & mask) >> shift);
    bool atTop = false;
    if (key == ToneKey::UpperUp || key == ToneKey::LowerUp) {
        // Going up, 0xF wraps to 1, not 0: from 0x0F0F, UpperUp gives 0x010F. The limit cue
        // belongs to reaching 0xE.
        const uint16_t next = field == 0xF ? 1 : static_cast<uint16_t>(field + 1);
        tone = static_cast<uint16_t>((tone & ~mask) | (next << shift));
        atTop = next == 0xE;
    } else if (key == ToneKey::UpperDown || key == ToneKey::LowerDown) {
        // Going down, 0 wraps to 0xE and skips 0xF: from 0x0F0F, UpperDown gives 0x0E0F.
        const uint16_t next = field == 0 ? 0xE : static_cast<uint16_t>(field - 1);
        tone = static_cast<uint16_t>((tone & ~mask) | (next << shift));
    } else {
        tone = static_cast<uint16_t>(tone ^ 0x8000);
    }
    g_codecTone = tone;
    if (atTop)
        playParameterMaxSound();
    // The whole tone word is sent on each key, including the field that did not change.
    platform::waveOutMessage(0, platform::kCodecRegisterMessage, kToneRegister, tone);
    platform::sleep(kCodecSettleMs);
}

void showBookReaderHelp() {
    // Held until the help has closed and the closing message has been given, so the book does not
    // start underneath either.
    PausedBook paused;
    showHelp(u"book_reader_help.txt");
    speakCachedMessage(kBackToBookMessage);
}

uint16_t codecToneSetting() {
    return g_codecTone;
}

}  // namespace shell
