// The clocks' durations composed from the language's messages.

#include "shell/tools/clock_speech.h"

#include "platform/base/clock.h"
#include "shell/core/device_clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int64_t kDayMs = 86'400'000;
constexpr int kHourMessage = 125;
constexpr int kMinuteMessage = 126;
constexpr int kSecondMessage = 127;
constexpr int kHundredthMessage = 128;

constexpr int32_t kChessLimitSeconds = 100 * 3600;
constexpr int kTwoMessage = 567;  // the feminine "two" the unit words need

struct PluralUnit {
    int one;
    int twoToFour;
    int fiveAndMore;
};

// One value with its unit in the plural form Polish gives it.
void appendPluralPart(std::u16string& text, int value, const PluralUnit& unit) {
    if (value == 0)
        return;
    if (value == 1) {
        appendAnnouncementPiece(text, unit.one);
        return;
    }
    const int lastDigit = value % 10;
    if (lastDigit == 2 && value != 12) {
        // "two" takes its feminine form: the tens stay as a number, the two becomes a word.
        if (value >= 10)
            appendAnnouncementNumber(text, value - 2);
        appendAnnouncementPiece(text, kTwoMessage);
    } else {
        appendAnnouncementNumber(text, value);
    }
    const bool many = value >= 5 && !(value > 20 && lastDigit >= 2 && lastDigit <= 4);
    appendAnnouncementPiece(text, many ? unit.fiveAndMore : unit.twoToFour);
}

}  // namespace

int64_t clockNowMs() {
    return static_cast<int64_t>(platform::deviceElapsedMs());
}

std::u16string elapsedTimeText(int64_t ms) {
    std::u16string text;
    if (ms > 0 && ms < kDayMs) {
        const int64_t parts[] = {ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000 / 10};
        const int units[] = {kHourMessage, kMinuteMessage, kSecondMessage, kHundredthMessage};
        for (int i = 0; i < 4; ++i) {
            if (parts[i] == 0)
                continue;
            appendAnnouncementNumber(text, static_cast<int>(parts[i]));
            appendAnnouncementPiece(text, units[i]);
        }
    }
    if (text.empty())
        text = u"0";
    return text;
}

void speakElapsedTime(int64_t ms) {
    sayClockText(elapsedTimeText(ms));
}

std::u16string chessTimeText(int32_t seconds) {
    std::u16string text;
    if (seconds < 0 || seconds >= kChessLimitSeconds)
        return text;
    appendPluralPart(text, seconds / 3600, {197, 198, 199});
    appendPluralPart(text, seconds % 3600 / 60, {200, 201, 202});
    appendPluralPart(text, seconds % 60, {203, 204, 205});
    return text;
}

void sayClockText(const std::u16string& text) {
    speakText(shellState().speech.systemStream, text.c_str());
}

}  // namespace shell
