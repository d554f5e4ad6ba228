// Timings of the scheduler's event files: a day's list read from its own and four recurring
// files (20 records), the step to the next day with events over 1,000 files, and the alarm
// thread's scan of one minute over such a day. Built with the Release flavour; not a test.

#include <benchmark/benchmark.h>

#include <string>

#include "shell/tools/event_files.h"
#include "shell/tools/scheduler_alarm.h"
#include "shell/tools/scheduler_today.h"
#include "tests/shell/tools/event_fixture.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr char kFolder[] = "FlashDisk/Vondrel_parametry/wydarzenia/";
const shell::EventDate kTuesday{2024, 3, 5, 2};

std::string records(int count, const std::u16string& text) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += shell::encodeEvent(test::eventRecord(8 + i % 12, i, 15, 0, text));
    return bytes;
}

void readDayOfFiveFiles(benchmark::State& state) {
    test::TempDeviceRoot root;
    for (const char* name : {"202403205", "pppp03805", "pppppp805", "pppppp2pp", "ppppppppp"})
        root.writeFile(std::string(kFolder) + name + ".vdl", records(4, u"Spotkanie w pracy"));
    for (auto _ : state) {
        shell::DateRecord day{shell::makeEventFileName(5, 2, 3, 2024)};
        shell::EventTable events;
        benchmark::DoNotOptimize(shell::readEventDay(events, day, kTuesday));
    }
}
BENCHMARK(readDayOfFiveFiles)->Unit(benchmark::kMicrosecond);

void stepOverAThousandFiles(benchmark::State& state) {
    test::TempDeviceRoot root;
    const std::string record = records(1, u"x");
    for (int i = 0; i < 1000; ++i) {
        const int day = 1 + i % 28;
        const int month = 1 + (i / 28) % 12;
        const int year = 2024 + i / (28 * 12);
        const std::u16string path = shell::makeEventFileName(day, 0, month, year);
        const std::u16string name = shell::eventNameOf(path);
        root.writeFile(std::string(kFolder) + std::string(name.begin(), name.end()) + ".vdl",
                       record);
    }
    for (auto _ : state) {
        std::u16string at = shell::makeEventFileName(5, 2, 3, 2024);
        benchmark::DoNotOptimize(shell::findNextEventFile(at, kTuesday));
    }
}
BENCHMARK(stepOverAThousandFiles)->Unit(benchmark::kMillisecond);

// What the alarm thread does at each minute: the device clock's date and minute, a copy of
// today's list (20 records from five files) and each record's test against the minute.
void scanOfAMinute(benchmark::State& state) {
    test::TempDeviceRoot root;
    for (const char* name : {"202403205", "pppp03805", "pppppp805", "pppppp2pp", "ppppppppp"})
        root.writeFile(std::string(kFolder) + name + ".vdl", records(4, u"Spotkanie w pracy"));
    // The list is the test day's; the clock is the host's, as the thread reads it.
    int minute = 0;
    if (shell::loadTodayEvents(kTuesday) != 20)
        state.SkipWithError("today's list is not the 20 records");
    int due = 0;
    for (auto _ : state) {
        shell::deviceEventDate(&minute);
        const shell::TodayEvents list = shell::todayEventsCopy();
        for (const shell::EventRecord& record : list.events.records)
            due += shell::isEventDue(record, minute) ? 1 : 0;
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(scanOfAMinute)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
