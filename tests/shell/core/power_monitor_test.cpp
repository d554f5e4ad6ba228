// The power monitor over a fake gauge and clock: the stored charge, the calibrations and when
// they are skipped, the clock refresh, and the thread beside the main thread until it is
// stopped or switches an exhausted device off.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/power_monitor.h"
#include "tests/support/temp_device_root.h"

namespace {

// The gauge's answers by quantity (0 temperature, 1 mV, 2 mA, 3 %) and what was asked of it.
std::atomic<int> g_gauge[4];
std::atomic<int> g_setFull{0};
std::atomic<int> g_setNearlyEmpty{0};
std::atomic<int> g_powerOffs{0};
std::atomic<int> g_clockReads{0};

int fakeBatteryGet(int quantity) {
    return quantity >= 0 && quantity <= 3 ? g_gauge[quantity].load() : 0xFFFF;
}
int fakeSetFull() {
    return ++g_setFull;
}
int fakeSetNearlyEmpty() {
    return ++g_setNearlyEmpty;
}
void fakePowerOff() {
    ++g_powerOffs;
}
// Field N reads as 10 + N, so each clock field shows which one it came from.
int fakeClock(int field) {
    ++g_clockReads;
    return 10 + field;
}

void setGauge(int temperature, int mv, int ma, int percent) {
    g_gauge[0] = temperature;
    g_gauge[1] = mv;
    g_gauge[2] = ma;
    g_gauge[3] = percent;
}

class PowerMonitorUnit : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sim::setTimeScale(100);
        shell::ShellState& state = shell::shellState();
        shell::KeyboardTable& keyboard = state.boundFunctions.keyboard;
        keyboard.battery_get = fakeBatteryGet;
        keyboard.battery_set_100 = fakeSetFull;
        keyboard.battery_set_2 = fakeSetNearlyEmpty;
        keyboard.power_off = fakePowerOff;
        keyboard.RTC_odczyt = fakeClock;
        shell::setDefaultParameters(state.parameters);
        g_setFull = g_setNearlyEmpty = g_powerOffs = g_clockReads = 0;
        setGauge(25, 3900, -150, 80);
        state.power.suspendInProgress = 0;
        state.clock.clockWriting = 0;
    }
    void TearDown() override {
        shell::ShellState& state = shell::shellState();
        state.powerMonitor.stop();
        state.boundFunctions.keyboard = shell::KeyboardTable{};
        platform::sim::setTimeScale(1);
    }
    shell::PowerMonitor monitor;  // steps on this thread; the state's own runs the thread
};

TEST_F(PowerMonitorUnit, AChargeBelowTenIsStoredOneLower) {
    const struct {
        int read;
        int stored;
    } kCases[] = {{5, 4}, {1, 0}, {9, 8}, {10, 10}, {0, 0}, {80, 80}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.read);
        g_gauge[3] = c.read;
        monitor.step();
        EXPECT_EQ(shell::shellState().power.batteryPercent.load(), c.stored);
    }
}

TEST_F(PowerMonitorUnit, CalibrationsAtTheEndsAndNoneOnAFailedReading) {
    const struct {
        const char* label;
        int temperature, mv, ma, percent;
        int full, nearlyEmpty;
    } kCases[] = {
        {"full while discharging below 90 %", 25, 4050, -150, 80, 1, 0},
        {"full but charging", 25, 4050, 500, 80, 0, 0},
        {"nearly empty above 5 %", 25, 3449, -150, 20, 0, 1},
        {"nearly empty at 5 %", 25, 3449, -150, 5, 0, 0},
        {"a failed temperature", 0xFFFF, 4050, -150, 80, 0, 0},
        {"a failed charge", 25, 3449, -150, 0xFFFF, 0, 0},
        {"the PXA library's failure", -1, 3449, -150, 20, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        shell::PowerMonitor fresh;
        g_setFull = g_setNearlyEmpty = 0;
        setGauge(c.temperature, c.mv, c.ma, c.percent);
        fresh.step();
        EXPECT_EQ(g_setFull.load(), c.full);
        EXPECT_EQ(g_setNearlyEmpty.load(), c.nearlyEmpty);
    }
}

TEST_F(PowerMonitorUnit, NearlyEmptyIsCalibratedOncePerDischarge) {
    setGauge(25, 3449, -150, 20);
    monitor.step();
    monitor.step();
    EXPECT_EQ(g_setNearlyEmpty.load(), 1) << "each call cuts the stored capacity";
    g_gauge[2] = 500;  // charging re-arms it
    monitor.step();
    g_gauge[2] = -150;
    monitor.step();
    EXPECT_EQ(g_setNearlyEmpty.load(), 2);
}

TEST_F(PowerMonitorUnit, TheClockFieldsAreRefreshedUnlessTheChipIsBeingWritten) {
    shell::ClockState& clock = shell::shellState().clock;
    monitor.step();
    EXPECT_EQ(clock.day.load(), 15);
    EXPECT_EQ(clock.weekday.load(), 14);
    EXPECT_EQ(clock.month.load(), 16);
    EXPECT_EQ(clock.year.load(), 17);
    EXPECT_EQ(clock.hours.load(), 13);
    EXPECT_EQ(clock.minutes.load(), 12);
    EXPECT_EQ(clock.clockRefreshing.load(), 0);

    clock.clockWriting = 1;
    g_clockReads = 0;
    monitor.step();
    EXPECT_EQ(g_clockReads.load(), 0);
    clock.clockWriting = 0;
}

TEST_F(PowerMonitorUnit, SuspendInProgressLeavesTheGaugeAlone) {
    shell::shellState().power.suspendInProgress = 1;
    g_gauge[3] = 42;
    shell::shellState().power.batteryPercent = 7;
    monitor.step();
    EXPECT_EQ(shell::shellState().power.batteryPercent.load(), 7);
    shell::shellState().power.suspendInProgress = 0;
}

// The thread beside this one: readings change under it, it is stopped and joined, and an
// exhausted battery makes it save and switch off until it is stopped.
TEST_F(PowerMonitorUnit, TheThreadRunsBesideTheMainThreadAndStops) {
    test::TempDeviceRoot root;
    shell::ShellState& state = shell::shellState();
    ASSERT_TRUE(state.powerMonitor.start());
    EXPECT_FALSE(state.powerMonitor.start()) << "one monitor at a time";
    // Its first reading, bounded in host time: at time scale 100 a loaded host may not run the
    // monitor for many of its device seconds.
    const auto firstReadingBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (state.power.batteryPercent.load() == 0 &&
           std::chrono::steady_clock::now() < firstReadingBy)
        platform::sleep(10);
    for (int percent = 80; percent > 60; --percent) {
        g_gauge[3] = percent;
        platform::sleep(100);
        EXPECT_GE(state.power.batteryPercent.load(), percent);
        static_cast<void>(state.clock.day.load());
    }
    state.powerMonitor.stop();
    EXPECT_FALSE(state.powerMonitor.running());
    EXPECT_EQ(g_powerOffs.load(), 0);

    setGauge(25, 3390, 0, 3);
    ASSERT_TRUE(state.powerMonitor.start());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_powerOffs.load() < 2 && std::chrono::steady_clock::now() < giveUp)
        platform::sleep(50);
    EXPECT_GE(g_powerOffs.load(), 2) << "switched off again and again";
    state.powerMonitor.stop();
    EXPECT_TRUE(root.exists("FlashDisk/Vondrel_parametry/parametry.vdl"));
    EXPECT_EQ(root.readFile("FlashDisk/par_wyl.txt")
                  .rfind("napi\xEA"
                         "cie=3390.\n",
                         0),
              0u);
}

}  // namespace
