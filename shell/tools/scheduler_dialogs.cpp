// The add and edit dialogs: two-digit fields with their prompts, the lead and recurrence lists,
// the text through the line editor, and the record written to the file of its kind.

#include "shell/tools/scheduler_dialogs.h"

#include <array>

#include "shell/core/app_keys.h"
#include "shell/core/device_clock.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/scheduler_today.h"

namespace shell {

namespace {

// Asks for an event step by step and gathers the answers in local copies, so backing out midway
// changes neither a file nor the caller's record. Adding and editing share the readers for
// two-digit fields, spoken lists and text, which treat key 0 (no key) like the back key. Adding
// asks the date first and writes the finished record itself; editing returns the record and leaves
// the writing to its caller.
constexpr int kHourPrompt = 115;
constexpr int kMinutePrompt = 116;
constexpr int kDayPrompt = 118;
constexpr int kMonthPrompt = 119;
constexpr int kYearPrompt = 120;
constexpr int kTextPrompt = 382;
// Spoken lists add the position to their first message, so the lead at index 2 of kLeads, 30
// minutes, is message 385. The order of kLeads must therefore match the messages.
constexpr int kFirstLeadMessage = 383;
constexpr int kFirstKindMessage = 389;
constexpr int kWholeDayQuestion = 404;
constexpr int kWeekdayQuestion = 887;
constexpr int kFirstWeekdayMessage = 108;
// Years are typed as two digits on top of this, which gives 2000 to 2099.
constexpr int kFirstYear = 2000;
constexpr std::array<uint16_t, 6> kLeads = {10, 15, 30, 60, 120, 1440};

// Kept means that the user confirmed without typing, and the caller's variable still holds its old
// value.
enum class Field { Value, Kept, Cancelled };

// firstMax turns down a hopeless first digit at once; min and max judge the whole number. For
// hours, '2' passes as a first digit, but 27 is then refused by the maximum of 23.
struct FieldRule {
    int prompt;
    char16_t firstMax;  // the highest first digit
    int min;
    int max;
};

bool isDigitKey(int key, char16_t highest) {
    return key >= u'0' && key <= highest;
}

// Two digit keys under the prompt, repeated until they make a value of the rule; kmConfirm
// keeps the value there is.
Field readTwoDigits(const FieldRule& rule, int& value) {
    SpeechStreamInfo* stream = shellState().speech.systemStream;
    for (;;) {
        saySystemMessage(rule.prompt);
        const int first = getKey(kKeyWaitMs);
        if (first == 0 || isEntryKey(first, KeySlot::kmBack))
            return Field::Cancelled;
        if (isEntryKey(first, KeySlot::kmConfirm))
            return Field::Kept;
        // The echo comes before the range test, so a digit that is too high is still heard before
        // the prompt returns.
        if (!echoDigitKey(stream, first) || !isDigitKey(first, rule.firstMax))
            continue;
        const int second = getKey(kKeyWaitMs);
        if (second == 0 || isEntryKey(second, KeySlot::kmBack))
            return Field::Cancelled;
        if (!echoDigitKey(stream, second))
            continue;
        // The keys '1' and '7' make 1 * 10 + 7 = 17.
        const int entered = (first - u'0') * 10 + (second - u'0');
        if (entered < rule.min || entered > rule.max)
            continue;
        // Lets the echo of the last digit finish before the caller speaks its next prompt.
        waitForSystemSilence();
        value = entered;
        return Field::Value;
    }
}

// A spoken list of `count` messages from `first`: the chosen position, -1 when cancelled.
int chooseFromList(int first, int count, int start, bool spaceForward) {
    // Both directions wrap: with six entries, previous from 0 gives (0 + 5) % 6 = 5. Other keys
    // leave the position alone and the entry is said again.
    int position = start;
    for (;;) {
        saySystemMessage(first + position);
        const int key = getKey(kKeyWaitMs);
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return -1;
        if (isEntryKey(key, KeySlot::kmConfirm))
            return position;
        if (isEntryKey(key, KeySlot::kmPrevious))
            position = (position + count - 1) % count;
        else if (isEntryKey(key, KeySlot::kmNext) || (spaceForward && key == kSpaceKey))
            position = (position + 1) % count;
    }
}

// The text under the prompt, at most 270 characters; false when backed out of.
bool readEventText(EventRecord& record) {
    // The zeroed buffer ends the copied old text, and the editor then works on it in place. The
    // record takes the new text only after the editor returns without a negative result.
    std::array<char16_t, kEntryUnits> entry{};
    const std::u16string old = eventText(record);
    std::copy_n(old.begin(), std::min<std::size_t>(old.size(), kEntryMaxLength), entry.begin());
    saySystemMessage(kTextPrompt);
    if (editTextLine(entry.data(), 0, 0) < 0)
        return false;
    setEventText(record, entry.data());
    return true;
}

// A lead outside the list, such as the 0 of a whole-day record, starts the list at its first
// entry, 10 minutes.
int leadPosition(uint16_t lead) {
    for (std::size_t i = 0; i < kLeads.size(); ++i)
        if (kLeads[i] == lead)
            return static_cast<int>(i);
    return 0;
}

// Hour and minute (kmConfirm keeps the record's); false when cancelled.
bool readTime(EventRecord& record) {
    // Both fields start from the record's values, and the record is written only after both are
    // read, so a cancel at the minute does not leave a new hour behind.
    int hour = record.hour;
    if (readTwoDigits({kHourPrompt, u'2', 0, 23}, hour) == Field::Cancelled)
        return false;
    int minute = record.minute;
    if (readTwoDigits({kMinutePrompt, u'5', 0, 59}, minute) == Field::Cancelled)
        return false;
    record.hour = static_cast<uint16_t>(hour);
    record.minute = static_cast<uint16_t>(minute);
    return true;
}

// Day, month and year; a day past its month asks the day again. False when cancelled.
bool readDate(EventDate& date) {
    int day = date.day;
    int month = date.month;
    // The offset from 2000 is kept here, since that is what the two-digit field reads and checks.
    int year = date.year - kFirstYear;
    bool askMonthAndYear = true;
    for (;;) {
        if (readTwoDigits({kDayPrompt, u'3', 1, 31}, day) == Field::Cancelled)
            return false;
        if (askMonthAndYear) {
            if (readTwoDigits({kMonthPrompt, u'1', 1, 12}, month) == Field::Cancelled ||
                readTwoDigits({kYearPrompt, u'9', 0, 99}, year) == Field::Cancelled)
                return false;
            askMonthAndYear = false;
        }
        // For 31, 4, 25 the month has 30 days, so the loop asks for the day again while April and
        // 2025 stand.
        if (day <= daysInEventMonth(month, kFirstYear + year))
            break;
    }
    // The weekday is worked out from the entered date, as the file name carries it too.
    date = {kFirstYear + year, month, day, weekdayOf(kFirstYear + year, month, day)};
    return true;
}

void cancelDialog() {
    speakMessageAndWait(shellState().speech.systemStream,
                        shellState().menuTexts.systemComments.get(), kCancelledMessage);
}

}  // namespace

// The log line takes narrow text, so each UTF-16 unit outside ASCII becomes '?'.
void reportEventWriteError(const char* what, const std::u16string& path) {
    std::string name;
    for (char16_t c : path)
        name += c < 0x80 ? static_cast<char>(c) : '?';
    logError(__FILE_NAME__, __LINE__, "scheduler: %s %s failed", what, name.c_str());
    speakMessageAndWait(shellState().speech.systemStream,
                        shellState().menuTexts.systemComments.get(), kWriteErrorMessage);
}

// The key starts as 0, which is not the previous key, so the first turn moves from 0 to 1 and the
// list opens on Monday, message 109. Going back stops at Sunday, while going forward wraps from
// Saturday to it. Any key not tested here also moves forward.
char16_t askWeekday() {
    speakMessageAndWait(shellState().speech.systemStream,
                        shellState().menuTexts.systemComments.get(), kWeekdayQuestion);
    int weekday = 0;
    int key = 0;
    for (;;) {
        if (isEntryKey(key, KeySlot::kmPrevious))
            weekday = weekday > 0 ? weekday - 1 : 0;
        else
            weekday = (weekday + 1) % 7;
        saySystemMessage(kFirstWeekdayMessage + weekday);
        key = getKey(kKeyWaitMs);
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return 0;
        // Weekday 0 is Sunday and is returned as '7', which leaves 0 free to mean cancelled;
        // Wednesday, 3, is returned as '3'.
        if (key == kSpaceKey || isEntryKey(key, KeySlot::kmConfirm))
            return weekday == 0 ? u'7' : static_cast<char16_t>(u'0' + weekday);
    }
}

// A one-time event needs a full date in the name, and its weekday is computed again from that
// date. Wildcard parts are negative and fail the tests, so such names take the general path below.
std::u16string eventPathOfKind(const std::u16string& dayName, int kind, char16_t weeklyDigit) {
    EventNameFields fields;
    if (kind == kOnceEvent && parseEventName(dayName, fields) && fields.year >= 0 &&
        fields.month >= 1 && fields.day >= 1)
        return makeEventFileName(fields.day, weekdayOf(fields.year, fields.month, fields.day),
                                 fields.month, fields.year);
    return eventFilePath(eventNameOfKind(dayName, kind, weeklyDigit));
}

int addEvent() {
    ShellState& state = shellState();
    const EventDate today = clockEventDate();
    EventDate date = today;
    EventRecord record;
    waitClockRefresh();
    // The present time is the default that kmConfirm keeps in the hour and minute fields.
    record.hour = static_cast<uint16_t>(state.clock.hours.load());
    record.minute = static_cast<uint16_t>(state.clock.minutes.load());
    if (!readDate(date)) {
        cancelDialog();
        return 0;
    }
    saySystemMessage(kWholeDayQuestion);
    const int answer = getKey(kKeyWaitMs);
    if (isEntryKey(answer, KeySlot::kmYes)) {
        record.hour = kWholeDayHour;
        record.minute = 0;
        record.lead = 0;
    } else {
        // No answer, a cancelled time and a cancelled list all end up as -1, so one test below
        // handles them.
        const int lead = answer == 0 || !readTime(record)
                             ? -1
                             : chooseFromList(kFirstLeadMessage, kLeads.size(), 0, false);
        if (lead < 0) {
            cancelDialog();
            return 0;
        }
        record.lead = kLeads[static_cast<std::size_t>(lead)];
    }
    const int kind =
        readEventText(record) ? chooseFromList(kFirstKindMessage, kEventKinds, 0, true) : -1;
    // Kinds other than weekly get '7' as a filler, so that 0 here can only mean a cancelled
    // weekday question.
    const char16_t weekly = kind == kWeeklyEvent ? askWeekday() : u'7';
    if (kind < 0 || weekly == 0) {
        cancelDialog();
        return 0;
    }
    record.kind = static_cast<uint16_t>(kind);
    const std::u16string dayName =
        eventNameOf(makeEventFileName(date.day, date.weekday, date.month, date.year));
    const std::u16string path = eventPathOfKind(dayName, kind, weekly);
    // The first write of the dialog, made after the last question, so a cancel before it has
    // nothing to undo.
    if (!appendEventRecord(path, record)) {
        reportEventWriteError("adding to", path);
        return 0;
    }
    return 1;
}

bool editEventDialog(EventRecord& record, char16_t* weeklyDigit) {
    EventRecord edited = record;
    saySystemMessage(kWholeDayQuestion);
    const int answer = getKey(kKeyWaitMs);
    if (answer == 0 || isEntryKey(answer, KeySlot::kmBack))
        return false;
    if (isEntryKey(answer, KeySlot::kmYes)) {
        edited.hour = kWholeDayHour;
        edited.minute = 0;
        edited.lead = 0;
    } else {
        if (edited.hour >= kWholeDayHour) {  // a whole-day event given a time starts at 00:00
            edited.hour = 0;
            edited.minute = 0;
        }
        if (!readTime(edited))
            return false;
        const int lead =
            chooseFromList(kFirstLeadMessage, kLeads.size(), leadPosition(edited.lead), false);
        if (lead < 0)
            return false;
        edited.lead = kLeads[static_cast<std::size_t>(lead)];
    }
    if (!readEventText(edited))
        return false;
    const int kind = chooseFromList(kFirstKindMessage, kEventKinds,
                                    edited.kind < kEventKinds ? edited.kind : 0, true);
    if (kind < 0)
        return false;
    // A record that was weekly already keeps its file and so its weekday; the question is asked
    // only when the kind changes to weekly.
    if (kind == kWeeklyEvent && kind != record.kind) {
        const char16_t digit = askWeekday();
        if (digit == 0)
            return false;
        if (weeklyDigit)
            *weeklyDigit = digit;
    }
    edited.kind = static_cast<uint16_t>(kind);
    record = edited;
    return true;
}

}  // namespace shell
