// The shell reads keys from its key-poll thread while its main thread asks what is held and how
// long the last chord was: the shared reader state must hold up (run under ThreadSanitizer).

#include <gtest/gtest.h>

#include <Gorsen>
#include <atomic>
#include <thread>

#include "platform/board/board.h"
#include "platform/base/clock.h"
#include "platform/board/key_source.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace drivertest;

TEST(KeyboardThreads, PollThreadAndMainThreadTogether) {
    test::TempDeviceRoot root;
    installDevice(root.path());
    // Real time: sped up, a fraction of a host millisecond of scheduling delay becomes several
    // device milliseconds and the last hold could read under its bound on a loaded machine.
    platform::sim::setTimeScale(1);
    platform::sim::setModuleType("za61");
    void* library = openLibrary("Gorsen61");
    symbol<decltype(&Open_GPIO)>(library, "Open_GPIO")();
    symbol<decltype(&Init_klaw)>(library,
                                 "Init_klaw")(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\");
    auto getc = symbol<decltype(&getc_klaw)>(library, "getc_klaw");
    auto status = symbol<decltype(&status_klaw)>(library, "status_klaw");
    auto pressTime = symbol<decltype(&getc_klaw_press_time)>(library, "getc_klaw_press_time");
    std::string error;
    ASSERT_TRUE(platform::sim::setKeyScript(
        "wait 40\npress 1\npress 12\npress 14\npress 1 for 300\npress 12 for 200", error));
    std::vector<int> codes;
    std::atomic<bool> done{false};
    std::thread poll([&] {
        for (int i = 0; i < 5; ++i)
            codes.push_back(getc(2000, 0));
        done = true;
    });
    int seenHeld = 0;
    while (!done) {
        if (status() != 0)
            ++seenHeld;
        EXPECT_GE(pressTime(), 0);
        platform::sleep(3);
    }
    poll.join();
    EXPECT_EQ(codes, (std::vector<int>{0x61, 0x62, 0x63, 0x61, 0x62}));
    EXPECT_GT(seenHeld, 0);
    // The hold counts from when the press was seen stable, so a slow (sanitised) reader loses
    // some milliseconds of it to detection: a 200 ms hold leaves room for that.
    EXPECT_GE(pressTime(), 150) << "the last chord's 200 ms";
    EXPECT_LT(pressTime(), 400) << "a stalled reader may see it longer, never much";
    platform::sim::setTimeScale(1);
}

// A thread reading keys stops when Close_GPIO is called, even while a key is held; later reads
// work as before.
TEST(KeyboardThreads, CloseGpioEndsAReadOfAHeldKey) {
    test::TempDeviceRoot root;
    installDevice(root.path());
    platform::sim::setTimeScale(1);
    for (const char* name : {"Gorsen61", "Gorsen"}) {
        SCOPED_TRACE(name);
        platform::sim::setModuleType(name == std::string("Gorsen") ? "17" : "za61");
        void* library = openLibrary(name);
        auto open = symbol<decltype(&Open_GPIO)>(library, "Open_GPIO");
        auto close = symbol<decltype(&Close_GPIO)>(library, "Close_GPIO");
        auto status = symbol<decltype(&status_klaw)>(library, "status_klaw");
        open();
        symbol<decltype(&Init_klaw)>(library,
                                     "Init_klaw")(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\");
        std::string error;
        ASSERT_TRUE(platform::sim::setKeyScript("wait 40\ndown 1", error)) << error;
        KeyRead read(library, 1000);
        while (status() == 0)
            platform::sleep(2);
        platform::sleep(100);  // the read is in its hold now
        close();
        EXPECT_EQ(read.result(2000), std::optional<int>(0)) << "the read ended, with no key";

        open();
        ASSERT_TRUE(platform::sim::setKeyScript("wait 40\npress 1", error)) << error;
        EXPECT_EQ(symbol<decltype(&getc_klaw)>(library, "getc_klaw")(1000, 0), 0x61);
        platform::sim::clearKeyScript();
    }
}

// The power monitor reads the gauge while the main thread reads the clock: each access gets
// its own chip's register, never the other thread's.
TEST(KeyboardThreads, GaugeAndClockFromTwoThreads) {
    platform::sim::setModuleType("za61");
    std::string error;
    ASSERT_TRUE(platform::sim::setKeyScript(
        "i2c 0x34 12 0xD4\ni2c 0x34 13 0x80\nrtc 2026-05-06 07:08:00 3", error));
    void* library = openLibrary("Gorsen61");
    symbol<decltype(&Open_GPIO)>(library, "Open_GPIO")();
    auto battery = symbol<decltype(&battery_get)>(library, "battery_get");
    auto clock = symbol<decltype(&RTC_odczyt)>(library, "RTC_odczyt");
    int badBattery = 0, badClock = 0;
    std::thread monitor([&] {
        for (int i = 0; i < 300; ++i)
            badBattery += battery(1) != 8296;
    });
    for (int i = 0; i < 300; ++i)
        badClock += clock(6) != 5;
    monitor.join();
    EXPECT_EQ(badBattery, 0);
    EXPECT_EQ(badClock, 0);
}

}  // namespace
