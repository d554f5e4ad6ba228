// Speaking and setting the clock fields over a fake speech manager and clock chip: the pieces
// of the time and date, Sunday as 7, and the reset of fields that are no date.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/device_clock.h"
#include "tests/shell/core/text_fakes.h"

namespace {

// Checks how the clock fields in the shell state are spoken as a time or a date, and how they are
// put into the device clock. Each case fills the fields, calls one shell function and reads the
// outcome from g_calls, where the fakes for speech and the clock chip append a line per recorded
// call. Fields that form no real date or time are reset to midnight on 1 January 2010, which shows
// up as extra lines in that log. The log is global, so it has to be cleared before each case.
std::vector<std::string> g_calls;

// The cast keeps one byte of each unit, so the result is exact for ASCII text only. A null pointer
// gives an empty string.
std::string ascii(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

int fakeStopAndSpeak(SpeechStreamInfo*, const char16_t* text) {
    g_calls.push_back("say " + ascii(text));
    return 1;
}
int fakeMessage(SpeechStreamInfo*, const char16_t*, unsigned short n) {
    g_calls.push_back("message " + std::to_string(n));
    return 1;
}
int fakeStop(SpeechStreamInfo*) {
    return 1;
}
// Hex output shows packed decimal digits as they stand: a year passed as 0x10 is logged as 10,
// while a plain 10 would be logged as a.
int fakeWrite(int minute, int hour, int weekday, int day, int month, int year) {
    char text[64];
    std::snprintf(text, sizeof text, "write %x %x %x %x %x %x", minute, hour, weekday, day, month,
                  year);
    g_calls.push_back(text);
    return 0;
}

struct Fields {
    int day, weekday, month, year, hours, minutes;
};

void setFields(const Fields& f) {
    shell::ClockState& clock = shell::shellState().clock;
    clock.day = f.day;
    clock.weekday = f.weekday;
    clock.month = f.month;
    clock.year = f.year;
    clock.hours = f.hours;
    clock.minutes = f.minutes;
}

using Calls = std::vector<std::string>;

class DeviceClock : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sim::setTimeScale(1000);
        g_calls.clear();
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech.rh_stopAndSpeak = fakeStopAndSpeak;
        state.boundFunctions.speech.przeczytaj_komentarz = fakeMessage;
        state.boundFunctions.speech.rh_stop = fakeStop;
        state.boundFunctions.keyboard.RTC_zapis = fakeWrite;
        state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(700));
    }
    // The shell state outlives the test, so the tables are emptied to keep later tests from
    // calling these fakes.
    void TearDown() override {
        shell::ShellState& state = shell::shellState();
        state.boundFunctions.speech = shell::SpeechTable{};
        state.boundFunctions.keyboard = shell::KeyboardTable{};
        state.menuTexts.systemComments.reset();
        platform::sim::setTimeScale(1);
    }
};

TEST_F(DeviceClock, TheDateAndTimeAreSaidFromTheirPieces) {
    // The piece numbers are offsets: hour 9 gives m50 (41 + 9), day 5 gives m69 (64 + 5), month 3
    // gives m98 (95 + 3) and weekday 2 gives m110 (108 + 2). Weekdays 7 and 0 both give m108.
    const struct {
        const char* label;
        Fields fields;
        void (*speak)();
        Calls calls;
    } kCases[] = {
        {"a time", {5, 2, 3, 24, 9, 5}, shell::speakTime, {"say m50 5"}},
        {"a date", {5, 2, 3, 24, 9, 5}, shell::speakDate, {"say m69 m98 m110 2024"}},
        {"Sunday as 7", {10, 7, 3, 24, 9, 5}, shell::speakDate, {"say m74 m98 m108 2024"}},
        {"an hour that is no time: reset, and the reset time said",
         {5, 2, 3, 24, 25, 5},
         shell::speakTime,
         {"message 672", "write 0 0 0 1 1 10", "say m41 0"}},
        {"a month 0: reset, and 1 January 2010 said",
         {5, 2, 0, 24, 9, 5},
         shell::speakDate,
         {"message 672", "write 0 0 0 1 1 10", "say m65 m96 m108 2010"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        g_calls.clear();
        setFields(c.fields);
        c.speak();
        // Comparing the whole list also fails on an extra call or a changed order, such as
        // speaking before the reset.
        EXPECT_EQ(g_calls, c.calls);
    }
}

TEST_F(DeviceClock, TheDeviceClockTakesOnlyADateThatExists) {
    const struct {
        const char* label;
        Fields fields;
        bool reset;
        platform::SystemTime expected;
    } kCases[] = {
        {"5 March 2024", {5, 2, 3, 24, 9, 5}, false, {2024, 3, 2, 5, 9, 5, 0, 0}},
        {"29 February of a leap year",
         {29, 4, 2, 24, 23, 59},
         false,
         {2024, 2, 4, 29, 23, 59, 0, 0}},
        {"29 February of another year", {29, 4, 2, 23, 9, 5}, true, {2010, 1, 5, 1, 0, 0, 0, 0}},
        {"31 April", {31, 1, 4, 24, 9, 5}, true, {2010, 1, 5, 1, 0, 0, 0, 0}},
        {"minute 60", {5, 2, 3, 24, 9, 60}, true, {2010, 1, 5, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        g_calls.clear();
        setFields(c.fields);
        EXPECT_EQ(shell::setSystemClock(), 1);
        // A valid date is set without any recorded call, so a non-empty log marks the reset; the
        // return value is 1 either way.
        EXPECT_EQ(!g_calls.empty(), c.reset);
        const platform::SystemTime now = platform::localTime();
        EXPECT_EQ(now.year, c.expected.year);
        EXPECT_EQ(now.month, c.expected.month);
        EXPECT_EQ(now.day, c.expected.day);
        EXPECT_EQ(now.hour, c.expected.hour);
        EXPECT_EQ(now.minute, c.expected.minute);
    }
}

}  // namespace
