// Timers on the device clock, held still and moved by hand so every value is exact.

#include "Ulmet.h"

#include <gtest/gtest.h>

#include "platform/base/clock.h"

namespace {

using platform::sim::advanceClock;

// Gives each test one new timer, m_id, on a manual clock that starts at tick 5000. Tests move the
// clock between calls and compare the reading with the ticks they added; TearDown deletes the
// timer and releases the clock for later tests.
class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sim::setManualClock(true);
        platform::sim::setTickCount(5000);
        ASSERT_EQ(ul_createTimer(&m_id), 1);
    }
    void TearDown() override {
        ul_deleteTimer(m_id);
        platform::sim::setManualClock(false);
    }
    int32_t m_id = 0;
};

TEST_F(Timers, NeverStartedReadsZero) {
    advanceClock(50);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 0u);
}

// A read fixes the end of the interval, so the 50 ticks added after it count in neither the
// integer nor the float reading.
TEST_F(Timers, FirstReadStopsARunningTimer) {
    ul_startTimer(m_id);
    advanceClock(120);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 120u);
    advanceClock(50);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 120u);
    EXPECT_FLOAT_EQ(ul_getTimerValuef(m_id), 120.0f);
}

TEST_F(Timers, StopThenResetReadsZero) {
    ul_startTimer(m_id);
    advanceClock(30);
    ul_stopTimer(m_id);
    advanceClock(30);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 30u);
    ul_resetTimer(m_id);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 0u);
}

// The second start is at tick 5110 and the read at 5135, giving 25; a stop kept from tick 5010
// would lie before the new start.
TEST_F(Timers, RestartForgetsTheOldStop) {
    ul_startTimer(m_id);
    advanceClock(10);
    ul_stopTimer(m_id);
    advanceClock(100);
    ul_startTimer(m_id);
    advanceClock(25);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 25u);
}

TEST_F(Timers, TickWrapGivesTheTrueDuration) {
    platform::sim::setTickCount(0xFFFFFF00u);
    ul_startTimer(m_id);
    // Unsigned subtraction carries across the wrap: 256 ticks up to zero plus 100 after it make
    // 356.
    platform::sim::setTickCount(0x64);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 356u);
}

// Tick 0 is a valid start time and must not be taken for "never started".
TEST_F(Timers, StartedAtTickZeroStillCounts) {
    platform::sim::setTickCount(0);
    ul_startTimer(m_id);
    advanceClock(40);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 40u);
}

TEST_F(Timers, UnknownIdsReadZeroAndNullIdIsRefused) {
    EXPECT_EQ(ul_getTimerValuedw(m_id + 1000), 0u);
    ul_startTimer(m_id + 1000);
    ul_stopTimer(-1);
    ul_deleteTimer(m_id + 1000);
    EXPECT_EQ(ul_createTimer(nullptr), 0);
}

TEST_F(Timers, IdsAreNeverReusedAndDeletingTheTailKeepsTheList) {
    int32_t second = 0, third = 0, fourth = 0;
    ASSERT_EQ(ul_createTimer(&second), 1);
    ASSERT_EQ(ul_createTimer(&third), 1);
    EXPECT_EQ(second, m_id + 1);
    EXPECT_EQ(third, m_id + 2);
    ul_deleteTimer(third);  // the tail
    ASSERT_EQ(ul_createTimer(&fourth), 1);
    EXPECT_EQ(fourth, m_id + 3);
    for (int32_t id : {m_id, second, fourth}) {
        ul_startTimer(id);
        // Advances by 1, 2 and 4 ticks, so a reading taken from another timer would show.
        advanceClock(id - m_id + 1);
        EXPECT_EQ(ul_getTimerValuedw(id), static_cast<uint32_t>(id - m_id + 1)) << id;
    }
    ul_startTimer(third);
    advanceClock(5);
    EXPECT_EQ(ul_getTimerValuedw(third), 0u);
    ul_deleteTimer(second);
    ul_deleteTimer(fourth);
}

// The old id now acts as unknown, so TearDown's delete of it does nothing, while numbering carries
// on.
TEST_F(Timers, StartingReportingAgainForgetsTheTimersButNotTheIds) {
    ul_initReporting(0, nullptr, nullptr);
    ul_startTimer(m_id);
    advanceClock(10);
    EXPECT_EQ(ul_getTimerValuedw(m_id), 0u);
    int32_t next = 0;
    ASSERT_EQ(ul_createTimer(&next), 1);
    EXPECT_EQ(next, m_id + 1);
    ul_deleteTimer(next);
}

}  // namespace
