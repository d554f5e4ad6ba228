// The press time of a held key when the host runs late: the reader sees the press long after
// it happened and samples the hold less often than its period, and still counts the hold that
// the key script made, on the device clock.

#include <gtest/gtest.h>

#include <Gorsen>
#include <KeyCode.h>
#include <chrono>
#include <string>
#include <thread>

#include "drivers/keyboard/keyboard_core.h"
#include "platform/base/clock.h"
#include "platform/board/board.h"
#include "platform/board/key_source.h"

namespace {

constexpr int kHoldMs = 3400;  // the power key held for a power-off

// Gorsen61's key sample behind a loaded host: every sample costs a little host time, and the
// first one to find a key down stalls for a long while.
gorsen::KeySample lateSample() {
    static bool stalled = false;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    const gorsen::KeySample sample = gorsen::keyboardFamily().readKeys();
    if (sample.held() && !stalled) {
        stalled = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return sample;
}

TEST(KeyboardHold, AHoldIsItsScriptedTimeHoweverLateTheHostRuns) {
    platform::sim::setModuleType("za61");
    platform::sim::setTimeScale(5);  // the stall is half a device second
    Open_GPIO();
    std::string error;
    ASSERT_TRUE(platform::sim::setKeyScript(
        "wait 40\npress power for " + std::to_string(kHoldMs) + "\n", error))
        << error;
    gorsen::KeyboardFamily late = gorsen::keyboardFamily();
    late.readKeys = lateSample;
    EXPECT_EQ(gorsen::readChord(late, 1000, 0), kExtraKeyPower);
    const int held = gorsen::pressTime();
    EXPECT_GE(held, kHoldMs - 10);
    // A stall of the host while the key goes up may stretch it, never by seconds.
    EXPECT_LT(held, kHoldMs + 2000);
    platform::sim::clearKeyScript();
    platform::sim::setTimeScale(1);
}

}  // namespace
