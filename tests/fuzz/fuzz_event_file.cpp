// A scheduler's event file of any bytes, as the day's own file and as the daily file: the day
// list holds the whole records of both, the day's first, at most 20 and never a part record;
// each record writes back as its bytes; and a record replaced, removed or added leaves the
// file's other records as they were.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/tools/event_files.h"
#include "tests/fuzz/root_file.h"

namespace {

constexpr char kFolder[] = "Flashdisk/Vondrel_parametry/wydarzenia/";
const shell::EventDate kToday{2024, 3, 14, 4};

bool same(const shell::EventRecord& a, const shell::EventRecord& b) {
    return shell::encodeEvent(a) == shell::encodeEvent(b);
}

bool sameRecords(const std::vector<shell::EventRecord>& a,
                 const std::vector<shell::EventRecord>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TempRoot root("event-file");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::putRootFile(root, std::string(kFolder) + "202403414.vdl", bytes);
    fuzz::putRootFile(root, std::string(kFolder) + "ppppppppp.vdl", bytes);
    const std::size_t held = std::min<std::size_t>(size, shell::kEventFileMaxBytes);
    const std::size_t whole = held / shell::kEventBytes;

    const std::u16string path = shell::eventFilePath(u"202403414");
    const std::vector<shell::EventRecord> records = shell::readEventFile(path);
    fuzz::require(records.size() == whole);
    for (std::size_t i = 0; i < whole; ++i) {
        const std::string_view slice = bytes.substr(i * shell::kEventBytes, shell::kEventBytes);
        fuzz::require(shell::encodeEvent(records[i]) == slice);
        fuzz::require(shell::eventText(records[i]).size() <=
                      static_cast<std::size_t>(shell::kEventTextUnits));
        static_cast<void>(shell::eventMinuteOfDay(records[i]));
    }

    shell::EventTable day;
    shell::DateRecord date{path};
    const int count = shell::readEventDay(day, date, kToday);
    fuzz::require(count == std::min<int>(2 * static_cast<int>(whole), shell::kDayEventCapacity));
    fuzz::require(day.records.size() == day.sources.size() && date.path == path);
    for (int i = 0; i < count; ++i) {
        const std::size_t own = static_cast<std::size_t>(i) < whole ? 0 : whole;
        fuzz::require(same(day.records[static_cast<std::size_t>(i)],
                           records[static_cast<std::size_t>(i) - own]));
        fuzz::require(day.sources[static_cast<std::size_t>(i)].position ==
                      i - static_cast<int>(own));
    }

    // One of the three writes, chosen by the size, on the day's own file.
    shell::EventRecord added;
    added.hour = 9;
    added.minute = 30;
    shell::setEventText(added, u"Lekarz");
    std::vector<shell::EventRecord> expected = records;
    switch (size % 3) {
        case 0:
            fuzz::require(shell::appendEventRecord(path, added) ==
                          (whole < shell::kDayEventCapacity));
            if (whole < shell::kDayEventCapacity)
                expected.push_back(added);
            break;
        case 1:
            fuzz::require(shell::rewriteEventRecord(path, 0, added) == (whole > 0));
            if (whole > 0)
                expected[0] = added;
            break;
        default:
            fuzz::require(shell::deleteEvent(path, static_cast<int>(whole) - 1) == (whole > 0));
            if (whole > 0)
                expected.pop_back();
            break;
    }
    fuzz::require(sameRecords(shell::readEventFile(path), expected));
    return 0;
}
