// Durations, percentages, language files and off-thread message lines over the core's texts.
// Speaking them is the prompt calls'; the callers pick the thread and the stream.

#include "shell/reading/book_speech.h"

#include <VStrings>

#include <cmath>

#include "shell/core/count_words.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/message_lines.h"

namespace shell {

namespace {

// Turns durations, ratios and message numbers into speech text, and loads language files from the
// voice's folder. The append functions only add to the buffer they are given, so clearing it
// before and speaking it afterwards is the caller's part; speakPercent does all of that itself on
// the shell's buffer.
constexpr int kHourSeconds = 3600;
constexpr int kMinuteSeconds = 60;

void appendUnit(SpeechBuffer& buffer, int64_t n, const CountUnit& unit) {
    appendToSpeechBuffer(buffer, countWords(n, unit).c_str());
}

}  // namespace

std::u16string bookMessage(int message) {
    return copyOfMessageLine(message);
}

void appendBookMessage(SpeechBuffer& buffer, int message) {
    const std::u16string text = bookMessage(message);
    if (!text.empty())
        appendToSpeechBuffer(buffer, text.c_str());
}

void appendDuration(SpeechBuffer& buffer, int64_t ms) {
    if (ms < 0)
        ms = 0;
    // Rounding comes before the split so that a carry reaches the larger units: 3,599,600 ms
    // becomes 3600 seconds and is given as one hour, not as 59 minutes and 60 seconds.
    int64_t seconds = ms / 1000;
    if (ms % 1000 >= 500)
        ++seconds;
    const int64_t hours = seconds / kHourSeconds;
    const int64_t minutes = seconds % kHourSeconds / kMinuteSeconds;
    const int64_t rest = seconds % kMinuteSeconds;
    if (hours > 0)
        appendUnit(buffer, hours, kHoursUnit);
    if (minutes > 0)
        appendUnit(buffer, minutes, kMinutesUnit);
    if (rest > 0 || (hours == 0 && minutes == 0))
        appendUnit(buffer, rest, kSecondsUnit);
}

void speakDuration(int32_t ms) {
    appendDuration(shellState().spokenTexts.speechBuffer, ms);
}

int32_t percentOf(int32_t part, int32_t whole) {
    if (whole == 0)
        return 0;
    // Working in double keeps part * 100 from overflowing int32_t. For 1 of 8, p is 12.5 and the
    // result 13; for -1 of 8 the floor is -13 and the result -12.
    const double p = static_cast<double>(part) * 100.0 / static_cast<double>(whole);
    const double floorPart = std::floor(p);
    return static_cast<int32_t>(p - floorPart >= 0.5 ? floorPart + 1 : floorPart);
}

void speakPercent(int32_t part, int32_t whole) {
    clearSpeechBuffer();
    appendNumber(percentOf(part, whole));
    appendMessage(kPercentMessage);
    speakSpeechBuffer();
}

MessageText loadLanguageFile(const char16_t* name) {
    const std::u16string& folder = shellState().speech.languageFolder;
    // A null name skips the load and takes the same failure path as an unreadable file.
    MessageText text = name ? loadTextResource(name, folder.c_str()) : nullptr;
    if (!text) {
        logError(__FILE_NAME__, __LINE__, "language file %s cannot be read",
                 name ? utf16ToUtf8(name).c_str() : "(none)");
        playWarningSound();
    }
    return text;
}

}  // namespace shell
