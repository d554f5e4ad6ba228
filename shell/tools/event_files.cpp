// Event files read whole-record by whole-record and written whole through the safe save, so a
// cut or a full disk leaves the old file; a trailing part record is never read nor kept.

#include "shell/tools/event_files.h"

#include <algorithm>

#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"

namespace shell {

namespace {

// Builds a day's event list from several files and saves changes to one file at a time.
// readEventDay keeps, beside each record, the file and position that rewriteEventRecord and
// deleteEvent take. Those two and appendEventRecord read the file again, change the records in
// memory and pass them all to writeRecords, so nothing is cached between calls. Stepping lists the
// folder anew each time and compares only names, without opening an event file.
constexpr int kStepFileLimit = 1001;

std::string readUpTo(const std::u16string& path, uint32_t limit) {
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    std::string bytes;
    if (!file.isOpen())
        return bytes;
    bytes.resize(limit);
    uint32_t total = 0;
    // A read may bring fewer bytes than asked, so the loop goes on until the limit, the file's end
    // or a failure.
    while (total < limit) {
        uint32_t done = 0;
        if (!file.read(bytes.data() + total, limit - total, &done) || done == 0)
            break;
        total += done;
    }
    bytes.resize(total);
    return bytes;
}

bool writeRecords(const std::u16string& path, const std::vector<EventRecord>& records) {
    // An empty list is stored as no file at all, so stepping no longer finds it.
    if (records.empty())
        return platform::deleteFile(path.c_str());
    std::string bytes;
    for (const EventRecord& record : records)
        bytes += encodeEvent(record);
    return platform::replaceFile(path.c_str(), bytes);
}

// The resolved name as compared: year, month, day, then the weekday ('p' as '0').
std::u16string comparisonKey(std::u16string name, const EventDate& today) {
    // With today 17 May 2024, 202405517 gives 202405175 and pppppp817 gives 202405178. Moving the
    // weekday behind the day makes plain string order follow the date. The name is a copy, so the
    // caller keeps its pattern; isStepName has made sure of its nine characters.
    resolveEventPattern(name, today);
    const char16_t weekday = name[6] == u'p' ? u'0' : name[6];
    return name.substr(0, 6) + name.substr(7, 2) + weekday;
}

bool isStepName(const std::u16string& name) {
    EventNameFields fields;
    return !name.empty() && parseEventName(name, fields);
}

// The event files' names, and whether there are at least kStepFileLimit of them.
std::vector<std::u16string> listEventNames(bool& tooMany) {
    std::vector<std::u16string> names;
    std::size_t listed = 0;
    platform::FileSearch search;
    platform::FindData entry;
    const std::u16string pattern = std::u16string(kEventsFolder) + u"\\*.vdl";
    for (bool found = search.start(pattern.c_str(), entry); found; found = search.next(entry)) {
        ++listed;
        const std::u16string name = eventNameOf(entry.name);
        if (isStepName(name))
            names.push_back(name);
    }
    tooMany = listed >= kStepFileLimit;
    return names;
}

bool findEventFile(std::u16string& path, const EventDate& today, bool forward) {
    const std::u16string reference = eventNameOf(path);
    if (!isStepName(reference))
        return false;
    bool tooMany = false;
    const std::vector<std::u16string> names = listEventNames(tooMany);
    if (forward && tooMany)
        return false;
    const std::u16string own = comparisonKey(reference, today);
    std::u16string best = forward ? u"999999999" : u"000000000";
    std::u16string bestName;
    for (const std::u16string& name : names) {
        const std::u16string key = comparisonKey(name, today);
        // Both tests are strict: files whose key equals the starting one are passed over, and of
        // several with the same key the first listed wins. Files of one day can still follow each
        // other: forward from 202405175 the monthly file's 202405178 comes next.
        const bool beyond = forward ? key > own : key < own;
        const bool nearer = forward ? key < best : key > best;
        if (beyond && nearer) {
            best = key;
            bestName = name;
        }
    }
    if (bestName.empty())
        return false;
    // Written only on success, so a failed step leaves the caller's path alone; 'p' fields stay in
    // it for readEventDay to resolve.
    path = eventFilePath(bestName);
    return true;
}

}  // namespace

std::vector<EventRecord> readEventFile(const std::u16string& path) {
    const std::string bytes = readUpTo(path, kEventFileMaxBytes);
    std::vector<EventRecord> records;
    // The record's end is tested, not its start: 1200 bytes give the records at 0 and 560, and the
    // 80 bytes from 1120 are left out.
    for (std::size_t at = 0; at + kEventBytes <= bytes.size(); at += kEventBytes)
        records.push_back(decodeEvent(bytes.data() + at));
    return records;
}

int readEventDay(EventTable& events, DateRecord& date, const EventDate& today) {
    // Cleared before the name is checked, so a path that names no event file leaves an empty list,
    // not the previous day's.
    events.records.clear();
    events.sources.clear();
    std::u16string name = eventNameOf(date.path);
    if (name.empty())
        return 0;
    if (resolveEventPattern(name, today))
        date.path = eventFilePath(name);
    // Day names write Sunday as 0, weekly files as 7. For 202405517 the recurring files are
    // pppp05817, pppppp817, pppppp5pp and ppppppppp.
    const char16_t weekly = name[6] == u'0' ? u'7' : name[6];
    std::vector<std::u16string> files = {
        date.path,
        eventFilePath(eventNameOfKind(name, kYearlyEvent, weekly)),
        eventFilePath(eventNameOfKind(name, kMonthlyEvent, weekly)),
    };
    if (weekly >= u'1' && weekly <= u'7')  // a pattern's own weekday names no weekly file
        files.push_back(eventFilePath(eventNameOfKind(name, kWeeklyEvent, weekly)));
    files.push_back(eventFilePath(eventNameOfKind(name, kDailyEvent, weekly)));
    for (const std::u16string& file : files) {
        const std::vector<EventRecord> records = readEventFile(file);
        // The capacity counts over all the files, so later ones are cut first: 15 own and 8 yearly
        // records leave room for 5 yearly. The index stored is the place in the file, not in the
        // list.
        for (std::size_t i = 0; i < records.size() && events.count() < kDayEventCapacity; ++i) {
            events.records.push_back(records[i]);
            events.sources.push_back({file, static_cast<int>(i)});
        }
    }
    return events.count();
}

bool appendEventRecord(const std::u16string& path, const EventRecord& record) {
    // A folder there already is as good; one that cannot be made fails the save below.
    static_cast<void>(platform::createDirectory(kParametersFolder));
    static_cast<void>(platform::createDirectory(kEventsFolder));
    std::vector<EventRecord> records = readEventFile(path);
    // readEventFile stops at 20 records, so a 21st would never be read back.
    if (records.size() >= kDayEventCapacity)
        return false;
    records.push_back(record);
    return writeRecords(path, records);
}

bool rewriteEventRecord(const std::u16string& path, int position, const EventRecord& record) {
    std::vector<EventRecord> records = readEventFile(path);
    if (position < 0 || position >= static_cast<int>(records.size()))
        return false;
    records[static_cast<std::size_t>(position)] = record;
    return writeRecords(path, records);
}

bool deleteEvent(const std::u16string& path, int position) {
    std::vector<EventRecord> records = readEventFile(path);
    if (position < 0 || position >= static_cast<int>(records.size()))
        return false;
    // The records after it move up one place, so positions an earlier readEventDay gave for this
    // file no longer fit; read the list again.
    records.erase(records.begin() + position);
    return writeRecords(path, records);
}

bool findPreviousEventFile(std::u16string& path, const EventDate& today) {
    return findEventFile(path, today, false);
}

bool findNextEventFile(std::u16string& path, const EventDate& today) {
    return findEventFile(path, today, true);
}

}  // namespace shell
