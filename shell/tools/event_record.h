// The scheduler's event record and its file names: 560-byte records of four 16-bit fields and
// 276 text units, files named by date or by a recurring pattern in the events folder, and the
// day-by-day stepping of dates. Reading and writing the files is event_files.h's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shell {

constexpr char16_t kParametersFolder[] = u"\\Flashdisk\\Vondrel_parametry";
constexpr char16_t kEventsFolder[] = u"\\Flashdisk\\Vondrel_parametry\\wydarzenia";
constexpr int kEventBytes = 560;
constexpr int kEventTextUnits = 276;  // units 4..279 of a record
constexpr int kEventTextMax = 270;    // what the dialogs let the user type
constexpr int kDayEventCapacity = 20;
constexpr int kEventFileMaxBytes = kDayEventCapacity * kEventBytes;
constexpr int kWholeDayHour = 24;
constexpr int kEventNameLength = 9;  // YYYYMMwDD, 'p' for any value of a field

enum EventKind : uint16_t {
    kOnceEvent = 0,
    kDailyEvent,
    kWeeklyEvent,
    kMonthlyEvent,
    kYearlyEvent
};
constexpr int kEventKinds = 5;

struct EventRecord {
    uint16_t hour = 0;    // 0..23, 24 a whole-day event
    uint16_t minute = 0;  // 0..59
    uint16_t lead = 0;    // reminder lead in minutes, 0 for a whole-day event
    uint16_t kind = kOnceEvent;
    std::array<char16_t, kEventTextUnits> text{};  // terminated, or filling all the units
};

// A calendar day; weekday 0..6, Sunday 0.
struct EventDate {
    int year = 2000;  // full year
    int month = 1;
    int day = 1;
    int weekday = 6;
    bool operator==(const EventDate& o) const {
        return year == o.year && month == o.month && day == o.day;
    }
    bool operator!=(const EventDate& o) const { return !(*this == o); }
};

// A day of the scheduler: the path of its event file (one-time or pattern name).
struct DateRecord {
    std::u16string path;
};

// Hour above 24 or minute 60 or more: never spoken, and it ends the day-ahead list.
bool isSpeakableEvent(const EventRecord& record);
// The text up to its terminator or the record's end.
std::u16string eventText(const EventRecord& record);
// The text cut to kEventTextMax characters, the units after it zero.
void setEventText(EventRecord& record, const std::u16string& text);
// Minutes of the day; a whole-day record counts as 1440 + minute.
int eventMinuteOfDay(const EventRecord& record);

// 560 little-endian bytes, field by field.
std::string encodeEvent(const EventRecord& record);
EventRecord decodeEvent(const char* bytes);  // kEventBytes of them

// The date one day on, as the calendar has it (February 29 in years divisible by 4).
EventDate nextDay(const EventDate& date);
// Weekday 0..6 of a date, Sunday 0.
int weekdayOf(int year, int month, int day);
int daysInEventMonth(int month, int year);

// "<folder>\YYYYMMwDD.vdl".
std::u16string makeEventFileName(int day, int weekday, int month, int year);
std::u16string eventFilePath(const std::u16string& name);  // name: nine characters
// The nine name characters of a path, empty when its last component is not a nine-character
// name with ".vdl".
std::u16string eventNameOf(const std::u16string& path);
// Replaces the 'p' fields of the nine characters with `today` (year; year and month; year,
// month and day); the weekday stays. True when something was replaced.
bool resolveEventPattern(std::u16string& name, const EventDate& today);
// The name of the file holding records of `kind` for a one-time day name: the fields of the
// kind become 'p', the weekday '8' (yearly, monthly) or weeklyDigit ('1'..'7', 7 Sunday).
std::u16string eventNameOfKind(const std::u16string& dayName, int kind, char16_t weeklyDigit);
// The date a name spells where it is digits (fields of 'p' left as -1); false for a name
// that is no event name.
struct EventNameFields {
    int year = -1, month = -1, weekday = -1, day = -1;
};
bool parseEventName(const std::u16string& name, EventNameFields& fields);

}  // namespace shell
