// Many threads writing the one report log at once: every line arrives whole, none lost; each
// thread's ASCII copies outlive other threads' calls.

#include "Ulmet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/ulmet_test_root.h"

namespace {

TEST(LogThreads, EightThreadsLeaveEveryLineWhole) {
    test::UlmetTestRoot root;
    ul_initReporting(0, test::kReportLog, test::kErrorLog);
    constexpr int kThreads = 8;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                ul_report_println("thread %d line %03d of the shared report log", t, i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ul_initReporting(0, nullptr, nullptr);

    std::istringstream log(root.reportLog());
    std::set<std::string> seen;
    std::string line;
    int lines = 0;
    while (std::getline(log, line)) {
        ++lines;
        int t = -1, i = -1;
        char tail[64] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d of the %63[^\n]", &t, &i, tail), 3)
            << line;
        EXPECT_STREQ(tail, "shared report log");
        EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
    }
    EXPECT_EQ(lines, kThreads * kLines);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

TEST(LogThreads, RingAndTimersTakeConcurrentCallers) {
    ul_initReporting(0, nullptr, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            const std::u16string text(3, char16_t(u'a' + t));
            for (int i = 0; i < 200; ++i) {
                int32_t id = 0;
                ASSERT_EQ(ul_createTimer(&id), 1);
                ul_startTimer(id);
                ul_getTimerValuedw(id);
                ul_deleteTimer(id);
                ul_getAsciiString(text.c_str());
                ul_getDescOfCurrentTime();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

// Two threads take turns: each takes its ten copies, the other then makes twenty calls, and the
// first reads its ten again (under AddressSanitizer a freed one is a fault, not a wrong byte).
TEST(LogThreads, EachThreadKeepsItsTenLatestCopies) {
    std::mutex mutex;
    std::condition_variable turned;
    int turn = 0;  // whose step it is: 0, 1, 0, 1, ...
    auto takeTurns = [&](int me) {
        std::vector<char*> mine;
        for (int step = 0; step < 6; ++step) {
            std::unique_lock<std::mutex> lock(mutex);
            turned.wait(lock, [&] { return turn % 2 == me; });
            const std::u16string text(5, char16_t(u'a' + me));
            if (mine.empty()) {
                for (int i = 0; i < 10; ++i)
                    mine.push_back(ul_getAsciiString(text.c_str()));
            } else {
                for (char* copy : mine)
                    EXPECT_STREQ(copy, me == 0 ? "aaaaa" : "bbbbb");
                for (int i = 0; i < 20; ++i)  // cycles this thread's ring twice over
                    ul_getAsciiString(u"other");
                mine.clear();
                for (int i = 0; i < 10; ++i)
                    mine.push_back(ul_getAsciiString(text.c_str()));
            }
            ++turn;
            turned.notify_all();
        }
    };
    std::thread first(takeTurns, 0);
    std::thread second(takeTurns, 1);
    first.join();
    second.join();
}

// Two listings sorted at once by different modes: each keeps its own comparison.
TEST(LogThreads, TwoThreadsSortingAtOnce) {
    test::UlmetTestRoot root;
    for (int i = 0; i < 200; ++i) {
        // Names ascend as sizes descend, so the two orders are each other's reverse.
        root.writeFile("FlashDisk/Many/f" + std::to_string(1000 + i), std::string(400 - i, 'x'));
    }
    auto listing = [](int mode, std::vector<std::u16string>& names) {
        const char16_t* all[] = {u"*"};
        for (int round = 0; round < 5; ++round) {
            StorageEntries* entries =
                ul_findEntriesInDirectory(u"\\FlashDisk\\Many", all, 1, 0, mode, 0);
            names.clear();
            for (uint32_t i = 0; i < ul_getEntriesCount(entries); ++i)
                names.push_back(ul_getEntryName(ul_getEntry(entries, i)));
            ul_freeEntries(entries);
        }
    };
    std::vector<std::u16string> byName, bySize;
    std::thread first(listing, 1, std::ref(byName));
    std::thread second(listing, 4, std::ref(bySize));
    first.join();
    second.join();
    ASSERT_EQ(byName.size(), 200u);
    ASSERT_EQ(bySize.size(), 200u);
    EXPECT_EQ(byName.front(), u"f1000");
    EXPECT_TRUE(std::equal(byName.begin(), byName.end(), bySize.rbegin()));
}

}  // namespace
