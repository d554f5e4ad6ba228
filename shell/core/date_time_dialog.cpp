// runDateTimeSettings: six spoken fields typed digit by digit. Only valid values are taken, and
// the chip and the device clock are written once, at the end, with a date that exists.

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/device_clock.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr int kKeyWaitMs = 1000;
constexpr int kSpaceKey = 32;
constexpr int kYearBase = 2000;

enum Field { kWeekday, kDay, kMonth, kYear, kHour, kMinute, kFieldCount };

struct FieldRule {
    int prompt;
    char16_t firstLow;
    char16_t firstHigh;
    int low;  // the two-digit value's range
    int high;
};

constexpr FieldRule kRules[kFieldCount] = {
    {117, u'1', u'7', 1, 7},  {118, u'0', u'3', 1, 31}, {119, u'0', u'1', 1, 12},
    {120, u'0', u'9', 0, 99}, {115, u'0', u'2', 0, 23}, {116, u'0', u'5', 0, 59},
};

// What a field's key read gave.
enum class Read { Digit, Next, Back, Other };

struct DialogKey {
    Read kind;
    int key;
};

DialogKey readDialogKey() {
    ShellState& state = shellState();
    const int key = getUnhandledKey(kKeyWaitMs);
    if (key == 0 || static_cast<uint16_t>(key) == state.keyMap.slot(KeySlot::kmBack))
        return {Read::Back, key};  // a sleep request leaves the dialog as back does
    if (key == kSpaceKey || static_cast<uint16_t>(key) == state.keyMap.slot(KeySlot::kmConfirm))
        return {Read::Next, key};
    return {echoDigitKey(state.speech.systemStream, key) ? Read::Digit : Read::Other, key};
}

std::u16string digits(int value, bool oneDigit) {
    std::u16string text;
    if (!oneDigit)
        text += static_cast<char16_t>(u'0' + value / 10 % 10);
    text += static_cast<char16_t>(u'0' + value % 10);
    return text;
}

void sayText(const std::u16string& text) {
    speakText(shellState().speech.systemStream, text.c_str());
}

void announce(Field field, int value) {
    std::u16string text;
    appendAnnouncementPiece(text, kRules[field].prompt);
    text += u' ';
    text += digits(value, field == kWeekday);
    sayText(text);
}

// A refused key's echo is said whole before the field is announced again, as an accepted
// value's is: cut at once, the person would not hear what was refused.
void announceAgain(Field field, int value) {
    waitForSystemSilence();
    announce(field, value);
}

void sayNewValue(Field field, int value) {
    waitForSystemSilence();
    sayText(u" " + digits(value, field == kWeekday));
}

// One field until next (true) or back (false); value holds what was typed and accepted.
bool editField(Field field, int& value) {
    const FieldRule& rule = kRules[field];
    announce(field, value);
    for (;;) {
        DialogKey first = readDialogKey();
        if (first.kind != Read::Digit && first.kind != Read::Other) {
            return first.kind == Read::Next;
        }
        if (first.kind == Read::Other || first.key < rule.firstLow || first.key > rule.firstHigh) {
            announceAgain(field, value);
            continue;
        }
        int typed = first.key - u'0';
        if (field != kWeekday) {
            const DialogKey second = readDialogKey();
            if (second.kind == Read::Back || second.kind == Read::Next)
                return second.kind == Read::Next;
            typed = second.kind == Read::Digit ? typed * 10 + (second.key - u'0') : -1;
        }
        if (typed < rule.low || typed > rule.high) {
            announceAgain(field, value);
            continue;
        }
        value = typed;
        sayNewValue(field, value);
    }
}

int toBcd(int value) {
    return (value / 10) * 16 + value % 10;
}

bool dayFitsMonth(int day, int month, int year) {
    return day <= daysInMonth(month, year + kYearBase);
}

// The chip, then the device clock (local time, seconds 0).
void writeDateTime(const int (&v)[kFieldCount]) {
    ShellState& state = shellState();
    ClockState& clock = state.clock;
    clock.clockWriting = 1;
    waitClockRefresh();
    const auto write = state.boundFunctions.keyboard.RTC_zapis;
    const int result = write ? write(toBcd(v[kMinute]), toBcd(v[kHour]), toBcd(v[kWeekday]),
                                     toBcd(v[kDay]), toBcd(v[kMonth]), toBcd(v[kYear]))
                             : -1;
    clock.clockWriting = 0;
    if (result != 0)
        logError(__FILE_NAME__, __LINE__, "the clock chip could not be set: %d", result);
    const platform::SystemTime time{static_cast<uint16_t>(v[kYear] + kYearBase),
                                    static_cast<uint16_t>(v[kMonth]),
                                    static_cast<uint16_t>(v[kWeekday] == 7 ? 0 : v[kWeekday]),
                                    static_cast<uint16_t>(v[kDay]),
                                    static_cast<uint16_t>(v[kHour]),
                                    static_cast<uint16_t>(v[kMinute]),
                                    0,
                                    0};
    if (!platform::setLocalTime(time))
        logError(__FILE_NAME__, __LINE__, "the device clock refused the dialog's time");
}

// A field out of its range starts from the nearest value the dialog accepts.
int startValue(Field field, int value) {
    const FieldRule& rule = kRules[field];
    return value < rule.low ? rule.low : (value > rule.high ? rule.high : value);
}

}  // namespace

void runDateTimeSettings() {
    waitClockRefresh();
    const ClockState& clock = shellState().clock;
    int values[kFieldCount] = {clock.weekday == 0 ? 7 : clock.weekday.load(),
                               clock.day.load(),
                               clock.month.load(),
                               clock.year.load(),
                               clock.hours.load(),
                               clock.minutes.load()};
    for (int f = 0; f < kFieldCount; ++f)
        values[f] = startValue(static_cast<Field>(f), values[f]);
    int field = kWeekday;
    while (field < kFieldCount) {
        if (!editField(static_cast<Field>(field), values[field]))
            return;
        ++field;
        // A day its month does not have goes back to the day field before anything is written.
        if (field == kFieldCount && !dayFitsMonth(values[kDay], values[kMonth], values[kYear]))
            field = kDay;
    }
    writeDateTime(values);
}

}  // namespace shell
