// The power-cut loop for any save of a user's file: the save runs again and again, cut after
// each number of bytes it writes, and after every run the file must read as the old or the new
// version, never a mix, with no temporary in the folder's listing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test {

// Runs the save once, cut after `cutAfter` bytes written (none: to its end). Its exit status:
// 0 saved, platform::kPowerCutExitStatus cut, -1 when it did not exit.
using SaveRun = std::function<int(std::optional<uint64_t> cutAfter)>;

// A save by a program: `argv` (argv[0] a path) spawned with VONDREL_POWER_CUT_AFTER set.
SaveRun programSave(std::vector<std::string> argv);
// A save by a callback run in a forked child: status 0 when it returns true, 1 otherwise.
SaveRun forkedSave(std::function<bool()> save);

struct PowerCutLoop {
    SaveRun run;
    // Puts the old version in place; called before every run.
    std::function<void()> restoreOld;
    // What the file reads as now (empty when it is missing); called in this process.
    std::function<std::optional<std::string>()> readBack;
    std::optional<std::string> oldVersion;  // empty: the save makes a new file
    std::string newVersion;
    // Device folders whose listings must stay as before or as after the save, at every cut.
    std::vector<std::u16string> listedFolders;
};

struct PowerCutOutcome {
    uint64_t bytesWritten = 0;        // by one whole save
    uint64_t seed = 0;                // of the sample of middle positions
    std::size_t cuts = 0;             // runs cut short
    std::size_t readOld = 0;          // ... after which the file read as the old version
    std::size_t readNew = 0;          // ... as the new one (the last write was not the save's data)
    std::vector<std::string> faults;  // one line per thing wrong; empty when the save is safe
};

// Finds how many bytes one whole save writes, then cuts it at every position of
// powerCutPositions() and checks each result. The seed is new at each run, so runs together
// reach more of the middle; VONDREL_POWER_CUT_SEED=N repeats one, and every fault names it.
PowerCutOutcome runPowerCutLoop(const PowerCutLoop& loop);

// Every position of the first and the last 4 KiB written, and 256 distinct positions between
// them drawn with `seed`: at most 8,448 runs however long the save, so a loop stays within its
// time-out on a machine ten times slower. A shorter save is cut at every position.
std::vector<uint64_t> powerCutPositions(uint64_t bytesWritten, uint64_t seed);

// A device file's bytes read through the platform; empty when it cannot be opened.
std::optional<std::string> readDeviceFile(const std::u16string& path);

}  // namespace test
