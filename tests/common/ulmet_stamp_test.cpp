// A file's write time as listed by a program just started: the device clock runs on host time
// when none is set, so a file written at a whole second lists that second, every time.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

constexpr int kStarts = 200;  // the offset was a millisecond short in about one start of ten

TEST(UlmetStamp, AFileAtAWholeSecondListsThatSecondInEveryFreshStart) {
    test::TempDeviceRoot root;
    root.writeFile("FlashDisk/Stamp/note.txt", "x");
    // An hour ago, at second 3 of its minute, with no fraction.
    const time_t whole = (std::time(nullptr) - 3600) / 60 * 60 + 3;
    const timeval times[2] = {{whole, 0}, {whole, 0}};
    ASSERT_EQ(::utimes(root.host("FlashDisk/Stamp/note.txt").c_str(), times), 0);
    // The probe forks a child for each start before its library has run: each sets its clock up
    // afresh, as a program started anew does.
    const test::ProgramRun listed =
        test::runProgram({"/usr/bin/env", "-u", "VONDREL_CLOCK", "VONDREL_ROOT=" + root.path(),
                          ULMET_STAMP_PROBE, "\\FlashDisk\\Stamp", std::to_string(kStarts)},
                         root.path(), 120000);
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> seen = test::lines(listed.out);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kStarts)) << listed.out;
    const long wrong = std::count_if(seen.begin(), seen.end(),
                                     [](const std::string& line) { return line != "3.000"; });
    EXPECT_EQ(wrong, 0) << "of " << kStarts << " starts:\n" << listed.out;
}

}  // namespace
