// Event records and names: the byte layout field by field, the calendar stepping and the
// pattern names of the recurring files.

#include "shell/tools/event_record.h"

#include <algorithm>

namespace shell {

namespace {

// Converts records to and from their stored bytes, steps through dates, and builds and takes apart
// the nine-character file names. A name is year, month, weekday digit and day, so Friday 17 May
// 2024 is 202405517. eventNameOf cuts it out of a path, eventNameOfKind turns it into a recurring
// pattern, resolveEventPattern puts a date back into a pattern, and eventFilePath makes a path
// again. The functions share no state.
constexpr int kFieldUnits = 4;

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Two or four digits as a number; -1 when any is 'p', -2 when any is neither.
int fieldValue(const std::u16string& name, int from, int count) {
    int value = 0;
    bool any = false;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = name[static_cast<std::size_t>(i)];
        // A 'p' does not end the scan, so a bad character after it is still found: "p5" gives -1,
        // "px" gives -2.
        if (c == u'p') {
            any = true;
            continue;
        }
        if (!isDigit(c))
            return -2;
        value = value * 10 + (c - u'0');
    }
    return any ? -1 : value;
}

void putNumber(std::u16string& name, int from, int count, int value) {
    // Filled from the last digit back, so 5 in two places becomes 05; higher digits that do not
    // fit are dropped.
    for (int i = from + count - 1; i >= from; --i) {
        name[static_cast<std::size_t>(i)] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
}

void putPattern(std::u16string& name, int from, int count) {
    std::fill_n(name.begin() + from, count, u'p');
}

}  // namespace

bool isSpeakableEvent(const EventRecord& record) {
    return record.hour <= kWholeDayHour && record.minute < 60;
}

std::u16string eventText(const EventRecord& record) {
    const auto end = std::find(record.text.begin(), record.text.end(), u'\0');
    return std::u16string(record.text.begin(), end);
}

void setEventText(EventRecord& record, const std::u16string& text) {
    // Zeroing first removes the rest of a longer old text. With 270 of the 276 units usable, at
    // least six zeros stay behind the text as its terminator.
    record.text.fill(0);
    const std::size_t length = std::min<std::size_t>(text.size(), kEventTextMax);
    std::copy_n(text.begin(), length, record.text.begin());
}

int eventMinuteOfDay(const EventRecord& record) {
    // 23:59 is 1439, so a whole-day record comes after every timed one; an hour above 24 counts as
    // 24.
    return record.hour >= kWholeDayHour ? 1440 + record.minute : record.hour * 60 + record.minute;
}

std::string encodeEvent(const EventRecord& record) {
    std::string bytes;
    bytes.reserve(kEventBytes);
    auto put = [&bytes](uint16_t unit) {
        // Low byte first, whatever the processor's own order: 300 (0x012C) is stored as 2C 01.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    };
    put(record.hour);
    put(record.minute);
    put(record.lead);
    put(record.kind);
    for (char16_t unit : record.text)
        put(unit);
    return bytes;
}

EventRecord decodeEvent(const char* bytes) {
    auto unit = [bytes](int i) {
        // Where char is signed, a low byte of 0x80 or more would, without the uint8_t cast, extend
        // its sign over the high byte. The values are taken as they are; isSpeakableEvent judges
        // hour and minute later.
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                     static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    };
    EventRecord record;
    record.hour = unit(0);
    record.minute = unit(1);
    record.lead = unit(2);
    record.kind = unit(3);
    for (int i = 0; i < kEventTextUnits; ++i)
        record.text[static_cast<std::size_t>(i)] = unit(kFieldUnits + i);
    return record;
}

int daysInEventMonth(int month, int year) {
    switch (month) {
        case 2:
            return year % 4 == 0 ? 29 : 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        default:
            return 31;
    }
}

EventDate nextDay(const EventDate& date) {
    EventDate next = date;
    if (++next.day > daysInEventMonth(next.month, next.year)) {
        next.day = 1;
        if (++next.month > 12) {
            next.month = 1;
            ++next.year;
        }
    }
    // Counted on from the given weekday, not worked out from the date, so the caller's must be
    // right: 31 December 2024 with 2 gives 1 January 2025 with 3.
    next.weekday = (date.weekday + 1) % 7;
    return next;
}

int weekdayOf(int year, int month, int day) {
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day shifts only the dates after
    // it. 1 January 2000 gives 1999 + 499 - 19 + 4 + 0 + 1 = 2484, remainder 6, Saturday.
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[(month + 11) % 12] + day) % 7;
}

std::u16string eventFilePath(const std::u16string& name) {
    return std::u16string(kEventsFolder) + u"\\" + name + u".vdl";
}

std::u16string makeEventFileName(int day, int weekday, int month, int year) {
    std::u16string name(kEventNameLength, u'0');
    putNumber(name, 0, 4, year);
    putNumber(name, 4, 2, month);
    putNumber(name, 6, 1, weekday);
    putNumber(name, 7, 2, day);
    return eventFilePath(name);
}

std::u16string eventNameOf(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u'\\');
    const std::u16string last = slash == std::u16string::npos ? path : path.substr(slash + 1);
    // Only the length and the extension, in either case, are tested; whether the nine characters
    // form a name is for parseEventName.
    if (last.size() != kEventNameLength + 4)
        return u"";
    std::u16string extension = last.substr(kEventNameLength);
    for (char16_t& c : extension)
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    if (extension != u".vdl")
        return u"";
    return last.substr(0, kEventNameLength);
}

bool resolveEventPattern(std::u16string& name, const EventDate& today) {
    if (name.size() != kEventNameLength)
        return false;
    bool replaced = false;
    if (name[0] == u'p') {
        putNumber(name, 0, 4, today.year);
        replaced = true;
    }
    if (name[4] == u'p') {
        putNumber(name, 0, 4, today.year);
        putNumber(name, 4, 2, today.month);
        replaced = true;
    }
    // A 'p' day also replaces year and month, even where they were digits. The weekday is not
    // matched to today: on Friday 17 May 2024 pppppp1pp becomes 202405117.
    if (name[7] == u'p') {
        putNumber(name, 0, 4, today.year);
        putNumber(name, 4, 2, today.month);
        putNumber(name, 7, 2, today.day);
        replaced = true;
    }
    return replaced;
}

std::u16string eventNameOfKind(const std::u16string& dayName, int kind, char16_t weeklyDigit) {
    // dayName must have nine characters, since the length is not checked here. kOnceEvent and
    // unknown kinds return it unchanged.
    std::u16string name = dayName;
    switch (kind) {
        case kYearlyEvent:
            putPattern(name, 0, 4);
            name[6] = u'8';
            break;
        case kMonthlyEvent:
            putPattern(name, 0, 6);
            name[6] = u'8';
            break;
        case kWeeklyEvent:
            putPattern(name, 0, 6);
            putPattern(name, 7, 2);
            name[6] = weeklyDigit;
            break;
        case kDailyEvent:
            putPattern(name, 0, kEventNameLength);
            break;
        default:
            break;
    }
    return name;
}

bool parseEventName(const std::u16string& name, EventNameFields& fields) {
    if (name.size() != kEventNameLength)
        return false;
    fields.year = fieldValue(name, 0, 4);
    fields.month = fieldValue(name, 4, 2);
    fields.weekday = fieldValue(name, 6, 1);
    fields.day = fieldValue(name, 7, 2);
    // Calendar ranges are not tested, and the weekday 8 of yearly and monthly names has to pass.
    // After false a field may hold -2.
    return fields.year != -2 && fields.month != -2 && fields.weekday != -2 && fields.day != -2;
}

}  // namespace shell
