// The scheduler through orlam as its user meets it: the scheduler key, an event added by keys,
// the days stepped, the event browsed, edited into a yearly one and deleted, the reminders
// muted; the alarm thread's announcements over scaled device minutes and a whole device day;
// the events said at start-up and after a wake. Checked on the transcript, the event files and
// the cues.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"

namespace {

namespace fs = std::filesystem;
using test::eventRecord;
using test::inOrder;
using test::press;
using test::presses;
using test::typed;
using Texts = std::vector<std::string>;

using test::kParameterFile;
constexpr char kEvents[] = "FlashDisk/Vondrel_parametry/wydarzenia/";
constexpr int kRunLimitExit = 3;
constexpr int kDayScale = 3600;  // a device day in 24 host seconds
constexpr int kStep = 1500;      // device ms after each key: the answer is said by then

constexpr uint16_t kScheduler = 0x77;
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kConfirm = 0x05;
constexpr uint16_t kAdd = 0x09;
constexpr uint16_t kDelete = 0x04;
constexpr uint16_t kToggle = 0x70;
constexpr uint16_t kSpace = 0x20;

std::string joined(const Texts& texts) {
    std::string all;
    for (const std::string& text : texts)
        all += text + " | ";
    return all;
}

// The reminder cues a transcript holds.
long cueCount(const Texts& transcript) {
    return std::count_if(transcript.begin(), transcript.end(), [](const std::string& line) {
        return line.rfind("cue\t", 0) == 0 && line.find("terminarz.wav") != std::string::npos;
    });
}

class Scheduler : public ::testing::Test {
protected:
    // The idle limit off: the device never sleeps through a long run.
    Scheduler() { device.root().writeFile(kParameterFile, test::testParametersWith(13, "900")); }

    test::HarnessRun run(const std::string& start, const std::string& keys, int runForMs,
                         int scale) {
        return test::runHarness(
            device, ORLAM,
            {"--run-for", std::to_string(runForMs), "--time-scale", std::to_string(scale)},
            start + keys, 120000);
    }
    bool exists(const std::string& name) const {
        return fs::exists(device.root().host(kEvents + name));
    }
    std::string file(const std::string& name) const {
        return device.root().readFile(kEvents + name);
    }
    static long count(const Texts& texts, const std::string& text) {
        return std::count(texts.begin(), texts.end(), text);
    }

    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(Scheduler, AnEventAddedByKeysIsSteppedToBrowsedMadeYearlyAndDeleted) {
    const std::string add = press(kAdd, kStep) + typed("14", kStep) + presses(kConfirm, 2, kStep) +
                            typed("n", kStep) + typed("1430", kStep) + press(kNext, kStep) +
                            press(kConfirm, kStep) + typed("abc", kStep) +
                            presses(kConfirm, 2, kStep);
    const std::string edit = press(kSpace, kStep) + press(kConfirm, kStep) + typed("n", kStep) +
                             presses(kConfirm, 4, kStep) + presses(kNext, 4, kStep) +
                             press(kConfirm, 3000);
    const std::string keys = press(kScheduler, kStep) + add + press(kNext, 3000) +
                             press(kNext, 3000) + press(kPrevious, 4000) + press(kNext, 3000) +
                             edit + press(kDelete, 3000) + press(kToggle, kStep) +
                             press(kToggle, kStep) + press(kBack, kStep);
    const std::string script = "rtc 2024-03-05 09:00:00 2\nwait 3000\n" + keys;
    const test::HarnessRun r = run(script, "", test::scriptMs(script) + 20000, 10);
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(
        r.spoken,
        {"m400.", "m118.", "m119.", "m120.", "m404.", "m115.", "m116.", "m383.", "m384.", "m382.",
         "m389.", "m405.",
         // next: 14 March; next again: none later, 14 March again
         "m78 m98 2024", "m55 30 abc", "m402.", "m78 m98 2024", "m55 30 abc",
         // previous from 14 March: none earlier; next: none later
         "m401.", "m78 m98 2024", "m55 30 abc", "m402.", "m78 m98 2024", "m55 30 abc", "m55 30 abc",
         // browsed and edited: yearly now
         "m404.", "m389.", "m393.", "m55 30 abc m393",
         // deleted: the day has none left
         "m406.", "m400.", "m408.", "m407."}))
        << joined(r.spoken);
    // Added to 14 March 2024's file (a Thursday), moved to the yearly file, then deleted.
    EXPECT_FALSE(exists("202403414.vdl"));
    EXPECT_FALSE(exists("pppp03814.vdl"));
}

TEST_F(Scheduler, TheAlarmThreadAnnouncesEachEventEveryMinuteOfItsLead) {
    device.root().writeFile(std::string(kEvents) + "202403205.vdl",
                            eventRecord(10, 30, 15, 0, "Dentysta") +
                                eventRecord(10, 20, 10, 0, "Lek") +
                                eventRecord(24, 0, 0, 0, "Urodziny"));
    // From 09:45: a start-up slowed ten times still ends before the first reminder is due.
    const test::HarnessRun r = run("rtc 2024-03-05 09:45:00 2\n", "", 50 * 60 * 1000, 200);
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_EQ(count(r.spoken, "m51 30 Dentysta"), 14 + 1) << joined(r.spoken);
    EXPECT_EQ(count(r.spoken, "m51 20 Lek"), 9 + 1);
    // Start-up says today's list once (each counted above), the whole-day event only there.
    EXPECT_EQ(count(r.spoken, "Urodziny"), 1);
    EXPECT_EQ(cueCount(r.transcript), 23);
}

// A device day in seconds: the list follows the date through midnight and each event is said
// in its lead's minutes, in the day's order, each time with the cue. A device minute is 17 host
// ms here, and a loaded host stalls for longer (30 to 170 ms measured), so a minute may pass
// unscanned: the counts are bounded, not exact (the scale-200 run and the manual clock's tests
// count every minute).
TEST_F(Scheduler, AWholeDayInSecondsAnnouncesEachEventInItsLeadsMinutes) {
    device.root().writeFile(std::string(kEvents) + "202403205.vdl",
                            eventRecord(0, 30, 15, 0, "Noc") + eventRecord(12, 0, 15, 0, "Obiad") +
                                eventRecord(23, 50, 15, 0, "Sen"));
    // 4 March 22:00 to 5 March 23:51: 25 h 51 min of device time.
    const int runForMs = (25 * 60 + 51) * 60 * 1000;
    const test::HarnessRun r = run("rtc 2024-03-04 22:00:00 1\n", "", runForMs, kDayScale);
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    Texts said;
    std::copy_if(r.spoken.begin(), r.spoken.end(), std::back_inserter(said),
                 [](const std::string& text) { return text.rfind("m134", 0) != 0; });
    const Texts lines = {"m41 30 Noc", "m53 0 Obiad", "m64 50 Sen"};
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t first = at;
        while (at < said.size() && said[at] == line)
            ++at;
        EXPECT_GE(at - first, 1u) << line << ": " << joined(said);
        EXPECT_LE(at - first, 14u) << line;
    }
    EXPECT_EQ(at, said.size()) << "said outside the leads: " << joined(said);
    EXPECT_EQ(cueCount(r.transcript), static_cast<long>(said.size()));
}

// Start-up says tomorrow's day-ahead events up to a bad record, then today's remaining ones;
// a wake from a suspend reads the list of the date the clock chip now holds and says it.
TEST_F(Scheduler, StartUpAndAWakeSayTheDaysRemainingEvents) {
    device.root().writeFile(std::string(kEvents) + "202403205.vdl",
                            eventRecord(8, 0, 10, 0, "Rano") +
                                eventRecord(24, 0, 0, 0, "Urodziny") +
                                eventRecord(10, 30, 15, 0, "Dentysta"));
    device.root().writeFile(
        std::string(kEvents) + "202403306.vdl",
        eventRecord(24, 0, 0, 0, "Imieniny") + eventRecord(8, 0, 1440, 0, "Wyjazd") +
            eventRecord(9, 0, 120, 0, "Spacer") + eventRecord(30, 0, 1440, 0, "Zle") +
            eventRecord(10, 0, 1440, 0, "Kino"));
    // The power key held between 1 and 3.2 s suspends; the chip moves on a day meanwhile; a key
    // wakes the device. At scale 5 a host's stall cannot stretch the hold past its limits.
    const std::string script =
        "rtc 2024-03-05 09:00:00 2\nwait 6000\npress power for 2100\n"
        "wait 3000\nrtc 2024-03-06 09:30:00 3\nwait 500\n" +
        press(kNext, 3000);
    std::vector<std::string> args = test::endWhenScriptDone(script);
    args.insert(args.end(), {"--time-scale", "5"});
    const test::HarnessRun r = test::runHarness(device, ORLAM, args, script, 120000);
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m394 Wyjazd", "Urodziny", "m51 30 Dentysta", "m134.",
                                   "Imieniny", "m51 0 Kino"}))
        << joined(r.spoken);
    for (const char* once : {"m394 Wyjazd", "Urodziny", "m51 30 Dentysta", "Imieniny"})
        EXPECT_EQ(count(r.spoken, once), 1) << once;
    for (const char* never : {"m394 Kino", "m394 Spacer", "m49 0 Rano", "m49 0 Wyjazd"})
        EXPECT_EQ(count(r.spoken, never), 0) << never;
}

TEST_F(Scheduler, TheEventsCommandListsADaysOwnRecordsThenTheRecurringOnes) {
    device.root().writeFile(std::string(kEvents) + "202403205.vdl",
                            eventRecord(9, 0, 10, 0, "a1") + eventRecord(24, 0, 0, 0, "a2"));
    device.root().writeFile(std::string(kEvents) + "pppp03805.vdl", eventRecord(8, 5, 15, 4, "y1"));
    device.root().writeFile(std::string(kEvents) + "pppppp2pp.vdl", eventRecord(7, 0, 60, 2, "w1"));
    device.root().writeFile(std::string(kEvents) + "ppppppppp.vdl",
                            eventRecord(6, 30, 1440, 1, "d1") + std::string(100, 'x'));
    const test::ProgramRun r = test::runProgram(
        {SHELL_HARNESS, "--root", device.path(), "events", "2024-03-05"}, device.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "09:00 10 0 a1\n24:00 0 0 a2\n08:05 15 4 y1\n07:00 60 2 w1\n"
              "06:30 1440 1 d1\ncount 5\n");
}

}  // namespace
