// The scheduler's event files: a day's list (its own file and the recurring files that apply),
// the three writes (append, rewrite in place, remove), each the whole new file through the safe
// save, and the stepping from one day with events to the next. Nothing here speaks.
#pragma once

#include <string>
#include <vector>

#include "shell/tools/event_record.h"

namespace shell {

// Where a record of a day list was read: its file and its place there.
struct EventSource {
    std::u16string path;
    int position = 0;
};

// A day list: at most 20 records, the day's own first, then yearly, monthly, weekly, daily.
struct EventTable {
    std::vector<EventRecord> records;
    std::vector<EventSource> sources;  // one a record
    int count() const { return static_cast<int>(records.size()); }
};

// The whole records of a file, at most 20 (a missing file gives none).
std::vector<EventRecord> readEventFile(const std::u16string& path);
// Fills the list for the day file at date->path, its name resolved in place against `today`;
// the number of records.
int readEventDay(EventTable& events, DateRecord& date, const EventDate& today);
// The record after the file's records; false when the file holds 20 already or the save failed
// (the old file whole). Creates the events folder when missing.
bool appendEventRecord(const std::u16string& path, const EventRecord& record);
// The record at position replaced; false when there is none or the save failed.
bool rewriteEventRecord(const std::u16string& path, int position, const EventRecord& record);
// The record at position removed; the last one removes the file. False when there is none or
// the file could not be written or deleted.
bool deleteEvent(const std::u16string& path, int position);
// The stored name of the nearest event file before (after) the day of `path`, names resolved
// against `today` with a 'p' weekday as '0'; the path is replaced by the found file's. False
// when there is none, and for the next one also when the folder holds 1001 files or more.
bool findPreviousEventFile(std::u16string& path, const EventDate& today);
bool findNextEventFile(std::u16string& path, const EventDate& today);

}  // namespace shell
