// The device clock: scaled sleeps and ticks, the 32-bit wrap, setting the device time without
// touching the host's, and the manual clock of deterministic tests.

#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace platform;
using HostClock = std::chrono::steady_clock;

class Clock : public ::testing::Test {
protected:
    void TearDown() override {
        sim::setManualClock(false);
        sim::setTimeScale(1);
    }
};

TEST_F(Clock, ScaledSleepRunsFasterAndTicksFollow) {
    sim::setTimeScale(100);
    uint32_t before = tickCount();
    auto start = HostClock::now();
    platform::sleep(1000);
    auto hostMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(HostClock::now() - start).count();
    uint32_t ticks = tickCount() - before;
    EXPECT_GE(hostMs, 9);
    EXPECT_LT(hostMs, 1000);  // faster than the unscaled second, by a hundredfold margin
    EXPECT_GE(ticks, 1000u);
    EXPECT_EQ(hostDuration(1000), std::chrono::milliseconds(10));
}

TEST_F(Clock, TicksWrapAndDifferencesStayRight) {
    sim::setManualClock(true);
    sim::setTickCount(0xFFFFFF00u);
    uint32_t before = tickCount();
    sim::advanceClock(1000);
    uint32_t after = tickCount();
    EXPECT_LT(after, before);               // wrapped through zero
    EXPECT_EQ(after - before, 1000u);       // unsigned difference spans the wrap
    EXPECT_EQ(after, 0xFFFFFF00u + 1000u);  // and the count runs on from the value set
}

TEST_F(Clock, SettingTheDeviceTimeLeavesTheHostAlone) {
    sim::setManualClock(true);
    SystemTime wanted{2024, 1, 0, 1, 9, 5, 7, 0};
    ASSERT_TRUE(setLocalTime(wanted));
    SystemTime now = localTime();
    EXPECT_EQ(now.year, 2024);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 1);
    EXPECT_EQ(now.dayOfWeek, 1);  // a Monday
    EXPECT_EQ(now.hour, 9);
    EXPECT_EQ(now.minute, 5);
    EXPECT_EQ(now.second, 7);
    auto hostYear = std::chrono::duration_cast<std::chrono::hours>(
                        std::chrono::system_clock::now().time_since_epoch())
                            .count() /
                        (24 * 365.25) +
                    1970;
    EXPECT_GE(hostYear, 2025);

    sim::advanceClock(61000);
    EXPECT_EQ(localTime().minute, 6);
    EXPECT_EQ(localTime().second, 8);

    // UTC and local move together: setting one sets the other.
    SystemTime utc = systemTime();
    ASSERT_TRUE(setSystemTime(utc));
    EXPECT_EQ(localTime().minute, 6);

    SystemTime invalid{2023, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_FALSE(setLocalTime(invalid));
}

TEST_F(Clock, ManualClockMovesOnlyWhenTold) {
    sim::setManualClock(true);
    uint32_t start = tickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(tickCount(), start);

    // The sleeper notes when its sleep began, so a busy machine that starts it late cannot
    // make the test wait for advances that never come: the clock is moved in 50 ms steps
    // until it wakes, and it must have slept at least 300 ms of device time.
    std::atomic<bool> woke{false};
    std::atomic<uint32_t> sleptFrom{0};
    std::atomic<uint32_t> wokeAt{0};
    std::thread sleeper([&] {
        sleptFrom = tickCount();
        platform::sleep(300);
        wokeAt = tickCount();
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (int step = 0; step < 200 && !woke; ++step) {
        sim::advanceClock(50);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sleeper.join();
    ASSERT_TRUE(woke);
    EXPECT_GE(wokeAt - sleptFrom, 300u);
}

TEST_F(Clock, FileTimeConversionsRoundTrip) {
    struct Row {
        SystemTime time;
        FileTime stamp;
    } rows[] = {
        {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
        {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
        {{2024, 2, 4, 29, 23, 59, 59, 999}, 133537247999990000ULL},
    };
    for (const Row& row : rows) {
        FileTime stamp = 1;
        ASSERT_TRUE(systemTimeToFileTime(row.time, stamp));
        EXPECT_EQ(stamp, row.stamp);
        SystemTime back{};
        ASSERT_TRUE(fileTimeToSystemTime(stamp, back));
        EXPECT_EQ(back.year, row.time.year);
        EXPECT_EQ(back.month, row.time.month);
        EXPECT_EQ(back.dayOfWeek, row.time.dayOfWeek);
        EXPECT_EQ(back.day, row.time.day);
        EXPECT_EQ(back.milliseconds, row.time.milliseconds);
    }
}

}  // namespace
