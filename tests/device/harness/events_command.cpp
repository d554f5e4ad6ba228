// shell-harness events YYYY-MM-DD: the scheduler's day list of that date, read from the events
// folder of the root (patterns resolved against that date), one "HH:MM lead kind text" line a
// record, then "count N".

#include <cstdio>
#include <string>

#include "shell/tools/event_files.h"
#include "tests/device/harness/harness_commands.h"
#include "tests/device/harness/text_escapes.h"

namespace harness {

int runEvents(const CommandArguments& arguments) {
    int year = 0;
    int month = 0;
    int day = 0;
    if (arguments.size() != 1 ||
        std::sscanf(arguments[0].c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3 || month < 1 ||
        month > 12 || day < 1 || day > shell::daysInEventMonth(month, year)) {
        std::fprintf(stderr, "shell-harness: events takes YYYY-MM-DD\n");
        return kExitUsage;
    }
    const shell::EventDate date{year, month, day, shell::weekdayOf(year, month, day)};
    shell::DateRecord record{shell::makeEventFileName(day, date.weekday, month, year)};
    shell::EventTable events;
    const int count = shell::readEventDay(events, record, date);
    for (const shell::EventRecord& event : events.records)
        std::printf("%02u:%02u %u %u %s\n", event.hour, event.minute, event.lead, event.kind,
                    escape(shell::eventText(event)).c_str());
    std::printf("count %d\n", count);
    std::fflush(stdout);
    return kExitSuccess;
}

}  // namespace harness
