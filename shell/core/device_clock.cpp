// Speaking the clock fields and keeping the chip and the device clock valid. The announcement
// is composed whole and said with one call, after the system stream is stopped.

#include "shell/core/device_clock.h"

#include "VStrings"
#include "platform/base/clock.h"
#include "platform/base/device_wait.h"
#include "shell/core/shell_state.h"
#include "shell/core/error_log.h"
#include "shell/core/message_lines.h"
#include "shell/core/power_monitor.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int kHourMessageBase = 41;
// Days and months count from 1, so their bases lie one below their first line: day 1 is 65, day 31
// is 95, month 1 is 96. Weekdays count from 0 and start at 108 itself.
constexpr int kDayMessageBase = 64;
constexpr int kMonthMessageBase = 95;
constexpr int kWeekdayMessageBase = 108;
constexpr int kYearBase = 2000;
constexpr uint32_t kClockWaitLimitMs = 1000;
// 00:00, weekday 0, 1 January 2010, in the chip's packed BCD.
constexpr int kResetBcd[6] = {0x00, 0x00, 0x00, 0x01, 0x01, 0x10};

// The hour picks a message line, so the range matters: 24 would give 41 + 24 = 65, the line of day
// 1.
bool validTime(int hour, int minute) {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

// The month is tested before daysInMonth is called, because that function indexes its table with
// it unchecked. The year counts from 2000: 29 February passes for 24 (2024) but not for 100
// (2100).
bool validDate(int day, int month, int year) {
    return month >= 1 && month <= 12 && year >= 0 && year <= 100 && day >= 1 &&
           day <= daysInMonth(month, year + kYearBase);
}

// The fields after a reset, as the chip now holds them.
void setResetFields() {
    ClockState& clock = shellState().clock;
    clock.minutes = 0;
    clock.hours = 0;
    clock.weekday = 0;
    clock.day = 1;
    clock.month = 1;
    // The fields hold plain numbers, so 2010 is 10 here and 0x10 in the chip's values.
    clock.year = 10;
}

// Cuts off whatever the system stream is saying, so a message that must be heard whole has to be
// waited for before this call.
void speakAnnouncement(const std::u16string& text) {
    SpeechStreamInfo* system = shellState().speech.systemStream;
    stopSpeaking(system);
    speakText(system, text.c_str());
}

void report(const char* text, int value) {
    logError(__FILE_NAME__, __LINE__, "%s: %d", text, value);
}

}  // namespace

// The month must be 1..12. February has 29 days in 2024 and 2000, 28 in 2100.
int daysInMonth(int month, int year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool appendAnnouncementPiece(std::u16string& text, int message) {
    if (!getMessageText(message))
        return false;
    // A copy, so that dropping the full stop leaves the shared message buffer as it was.
    std::u16string piece = shellState().spokenTexts.messageLineBuffer.data();
    if (!piece.empty() && piece.back() == u'.')
        piece.pop_back();
    if (!text.empty())
        text += u' ';
    text += piece;
    return true;
}

void appendAnnouncementNumber(std::u16string& text, int number) {
    if (!text.empty())
        text += u' ';
    text += numberToTcs(number);
}

void waitClockRefresh() {
    ClockState& clock = shellState().clock;
    std::unique_lock<std::mutex> lock(clock.refreshMutex);
    // The outcome is not passed on: after the time limit the callers go on with the fields as they
    // stand.
    platform::waitForDevice(clock.refreshEnded, lock, kClockWaitLimitMs,
                            [&] { return clock.clockRefreshing.load() == 0; });
}

void readClockFields() {
    refreshClockFields();
}

void speakTime() {
    waitClockRefresh();
    ClockState& clock = shellState().clock;
    if (!validTime(clock.hours, clock.minutes)) {
        // resetClock waits until its message has been said, so the announcement below does not cut
        // it off. It leaves the fields alone, hence setResetFields after it.
        resetClock();
        setResetFields();
    }
    std::u16string text;
    appendAnnouncementPiece(text, kHourMessageBase + clock.hours);
    appendAnnouncementNumber(text, clock.minutes);
    speakAnnouncement(text);
}

void speakDate() {
    waitClockRefresh();
    ClockState& clock = shellState().clock;
    if (!validDate(clock.day, clock.month, clock.year)) {
        resetClock();
        setResetFields();
    }
    if (clock.weekday == 7)
        clock.weekday = 0;
    std::u16string text;
    appendAnnouncementPiece(text, kDayMessageBase + clock.day);
    appendAnnouncementPiece(text, kMonthMessageBase + clock.month);
    // validDate does not look at the weekday: one outside 0..6 is left out of the speech and
    // causes no reset.
    if (clock.weekday >= 0 && clock.weekday <= 6)
        appendAnnouncementPiece(text, kWeekdayMessageBase + clock.weekday);
    appendAnnouncementNumber(text, clock.year + kYearBase);
    speakAnnouncement(text);
}

int resetClock() {
    ShellState& state = shellState();
    speakMessageAndWait(state.speech.systemStream, state.menuTexts.systemComments.get(),
                        kClockResetMessage);
    ClockState& clock = state.clock;
    // Raised before the wait and lowered after the write, so the flag covers the whole access to
    // the chip.
    clock.clockWriting = 1;
    waitClockRefresh();
    const auto write = state.boundFunctions.keyboard.RTC_zapis;
    // Arguments go minute, hour, weekday, day, month, year; 0 means success.
    const int result = write ? write(kResetBcd[0], kResetBcd[1], kResetBcd[2], kResetBcd[3],
                                     kResetBcd[4], kResetBcd[5])
                             : -1;
    clock.clockWriting = 0;
    if (result != 0)
        report("the clock chip could not be reset", result);
    return result;
}

int setSystemClock() {
    waitClockRefresh();
    ClockState& clock = shellState().clock;
    if (!validDate(clock.day, clock.month, clock.year) || !validTime(clock.hours, clock.minutes)) {
        resetClock();
        setResetFields();
    }
    // SystemTime counts Sunday as 0. Unlike speakDate, this converts a copy and leaves the field
    // at 7.
    const int weekday = clock.weekday == 7 ? 0 : clock.weekday.load();
    const platform::SystemTime time{static_cast<uint16_t>(clock.year + kYearBase),
                                    static_cast<uint16_t>(clock.month.load()),
                                    static_cast<uint16_t>(weekday),
                                    static_cast<uint16_t>(clock.day.load()),
                                    static_cast<uint16_t>(clock.hours.load()),
                                    static_cast<uint16_t>(clock.minutes.load()),
                                    0,
                                    0};
    // One device clock: set once, as local time.
    const bool set = platform::setLocalTime(time);
    if (!set)
        report("the device clock refused the time; year", time.year);
    return set ? 1 : 0;
}

}  // namespace shell
