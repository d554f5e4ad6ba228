// The clocks' durations composed from the language's messages.

#include "shell/tools/clock_speech.h"

#include "platform/base/clock.h"
#include "shell/core/count_words.h"
#include "shell/core/device_clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Turns durations into spoken phrases by splitting them into units and joining the parts that are
// not zero. timeText serves whole seconds and elapsedTimeText milliseconds; both go through
// appendCount to appendClockCount, which gets the wording of a part from countWords.
constexpr int64_t kDayMs = 86'400'000;
constexpr int32_t kChessLimitSeconds = 100 * 3600;

void appendCount(std::u16string& text, int64_t count, const CountUnit& unit) {
    if (count != 0)
        appendClockCount(text, count, unit);
}

// Hours, minutes and seconds, each only when not zero, in the units' case.
std::u16string timeText(int32_t seconds, const CountUnit& hours, const CountUnit& minutes) {
    std::u16string text;
    // 3725 s gives 1 hour, 2 minutes and 5 seconds; 3600 s gives the hour alone, and 0 leaves the
    // text empty.
    appendCount(text, seconds / 3600, hours);
    appendCount(text, seconds % 3600 / 60, minutes);
    appendCount(text, seconds % 60, kSecondsUnit);
    return text;
}

}  // namespace

void appendClockCount(std::u16string& text, int64_t count, const CountUnit& unit) {
    std::u16string words = countWords(count, unit);
    if (!words.empty() && words.back() == u'.')
        words.pop_back();
    if (!text.empty())
        text += u' ';
    text += words;
}

int64_t clockNowMs() {
    return static_cast<int64_t>(platform::deviceElapsedMs());
}

std::u16string elapsedTimeText(int64_t ms) {
    std::u16string text;
    if (ms > 0 && ms < kDayMs) {
        // 3,725,430 ms splits into 1 hour, 62 % 60 = 2 minutes, 3725 % 60 = 5 seconds and 430 / 10
        // = 43 hundredths.
        appendCount(text, ms / 3'600'000, kHoursUnit);
        appendCount(text, ms / 60'000 % 60, kMinutesUnit);
        appendCount(text, ms / 1000 % 60, kSecondsUnit);
        appendCount(text, ms % 1000 / 10, kHundredthsUnit);
    }
    // Besides durations out of range, 1 to 9 ms also end here, since each part is then rounded
    // down to 0.
    if (text.empty())
        text = u"0";
    return text;
}

void speakElapsedTime(int64_t ms) {
    sayClockText(elapsedTimeText(ms));
}

std::u16string chessTimeText(int32_t seconds) {
    if (seconds < 0 || seconds >= kChessLimitSeconds)
        return {};
    return timeText(seconds, kHoursUnit, kMinutesUnit);
}

std::u16string countdownTimeText(int32_t seconds) {
    if (seconds < 0 || seconds >= kChessLimitSeconds)
        return {};
    // Only hours and minutes change their case; timeText uses kSecondsUnit for the seconds in both
    // forms.
    return timeText(seconds, kHoursAccusativeUnit, kMinutesAccusativeUnit);
}

void sayClockText(const std::u16string& text) {
    speakText(shellState().speech.systemStream, text.c_str());
}

}  // namespace shell
