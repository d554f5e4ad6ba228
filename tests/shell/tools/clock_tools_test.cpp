// The stopwatch and the countdown over fakes of the speech manager and keyboard: the spoken
// durations, start/stop/resume on the manual clock, and the countdown's alarm thread on fast
// device time, which rings with the alarm flag raised and is joined when stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "shell/core/parameters.h"
#include "shell/core/shell_state.h"
#include "shell/tools/chess_clock.h"
#include "shell/tools/clock_speech.h"
#include "shell/tools/countdown_timer.h"
#include "shell/tools/stopwatch.h"
#include "tests/shell/core/text_fakes.h"

namespace {

using Calls = std::vector<std::string>;

struct Fakes {
    Calls calls;
    std::deque<int> keys;  // getc_klaw's answers, then 0
} g_fake;

char g_systemHandle;
SpeechStreamInfo* const kSystem = reinterpret_cast<SpeechStreamInfo*>(&g_systemHandle);

std::string ascii(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

int fakeStopAndSpeak(SpeechStreamInfo*, const char16_t* text) {
    g_fake.calls.push_back("say " + ascii(text));
    return 1;
}
int fakeMessage(SpeechStreamInfo*, const char16_t*, unsigned short n) {
    g_fake.calls.push_back("message " + std::to_string(n));
    return 1;
}
int fakeQuiet(SpeechStreamInfo*) {
    return 0;
}
int fakeGetc(int, int) {
    return test::takeKey(g_fake.keys);
}

class ClockTools : public ::testing::Test {
protected:
    void SetUp() override {
        g_fake = Fakes{};
        // Fast device time: a minute of countdown passes in 60 ms.
        m_scale = platform::sim::timeScale();
        platform::sim::setTimeScale(1000);
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech.rh_stopAndSpeak = fakeStopAndSpeak;
        state.boundFunctions.speech.przeczytaj_komentarz = fakeMessage;
        state.boundFunctions.speech.rh_isSpeaking = fakeQuiet;
        state.boundFunctions.keyboard.getc_klaw = fakeGetc;
        state.speech.systemStream = kSystem;
        state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(1000));
        state.keys = shell::KeyState{};
        shell::setDefaultParameters(state.parameters);
    }
    void TearDown() override {
        shell::stopCountdownAlarm();
        shell::stopStopwatch();
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech = shell::SpeechTable{};
        state.boundFunctions.keyboard = shell::KeyboardTable{};
        state.speech.systemStream = nullptr;
        state.menuTexts.systemComments.reset();
        platform::sim::setTimeScale(m_scale);
    }

private:
    double m_scale = 1;
};

TEST_F(ClockTools, ElapsedTimeNamesEachNonZeroPartInItsFormAndZeroOutsideADay) {
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {61'230, "m200 m203 23 m897"},
        {3'600'000, "m197"},
        {0, "0"},
        {86'400'000, "0"},
        {86'399'990, "23 m198 59 m202 59 m205 99 m128"},
        {9, "0"},
        {-5, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ascii(shell::elapsedTimeText(c.ms)), c.text) << c.ms;
}

TEST_F(ClockTools, ChessTimeUsesThePolishPluralForms) {
    const struct {
        int32_t seconds;
        const char* text;
    } cases[] = {
        {1, "m203"},
        {120, "m567 m201"},
        {22 * 60, "20 m567 m201"},
        {12 * 60, "12 m202"},
        {21 * 60, "21 m202"},
        {23 * 60, "23 m201"},
        {5 * 60, "5 m202"},
        {3'725, "m197 m567 m201 5 m205"},
        {99 * 3600 + 59 * 60 + 59, "99 m199 59 m202 59 m205"},
        {360'000, ""},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ascii(shell::chessTimeText(c.seconds)), c.text) << c.seconds;
}

// On the manual clock, which speaking would wait on for ever: the counting alone.
TEST_F(ClockTools, StopwatchResumesFromTheTimeCountedAndKeepsItWhenStopped) {
    platform::sim::setManualClock(true);
    auto& running = shell::shellState().neighbours.flags.stopwatchRunning;
    shell::startStopwatch();
    EXPECT_EQ(running.load(), 1);
    platform::sim::advanceClock(5'000);
    shell::stopStopwatch();
    EXPECT_EQ(running.load(), 0);
    EXPECT_EQ(shell::stopwatchElapsedMs(), 5'000);
    platform::sim::advanceClock(60'000);  // stopped: nothing counts
    EXPECT_EQ(shell::stopwatchElapsedMs(), 5'000);
    shell::startStopwatch();
    shell::startStopwatch();  // a second start changes nothing
    platform::sim::advanceClock(3'010);
    EXPECT_EQ(shell::stopwatchElapsedMs(), 8'010);
    shell::stopStopwatch();
    platform::sim::setManualClock(false);
    EXPECT_EQ(shell::stopwatchElapsedMs(), 8'010);
}

TEST_F(ClockTools, CountdownRingsWithTheAlarmFlagUntilStoppedAndJoined) {
    auto& active = shell::shellState().neighbours.flags.countdownAlarmActive;
    g_fake.keys = {u'0', u'x', u'0', u'1'};  // a letter restarts the entry
    shell::runCountdownTimer();
    ASSERT_TRUE(shell::countdownRunning());
    EXPECT_EQ(std::count(g_fake.calls.begin(), g_fake.calls.end(), "message 116"), 2);
    EXPECT_EQ(g_fake.calls.back(), "say m130 m899");
    // A minute of device time; the host waits at most 20 s for the ring.
    for (int i = 0; i < 2000 && active.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(active.load(), 1);
    // Past its end, the timer's key stops the ringing at once, and the thread is joined.
    g_fake.calls.clear();
    shell::runCountdownTimer();
    EXPECT_FALSE(shell::countdownRunning());
    EXPECT_EQ(active.load(), 0);
    EXPECT_EQ(g_fake.calls, (Calls{"message 132"}));
}

TEST_F(ClockTools, CountdownOfZeroMinutesOrLeftSetsNothing) {
    const int back = shell::shellState().keyMap.slot(shell::KeySlot::kmBack);
    for (std::deque<int> keys : {std::deque<int>{u'0', u'0'}, std::deque<int>{u'3', back}}) {
        g_fake.keys = keys;
        shell::setCountdown();
        EXPECT_FALSE(shell::countdownRunning());
    }
}

TEST_F(ClockTools, CountdownAskedWithTimeLeftStopsOnYes) {
    const int yes = shell::shellState().keyMap.slot(shell::KeySlot::kmYes);
    g_fake.keys = {u'9', u'9'};
    shell::setCountdown();
    ASSERT_TRUE(shell::countdownRunning());
    EXPECT_EQ(g_fake.calls.back(), "say m130 m898 39 m202");
    g_fake.calls.clear();
    g_fake.keys = {yes};
    shell::runCountdownTimer();
    EXPECT_FALSE(shell::countdownRunning());
    ASSERT_EQ(g_fake.calls.size(), 3u);
    // Minutes and seconds left: 98 and some, as the scaled clock has run on.
    EXPECT_EQ(g_fake.calls[0].rfind("say m131 98 m202 ", 0), 0u) << g_fake.calls[0];
    EXPECT_EQ(g_fake.calls[1], "message 137");
    EXPECT_EQ(g_fake.calls[2], "message 132");
}

// Charged in whole seconds, the part of a second carried: an hour of uneven polls loses none.
TEST_F(ClockTools, ChessTimerChargesWholeSecondsAndCarriesTheRest) {
    shell::ChessTimer timer;
    timer.remaining = 3600;
    timer.start(1'000);
    int64_t now = 1'000;
    for (int i = 0; i < 3600 * 3; ++i) {
        now += 333 + (i % 3 == 0 ? 1 : 0);  // 1000 ms every three polls
        timer.charge(now);
    }
    EXPECT_EQ(now - 1'000, 3'600'000);
    EXPECT_EQ(timer.remaining, 0);
}

TEST_F(ClockTools, ChessClockOfNoTimeEndsAfterThePrompts) {
    const int confirm = shell::shellState().keyMap.slot(shell::KeySlot::kmConfirm);
    g_fake.keys = {confirm, u'6', confirm};  // 0 hours; a 6 is no first minute digit
    g_fake.keys.push_back(confirm);
    shell::runChessClock();
    const Calls expected{"message 569", "message 574", "message 116", "message 116"};
    EXPECT_EQ(g_fake.calls, expected);
}

}  // namespace
