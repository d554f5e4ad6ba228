// Today's list behind one mutex: the thread copies it out before a scan, reloads swap a whole
// list in, so the thread never reads a list half rewritten.

#include "shell/tools/scheduler_today.h"

#include "platform/base/clock.h"
#include "shell/core/device_clock.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

std::mutex g_todayMutex;
TodayEvents g_today;  // guarded by g_todayMutex

constexpr int kFirstYear = 2000;

}  // namespace

EventDate clockEventDate() {
    waitClockRefresh();
    const ClockState& clock = shellState().clock;
    EventDate date;
    date.year = kFirstYear + clock.year.load();
    date.month = clock.month.load();
    date.day = clock.day.load();
    date.weekday = clock.weekday.load() % 7;
    return date;
}

EventDate deviceEventDate(int* minuteOfDay) {
    const platform::SystemTime now = platform::localTime();
    if (minuteOfDay)
        *minuteOfDay = now.hour * 60 + now.minute;
    return {now.year, now.month, now.day, now.dayOfWeek % 7};
}

EventDate clockDatePlus(int days) {
    EventDate date = clockEventDate();
    for (int i = 0; i < days; ++i)
        date = nextDay(date);
    return date;
}

DateRecord* addDaysToDate(DateRecord* date, int days) {
    if (!date)
        return date;
    const EventDate day = clockDatePlus(days);
    date->path = makeEventFileName(day.day, day.weekday, day.month, day.year);
    return date;
}

int readEventDayEntry(EventTable* events, DateRecord* date) {
    if (!events || !date)
        return 0;
    return readEventDay(*events, *date, clockEventDate());
}

TodayEvents todayEventsCopy() {
    std::lock_guard<std::mutex> lock(g_todayMutex);
    return g_today;
}

int loadTodayEvents(const EventDate& date) {
    TodayEvents fresh;
    DateRecord day{makeEventFileName(date.day, date.weekday, date.month, date.year)};
    readEventDay(fresh.events, day, date);
    fresh.date = date;
    fresh.loaded = true;
    const int count = fresh.events.count();
    std::lock_guard<std::mutex> lock(g_todayMutex);
    g_today = std::move(fresh);
    return count;
}

// The device clock's date, not the clock fields': right after the date/time dialog the fields
// still hold the old date until the monitor's next refresh, and the thread goes by the clock.
int reloadTodayEvents() {
    return loadTodayEvents(deviceEventDate());
}

std::atomic<uint8_t>& remindersMuted() {
    static std::atomic<uint8_t> muted{0};
    return muted;
}

std::mutex& schedulerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace shell
