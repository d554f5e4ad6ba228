// The device-thread owner: a stop reaches a thread waiting on the device's condition or in
// poll(), two stoppers both return after the end, and a thread slow to end is logged and joined.

#include "platform/base/device_thread.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using platform::DeviceThread;

TEST(DeviceThread, StopReachesAWaiterOnTheDevicesCondition) {
    // A stop flag set outside the device's lock could slip between the waiter's look and its
    // wait: this would then hang. Many rounds, stopped at every moment of the start.
    for (int round = 0; round < 300; ++round) {
        std::mutex mutex;
        std::condition_variable wake;
        DeviceThread thread("waiter", mutex, wake);
        std::atomic<bool> left{false};
        thread.start([&] {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return thread.stopRequested(); });
            left = true;
        });
        if (round % 3 == 0)
            std::this_thread::yield();
        thread.stop();
        ASSERT_TRUE(left) << "round " << round;
    }
}

TEST(DeviceThread, StopDescriptorWakesAPollAskedBeforeOrAfterTheStop) {
    for (bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stop before the descriptor" : "stop while polling");
        DeviceThread thread("poller");
        std::atomic<bool> polling{false}, woke{false};
        if (stopFirst)
            thread.requestStop();
        thread.start([&] {
            pollfd p{thread.stopDescriptor(), POLLIN, 0};
            polling = true;
            woke = ::poll(&p, 1, -1) == 1 && (p.revents & POLLIN);
        });
        while (!polling)
            std::this_thread::yield();
        thread.stop();
        EXPECT_TRUE(woke);
    }
}

TEST(DeviceThread, TwoStoppersBothReturnAfterTheEnd) {
    DeviceThread thread("slow to end");
    std::atomic<bool> ended{false};
    thread.start([&] {
        while (!thread.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ended = true;
    });
    bool endedForOther = false;
    std::thread other([&] {
        thread.stop();
        endedForOther = ended;
    });
    thread.stop();
    EXPECT_TRUE(ended);
    other.join();
    EXPECT_TRUE(endedForOther);
}

TEST(DeviceThread, AStopFromItsOwnThreadOnlyAsks) {
    DeviceThread thread("self");
    std::atomic<bool> asked{false};
    thread.start([&] {
        EXPECT_TRUE(thread.onThread());
        thread.stop();  // cannot join itself: returns with the flag set
        asked = thread.stopRequested();
    });
    thread.stop();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(thread.onThread());
}

TEST(DeviceThread, AThreadPastItsDeadlineIsLoggedAndStillJoined) {
    DeviceThread thread("late");
    thread.setStopDeadline(20);
    std::atomic<bool> ended{false};
    thread.start([&] {
        while (!thread.stopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // deaf to the stop
        ended = true;
    });
    ::testing::internal::CaptureStderr();
    thread.stop();
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_NE(log.find("the late thread has not stopped within 20 ms"), std::string::npos) << log;
}

}  // namespace
