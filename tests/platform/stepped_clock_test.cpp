// The stepped clock: device time stands still while a thread works, jumps to the earliest timed
// wait once every thread sleeps, and ends waits that fall due together one at a time, in the
// order they began.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/clock_stepper.h"
#include "platform/base/device_wait.h"

namespace {

using namespace platform;
using HostClock = std::chrono::steady_clock;

class SteppedClock : public ::testing::Test {
protected:
    void SetUp() override { sim::setSteppedClock(true); }
    void TearDown() override {
        internal::setStepRecheckHostMs(200);
        sim::setSteppedClock(false);
        sim::setTimeScale(1);
    }
};

// Host work (a spin that never sleeps) takes no device time; sleeps take exactly theirs, however
// long the host needs for the work between them.
TEST_F(SteppedClock, WorkTakesNoDeviceTimeAndSleepsTakeExactlyTheirs) {
    ASSERT_TRUE(steppedClock());
    const double start = deviceElapsedMs();
    const auto until = HostClock::now() + std::chrono::milliseconds(60);
    while (HostClock::now() < until) {
    }
    EXPECT_EQ(deviceElapsedMs(), start) << "a runnable thread holds the clock";

    platform::sleep(250);
    EXPECT_EQ(deviceElapsedMs(), start + 250);
    platform::sleep(100000);  // a long device wait passes at once
    EXPECT_EQ(deviceElapsedMs(), start + 100250);
}

// Two threads: one sleeps in steps, the other works on the host between its own sleeps. Each
// wakes at its own device time, and a worker's work never lets the other's wait end early.
TEST_F(SteppedClock, WaitsEndInTheOrderOfTheirDeviceTimes) {
    std::mutex mutex;
    std::vector<std::pair<double, char>> woke;
    const double start = deviceElapsedMs();
    auto note = [&](char who) {
        std::lock_guard<std::mutex> lock(mutex);
        woke.push_back({deviceElapsedMs() - start, who});
    };
    std::thread sleeper([&] {
        for (int i = 0; i < 4; ++i) {
            platform::sleep(30);
            note('s');
        }
    });
    std::thread worker([&] {
        for (int i = 0; i < 2; ++i) {
            platform::sleep(50);
            const auto until = HostClock::now() + std::chrono::milliseconds(20);
            while (HostClock::now() < until) {
            }
            note('w');
        }
    });
    sleeper.join();
    worker.join();
    const std::vector<std::pair<double, char>> expected = {{30, 's'}, {50, 'w'},  {60, 's'},
                                                           {90, 's'}, {100, 'w'}, {120, 's'}};
    EXPECT_EQ(woke, expected);
}

// Waits that end at one instant end one after another, in the order they began; a wait whose
// condition comes true ends then, and the condition is what it returns.
TEST_F(SteppedClock, WaitsOfOneInstantEndOneAtATimeInTheOrderTheyBegan) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> order;
    bool flag = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            platform::sleep(static_cast<uint32_t>(10 * i));  // begin in turn
            std::unique_lock<std::mutex> lock(mutex);
            const bool ready = waitForDevice(changed, lock, static_cast<uint32_t>(200 - 10 * i),
                                             [&] { return flag; });
            EXPECT_FALSE(ready);
            order.push_back(i);
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));

    const double start = deviceElapsedMs();
    std::thread setter([&] {
        platform::sleep(40);
        std::lock_guard<std::mutex> lock(mutex);
        flag = true;
        changed.notify_all();
    });
    bool ready;
    {
        std::unique_lock<std::mutex> lock(mutex);
        ready = waitForDevice(changed, lock, 1000, [&] { return flag; });
    }
    setter.join();
    EXPECT_TRUE(ready);
    EXPECT_EQ(deviceElapsedMs(), start + 40);
}

// Waiters that wake on their own every host millisecond (their guard), several on one
// condition, still each see their wait end at exactly its own device time: a wake of its own
// never ends a wait early, and one that misses the stepper's wake is woken again before the clock
// moves on. (That miss needs a wake-up within microseconds of a step: too rare to be met here
// every run, so this checks the exact ends under many self-wakes rather than the miss itself.)
TEST_F(SteppedClock, ManyWaitersWakingOnTheirOwnEachEndAtTheirOwnTime) {
    internal::setStepRecheckHostMs(1);
    std::mutex mutex;
    std::condition_variable shared;  // one condition for several waiters, as in the device
    std::vector<std::thread> threads;
    std::vector<int> late(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                const uint32_t ms = 1 + static_cast<uint32_t>((t + i) % 4);
                if (t % 2 == 0) {
                    const double end = deviceElapsedMs() + ms;
                    platform::sleep(ms);
                    late[t] += deviceElapsedMs() != end;
                } else {
                    std::unique_lock<std::mutex> lock(mutex);
                    const double end = deviceElapsedMs() + ms;
                    waitForDevice(shared, lock, ms, [] { return false; });
                    late[t] += deviceElapsedMs() != end;
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(late, std::vector<int>(6, 0));
}

}  // namespace
