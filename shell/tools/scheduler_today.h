// Today's scheduler events and what reads the date for them: the list the alarm thread scans
// (one lock; a reload swaps a whole list in), the reminders-muted flag, the lock that keeps the
// thread's announcements apart, and the neighbour entries the core calls at start-up, wake and
// after the date/time settings.
#pragma once

#include <atomic>
#include <mutex>

#include "shell/tools/event_files.h"

namespace shell {

// The date the clock fields give (waiting while the monitor refreshes them); weekday 7 is 0.
EventDate clockEventDate();
// The device clock's date and minute of the day.
EventDate deviceEventDate(int* minuteOfDay = nullptr);
// The day `days` after the clock fields' date, and the path of its one-time file.
EventDate clockDatePlus(int days);
DateRecord* addDaysToDate(DateRecord* date, int days);
// The neighbour entry: the list for date->path, the clock's date resolving patterns.
int readEventDayEntry(EventTable* events, DateRecord* date);

// A copy of today's list, and the date it belongs to.
struct TodayEvents {
    EventTable events;
    EventDate date;
    bool loaded = false;
};
TodayEvents todayEventsCopy();
// Reads the list of `date` and puts it in place of today's; its record count.
int loadTodayEvents(const EventDate& date);
// The device clock's today read again: the count (start-up, wake, the date/time settings).
int reloadTodayEvents();

std::atomic<uint8_t>& remindersMuted();
std::mutex& schedulerLock();  // held while the thread says a reminder

}  // namespace shell
