// The report and error logs shared by several processes at once: every entry arrives whole,
// on its own line, and none is lost or written over.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Ulmet.h"
#include "tests/common/ulmet_test_root.h"
#include "tests/support/child_process.h"

namespace {

constexpr int kProcesses = 8;
constexpr int kEntriesEach = 2000;  // half to each log

// Entries of many lengths, so that a torn or overwritten one cannot pass for another.
std::string padding(int process, int n) {
    return std::string(static_cast<std::size_t>(1 + (n * 7 + process * 13) % 150),
                       static_cast<char>('a' + (n + process) % 26));
}

// The (process, entry) pairs a log holds; a line that is not exactly an entry is a fault.
std::set<std::pair<int, int>> entriesOf(const std::string& log, std::vector<std::string>& faults) {
    std::set<std::pair<int, int>> seen;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        int process = -1, n = -1, used = 0;
        if (std::sscanf(line.c_str(), "process %d entry %d %n", &process, &n, &used) != 2 ||
            line.substr(static_cast<std::size_t>(used)) != padding(process, n) ||
            !seen.insert({process, n}).second)
            faults.push_back(line.substr(0, 80));
    }
    if (!log.empty() && log.back() != '\n')
        faults.push_back("no line end at the end of the log");
    return seen;
}

TEST(LogProcesses, EightWritersKeepEveryEntryWhole) {
    test::UlmetTestRoot root;
    ul_initReporting(0, test::kReportLog, test::kErrorLog);
    std::vector<int> statuses = test::runInChildProcesses(kProcesses, [](int process) {
        for (int n = 0; n < kEntriesEach; ++n) {
            if (n % 2 == 0)
                ul_report_println("process %d entry %d %s", process, n,
                                  padding(process, n).c_str());
            else
                ul_error_println("process %d entry %d %s", process, n, padding(process, n).c_str());
        }
        return true;
    });
    ul_initReporting(0, nullptr, nullptr);
    EXPECT_EQ(statuses, std::vector<int>(kProcesses, 0));

    for (int log = 0; log < 2; ++log) {
        SCOPED_TRACE(log == 0 ? "report log" : "error log");
        std::vector<std::string> faults;
        auto seen = entriesOf(log == 0 ? root.reportLog() : root.errorLog(), faults);
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * kEntriesEach / 2));
        EXPECT_TRUE(faults.empty()) << faults.size() << " bad lines, the first: " << faults[0];
        for (const auto& entry : seen)
            ASSERT_EQ(entry.second % 2, log) << "entry in the wrong log";
    }
}

}  // namespace
