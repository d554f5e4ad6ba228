// The key source and the board state it drives: script errors stop everything, board lines
// apply at once or on time, the clock chips tick with the device clock, and a waiting caller
// wakes on the next key.

#include <gtest/gtest.h>

#include "platform/board/board.h"
#include "platform/base/clock.h"
#include "platform/board/key_source.h"
#include "platform/board/system_power.h"
#include "platform/base/stop_signals.h"

#include <thread>

namespace {

using namespace platform;

class KeySource : public ::testing::Test {
protected:
    void SetUp() override {
        sim::setModuleType("za61");
        sim::setTimeScale(10);
    }
    void TearDown() override {
        sim::clearKeyScript();
        sim::setTimeScale(1);
    }
    static uint16_t gaugeWord(uint8_t reg) {
        return static_cast<uint16_t>(sim::chipRegister(0x34, reg) << 8 |
                                     sim::chipRegister(0x34, reg + 1));
    }
};

TEST_F(KeySource, BadLinesAreReportedAndNothingRuns) {
    const struct {
        const char* script;
        const char* error;
    } kCases[] = {
        {"battery mv 1000\npress 0", "keys:2: dot 0 outside 1-8"},
        {"battery mv 1000\nwait x", "keys:2: bad time 'x'"},
        {"battery mv 1000\ndown", "keys:2: no keys"},
        {"battery mv 1000\npress 1 for", "keys:2: press needs KEYS [for MS]"},
        {"battery mv 1000\ni2c 0x134 absent", "keys:2: bad byte '0x134'"},
        {"battery mv 1000\nrtc 2026-13-01 00:00:00 1", "keys:2: rtc needs YYYY-MM-DD HH:MM:SS W"},
        {"battery mv 1000\ncolour 1 2", "keys:2: bad colour line"},
        {"battery mv 1000\ncolour 1 2 3 per 0", "keys:2: bad colour line"},
        {"battery mv 1000\nup next sideways", "keys:2: unknown word 'sideways'"},
    };
    uint16_t before = gaugeWord(12);
    for (const auto& c : kCases) {
        std::string error;
        EXPECT_FALSE(sim::setKeyScript(c.script, error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(gaugeWord(12), before) << "the good first line did not run either";
}

TEST_F(KeySource, BoardLinesApplyAtOnceThenOnTime) {
    std::string error;
    ASSERT_TRUE(
        sim::setKeyScript("# the battery\nbattery mv 8296\ncharger on\naccessory 1\n"
                          "wait 300\nbattery mv 3390\ncharger off\n",
                          error))
        << error;
    EXPECT_EQ(gaugeWord(12), 0xD480);
    EXPECT_EQ(static_cast<int16_t>(gaugeWord(14)), 6398) << "+500 mA";
    platform::sleep(400);
    EXPECT_LE((gaugeWord(12) >> 5) * 488 / 100, 3390) << "never read above the threshold";
    EXPECT_GT((gaugeWord(12) >> 5) * 488 / 100, 3380);
    EXPECT_EQ(static_cast<int16_t>(gaugeWord(14)) * 1563 / 20000, -150);
}

TEST_F(KeySource, ClockChipsTickAcrossTheYear) {
    std::string error;
    ASSERT_TRUE(sim::setKeyScript("rtc 2026-12-31 23:59:58 4", error)) << error;
    EXPECT_EQ(sim::chipRegister(0x6F, 0) & 0x7F, 0x58);
    EXPECT_TRUE(sim::chipRegister(0x6F, 0) & 0x80) << "running";
    platform::sleep(2600);
    for (const auto& [chip, base] : {std::pair<uint8_t, int>{0x6F, 0}, {0x68, 1}}) {
        auto reg = [&](int i) { return sim::chipRegister(chip, static_cast<uint8_t>(base + i)); };
        EXPECT_LE(reg(0) & 0x7F, 0x02) << "a second or two into the new year";
        EXPECT_EQ(reg(1), 0x00);
        EXPECT_EQ(reg(2), 0x00);
        EXPECT_EQ(reg(3) & 7, 5) << "weekday counts on";
        EXPECT_EQ(reg(4), 0x01);
        EXPECT_EQ(reg(5), 0x01);
        EXPECT_EQ(reg(6), 0x27);
    }
    // Stopped (start bit clear), the ZA61 clock stands still.
    sim::setChipRegister(0x6F, 0, 0x10);
    platform::sleep(1500);
    EXPECT_EQ(sim::chipRegister(0x6F, 0), 0x10);
}

TEST_F(KeySource, WaitForKeyDownWakesOnTheNextKey) {
    sim::setTimeScale(1);
    std::string error;
    ASSERT_TRUE(sim::setKeyScript("wait 200\ndown power", error));
    double start = deviceElapsedMs();
    EXPECT_TRUE(waitForKeyDown(2000));
    EXPECT_GE(deviceElapsedMs() - start, 199);
    EXPECT_LT(deviceElapsedMs() - start, 400);
    sim::clearKeyScript();
    start = deviceElapsedMs();
    EXPECT_FALSE(waitForKeyDown(300));
    EXPECT_GE(deviceElapsedMs() - start, 299);
}

// A stop signal is a reason to wake: the wait for a key, and so a suspend, ends for it.
TEST_F(KeySource, AStopSignalEndsTheWaitForAKeyAndTheSuspend) {
    sim::setTimeScale(1);
    for (const bool suspend : {false, true}) {
        SCOPED_TRACE(suspend ? "suspend" : "wait");
        const double start = deviceElapsedMs();
        std::thread signal([] {
            platform::sleep(100);
            sim::requestStop();
        });
        if (suspend)
            suspendSystem();
        else
            EXPECT_FALSE(waitForKeyDown(60000));
        signal.join();
        EXPECT_LT(deviceElapsedMs() - start, 1000);
        sim::clearStopRequest();
    }
}

// A key step applied at a late look keeps its own time: a reader learns when the key went down.
TEST_F(KeySource, APressSeenLateKeepsItsScriptedTime) {
    std::string error;
    ASSERT_TRUE(sim::setKeyScript("wait 100\ndown 1\nwait 5000\nup 1", error));
    EXPECT_FALSE(waitForKeyDown(0)) << "the timeline starts at this first use";
    const double start = deviceElapsedMs();
    // Nobody looks at the keys meanwhile: long enough that no reader counts as present.
    platform::sleep(3000);
    EXPECT_FALSE(gpioGet(54)) << "dot 1 reads low while held";
    const double changed = keysChangedAt() - start;
    EXPECT_GE(changed, 99);
    EXPECT_LT(changed, 200);
}

TEST_F(KeySource, ARestartedTimelineCountsTheRestFromTheRestart) {
    sim::setTimeScale(1);
    std::string error;
    ASSERT_TRUE(sim::setKeyScript("wait 300\ndown power", error));
    EXPECT_FALSE(waitForKeyDown(0)) << "the timeline starts at this first use";
    platform::sleep(250);  // a boot that took most of the wait
    sim::restartKeyTimeline();
    const double start = deviceElapsedMs();
    EXPECT_TRUE(waitForKeyDown(2000));
    EXPECT_GE(deviceElapsedMs() - start, 299) << "due 300 ms after the restart, not 50";
    EXPECT_LT(deviceElapsedMs() - start, 500);
}

// A key reader that has been sampling the keys and then watches for a press sees the script's
// key on time; one that merely waits looks like a reader that stalled, so the key is held back
// for it (until it samples again, or counts as gone).
TEST_F(KeySource, AWatchingReaderSeesTheKeyOnTime) {
    sim::setTimeScale(1);
    const struct {
        const char* label;
        bool (*wait)(uint32_t);
        bool down;
    } kCases[] = {
        {"watching", watchForKeyDown, true},
        {"waiting", waitForKeyDown, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        std::string error;
        ASSERT_TRUE(sim::setKeyScript("wait 100\ndown 1", error));
        const double start = deviceElapsedMs();
        while (deviceElapsedMs() - start < 80) {
            gpioGet(54);  // a reader sampling the keys
            platform::sleep(2);
        }
        EXPECT_EQ(c.wait(500), c.down);
        if (c.down) {
            EXPECT_LT(deviceElapsedMs() - start, 300) << "due at 100 ms";
        }
        sim::clearKeyScript();
    }
}

}  // namespace
