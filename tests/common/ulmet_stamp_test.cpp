// A file's write time as listed by a program just started: the device clock runs on host time
// when none is set, so a file written at a whole second lists that second, every time.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr int kRuns = 200;  // the offset was a millisecond short in about one start of ten
constexpr int kAtOnce = 8;

TEST(UlmetStamp, AFileAtAWholeSecondListsThatSecondInEveryFreshStart) {
    test::TempDeviceRoot root;
    root.writeFile("FlashDisk/Stamp/note.txt", "x");
    // An hour ago, at second 3 of its minute, with no fraction.
    const time_t whole = (std::time(nullptr) - 3600) / 60 * 60 + 3;
    const timeval times[2] = {{whole, 0}, {whole, 0}};
    ASSERT_EQ(::utimes(root.host("FlashDisk/Stamp/note.txt").c_str(), times), 0);
    int wrong = 0;
    std::string seen;
    // A few at once: most of a start is waiting for the loader, not work.
    for (int run = 0; run < kRuns; run += kAtOnce) {
        std::vector<std::unique_ptr<test::RunningProgram>> listings;
        for (int i = 0; i < kAtOnce; ++i) {
            const std::string folder = ".run/" + std::to_string(i);
            root.makeFolder(folder);
            listings.push_back(std::make_unique<test::RunningProgram>(
                std::vector<std::string>{"/usr/bin/env", "-u", "VONDREL_CLOCK",
                                         "VONDREL_ROOT=" + root.path(), ULMET_STAMP_PROBE,
                                         "\\FlashDisk\\Stamp"},
                root.host(folder)));
        }
        for (auto& listing : listings) {
            const test::ProgramRun listed = listing->finish(60000);
            ASSERT_EQ(listed.status, 0) << listed.err;
            if (listed.out != "3.000\n") {
                ++wrong;
                seen = listed.out;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << kRuns << " starts; one listed " << seen;
}

}  // namespace
