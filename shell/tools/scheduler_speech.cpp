// The scheduler's spoken lines, composed from message pieces and spoken on the system stream.

#include "shell/tools/scheduler_speech.h"

#include <string>

#include "platform/base/clock.h"
#include "shell/core/device_clock.h"
#include "shell/core/key_reading.h"
#include "shell/core/message_lines.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/scheduler_today.h"

namespace shell {

namespace {

// Builds spoken lines from numbered messages, plain numbers and the event's own text, and speaks
// them while watching the keyboard. Speaking goes through speakAndPoll, which stops at a key and
// returns it; the day and date speakers pass that key up, while the functions for tomorrow and for
// today's remaining events leave it pending for the next reader. Results of 0 and 1 are states,
// not keys.
constexpr int kHourMessageBase = 41;
// The bases adjoin: hours 0 to 23 take 41 to 64, days 1 to 31 take 65 to 95, months 96 to 107, and
// weekdays start at 108 with Sunday.
constexpr int kDayMessageBase = 64;
constexpr int kMonthMessageBase = 95;
constexpr int kWeekdayMessageBase = 108;
constexpr int kKindMessageBase = 389;
constexpr int kTomorrowMessage = 394;
// Of the leads the dialogs offer, only 1440 reaches this; 120 stays below it.
constexpr int kDayAheadLead = 201;
// Gives the speech time to begin, as a test made too early would find silence and end the wait at
// once.
constexpr uint32_t kBeforePollMs = 100;
constexpr int kPollMs = 10;

void appendNumber(std::u16string& text, int number) {
    if (!text.empty())
        text += u' ';
    const std::string digits = std::to_string(number);
    text.append(digits.begin(), digits.end());
}

int clockMinuteOfDay() {
    waitClockRefresh();
    const ClockState& clock = shellState().clock;
    return clock.hours.load() * 60 + clock.minutes.load();
}

}  // namespace

void appendMessagePiece(std::u16string& text, int message) {
    std::u16string piece = copyOfMessageLine(message);
    if (piece.empty())
        piece = missingLineWords(message);
    // The stop is dropped so that a piece can stand in mid-sentence; only one is removed.
    if (!piece.empty() && piece.back() == u'.')
        piece.pop_back();
    if (!text.empty())
        text += u' ';
    text += piece;
}

// A record at 14:05 gives message 55, then "5", then its text. The hour test keeps the time out of
// whole-day records.
std::u16string eventLine(const EventRecord& record, bool withKind) {
    std::u16string line;
    if (record.hour < kWholeDayHour) {
        appendMessagePiece(line, kHourMessageBase + record.hour);
        appendNumber(line, record.minute);
        line += u' ';
    }
    line += eventText(record);
    if (withKind && record.kind >= kDailyEvent && record.kind <= kYearlyEvent)
        appendMessagePiece(line, kKindMessageBase + record.kind);
    return line;
}

int speakAndPoll(const std::u16string& text) {
    SpeechStreamInfo* stream = shellState().speech.systemStream;
    speakText(stream, text.c_str());
    platform::sleep(kBeforePollMs);
    while (isSystemSpeaking()) {
        const int key = readKeyNow(kPollMs);
        if (key != 0) {
            stopSpeaking(stream);
            return key;
        }
    }
    return 0;
}

int speakEventRecord(const EventTable& events, int index, bool all) {
    if (index < 0 || index >= events.count())
        return 0;
    const EventRecord& record = events.records[static_cast<std::size_t>(index)];
    if (!isSpeakableEvent(record))
        return 0;
    // Testing all first avoids waiting for the clock when it is not needed. An event of the
    // current minute is still said.
    if (!all && eventMinuteOfDay(record) < clockMinuteOfDay())
        return 0;
    return speakAndPoll(eventLine(record, true));
}

int speakDayEvents(DateRecord& date, bool all) {
    if (date.path.empty())
        return 0;
    EventTable events;
    if (readEventDay(events, date, clockEventDate()) == 0)
        return 0;
    for (int i = 0; i < events.count(); ++i)
        if (const int key = speakEventRecord(events, i, all))
            return key;
    // Also reached when each record was skipped as past or invalid: 1 says that the day has
    // records, not that something was heard.
    return 1;
}

int announceTomorrowEvents(int daysAhead) {
    const EventDate day = clockDatePlus(daysAhead);
    DateRecord date{makeEventFileName(day.day, day.weekday, day.month, day.year)};
    EventTable events;
    if (readEventDay(events, date, clockEventDate()) == 0)
        return 0;
    for (const EventRecord& record : events.records) {
        if (!isSpeakableEvent(record))
            break;
        if (record.lead < kDayAheadLead)
            continue;
        std::u16string line;
        appendMessagePiece(line, kTomorrowMessage);
        line += u' ';
        line += eventText(record);
        if (const int key = speakAndPoll(line)) {
            // The return value tells only whether the day has records, so the key is handed on
            // this way.
            setPendingKey(key);
            break;
        }
    }
    return 1;
}

int speakEventDate(const std::u16string& path) {
    EventNameFields fields;
    if (!parseEventName(eventNameOf(path), fields))
        return 0;
    std::u16string line;
    // With day, month and year all open the name is a weekly pattern, and % 7 turns a Sunday
    // written as 7 into 0, message 108. Otherwise each part is said only if it is set, so a yearly
    // name gives day and month without a year.
    if (fields.year < 0 && fields.month < 0 && fields.day < 0) {
        if (fields.weekday >= 0)
            appendMessagePiece(line, kWeekdayMessageBase + fields.weekday % 7);
    } else {
        if (fields.day >= 1 && fields.day <= 31)
            appendMessagePiece(line, kDayMessageBase + fields.day);
        if (fields.month >= 1 && fields.month <= 12)
            appendMessagePiece(line, kMonthMessageBase + fields.month);
        if (fields.year >= 0)
            appendNumber(line, fields.year);
    }
    return speakAndPoll(line);
}

void speakDayEventsEntry(DateRecord* date, int flags) {
    if (date)
        speakDayEvents(*date, flags != 0);
}

void announceTomorrowEventsEntry(int daysAhead) {
    announceTomorrowEvents(daysAhead);
}

void speakTodayEvents() {
    DateRecord today;
    addDaysToDate(&today, 0);
    const int result = speakDayEvents(today, false);
    // Leaves out 0 and 1, which are not keys; negative values count as keys.
    if (result > 1 || result < 0)
        setPendingKey(result);
}

}  // namespace shell
