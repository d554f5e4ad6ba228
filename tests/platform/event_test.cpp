// Events and the worker: reset kinds, waits that count device time, and a worker that loses no
// work and stops by its deadline.

#include "platform/base/event.h"
#include "platform/base/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/base/clock.h"

namespace {

using namespace platform;
using HostClock = std::chrono::steady_clock;

long hostMsSince(HostClock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(HostClock::now() - start).count());
}

class Threads : public ::testing::Test {
protected:
    void TearDown() override {
        sim::setManualClock(false);
        sim::setTimeScale(1);
    }
};

TEST_F(Threads, AutoAndManualReset) {
    struct Row {
        Event::Reset reset;
        uint32_t first, second;
    } rows[] = {
        {Event::Reset::Auto, kWaitObject0, kWaitTimeout},
        {Event::Reset::Manual, kWaitObject0, kWaitObject0},
    };
    for (const Row& row : rows) {
        Event event(row.reset);
        EXPECT_EQ(event.wait(0), kWaitTimeout);
        event.set();
        EXPECT_EQ(event.wait(0), row.first);
        EXPECT_EQ(event.wait(0), row.second);
        event.reset();
        EXPECT_EQ(event.wait(0), kWaitTimeout);
    }
    Event initiallySet(Event::Reset::Manual, true);
    EXPECT_EQ(initiallySet.wait(0), kWaitObject0);
}

TEST_F(Threads, ASetFromAnotherThreadWakesTheWaiter) {
    // The device clock stands still, so only the set can end either wait.
    sim::setManualClock(true);
    for (uint32_t timeout : {kInfinite, 500u}) {
        Event event(Event::Reset::Auto);
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            event.set();
        });
        EXPECT_EQ(event.wait(timeout), kWaitObject0) << timeout;
        setter.join();
        EXPECT_FALSE(event.isSet());  // the wait took it
    }
}

TEST_F(Threads, TimedWaitsCountDeviceTime) {
    sim::setTimeScale(100);
    Event event(Event::Reset::Manual);
    auto start = HostClock::now();
    EXPECT_EQ(event.wait(5000), kWaitTimeout);
    long host = hostMsSince(start);
    EXPECT_GE(host, 45);
    EXPECT_LT(host, 5000);  // scaled: 50 ms of host time, where unscaled it would be 5 s

    sim::setTimeScale(1);
    sim::setManualClock(true);
    std::atomic<uint32_t> result{1};
    std::thread waiter([&] { result = event.wait(500); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    sim::advanceClock(499);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(result, 1u);  // still waiting: the clock stands short of the deadline
    sim::advanceClock(1);
    waiter.join();
    EXPECT_EQ(result, kWaitTimeout);
}

TEST_F(Threads, WorkerLosesNothingFromFourPosters) {
    Worker worker("test");
    std::atomic<int> done{0};
    std::vector<int> lastSeen(4, -1);
    std::atomic<bool> outOfOrder{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 250; ++i) {
                worker.post([&, t, i] {
                    if (lastSeen[t] != i - 1)  // only the worker thread touches lastSeen
                        outOfOrder = true;
                    lastSeen[t] = i;
                    ++done;
                });
            }
        });
    }
    for (auto& poster : posters)
        poster.join();
    Event drained(Event::Reset::Manual);
    worker.post([&] { drained.set(); });
    ASSERT_EQ(drained.wait(10000), kWaitObject0);
    EXPECT_EQ(done, 1000);
    EXPECT_FALSE(outOfOrder);
    EXPECT_TRUE(worker.stop(1000));
    EXPECT_FALSE(worker.post([] {}));
}

TEST_F(Threads, StopWhileBusyEndsByItsDeadline) {
    std::atomic<bool> release{false};
    Event started(Event::Reset::Manual);
    {
        Worker worker("busy");
        worker.post([&] {
            started.set();
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        ASSERT_EQ(started.wait(5000), kWaitObject0);
        // The deadline is device time: under the manual clock, moved in small steps until the
        // stop gives up, it must have waited at least its 100 ms of it however late it started.
        sim::setManualClock(true);
        std::atomic<bool> returned{false};
        bool result = true;
        double from = 0, to = 0;
        std::thread stopper([&] {
            from = deviceElapsedMs();
            result = worker.stop(100);
            to = deviceElapsedMs();
            returned = true;
        });
        for (int step = 0; step < 10000 && !returned; ++step) {
            sim::advanceClock(10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        stopper.join();
        EXPECT_FALSE(result);  // the item does not look at the flag
        EXPECT_GE(to - from, 100.0);
        sim::setManualClock(false);
        release = true;
    }  // the destructor joins the finished thread

    Worker polite("polite");
    polite.post([&] {
        while (!polite.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(polite.stop(2000));
}

}  // namespace
