// The scheduler's dialogs, browser and alarm thread over scripted keys and a recording fake
// speech manager, on a throw-away root; the thread on the manual clock, minute by minute.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/base/clock.h"
#include "shell/core/key_names.h"
#include "shell/core/shell_state.h"
#include "shell/tools/scheduler_alarm.h"
#include "shell/tools/scheduler_app.h"
#include "shell/tools/scheduler_dialogs.h"
#include "shell/tools/scheduler_speech.h"
#include "shell/tools/scheduler_today.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/shell/tools/event_fixture.h"
#include "tests/support/temp_device_root.h"

namespace {

using shell::EventRecord;
using shell::KeySlot;
using Texts = std::vector<std::string>;

// Relative to the temporary root and ending in a slash, so a file name can be appended directly.
constexpr char kFolder[] = "FlashDisk/Vondrel_parametry/wydarzenia/";

// Gives a KeySlot as the plain int that keys() takes, so command keys and typed characters can
// share one script.
int slot(KeySlot s) {
    return test::entryKey(static_cast<int>(s));
}

// Fixture for the dialog, browser and list tests. root is declared before fakes, so it is built
// first and destroyed last, and the constructor body sets the clock once both exist.
class SchedulerApp : public ::testing::Test {
protected:
    // Tuesday 5 March 2024, 9:00, with the year given as two digits and the weekday as 2. The file
    // names below follow from this: 202403205.vdl is year 2024, month 03, weekday 2, day 05.
    SchedulerApp() { test::setClockFields(24, 3, 5, 2, 9, 0); }
    // Replaces the whole script, so a test has to pass all its keys in one call.
    void keys(std::initializer_list<int> codes) { test::g_app.keys.assign(codes); }
    bool said(const std::string& line) const {
        const Texts& s = test::g_app.spoken;
        return std::find(s.begin(), s.end(), line) != s.end();
    }
    std::string file(const std::string& name) const { return root.readFile(kFolder + name); }
    bool has(const std::string& name) const { return root.exists(kFolder + name); }

    test::TempDeviceRoot root;
    test::AppFakesScope fakes;
};

TEST_F(SchedulerApp, TheAddDialogWritesTheEnteredDatesFile) {
    const int confirm = slot(KeySlot::kmConfirm);
    // Two digits complete the day, and the two confirms take the offered month and year. After 'n'
    // come the time 14:30, one step to a lead of 15, the text, and a last confirm that leaves the
    // fourth record value at 0.
    keys({'1', '4', confirm, confirm, 'n', '1', '4', '3', '0', slot(KeySlot::kmNext), confirm, 'a',
          'b', 'c', confirm, confirm});
    ASSERT_EQ(shell::addEvent(), 1) << testing::PrintToString(test::g_app.spoken);
    // 14 March 2024 is a Thursday: weekday 4 in the name.
    EXPECT_EQ(file("202403414.vdl"), shell::encodeEvent(test::eventRecord(14, 30, 15, 0, u"abc")));
    EXPECT_TRUE(said("message 384"));
    EXPECT_TRUE(said("message 389"));
}

TEST_F(SchedulerApp, DaysOutsideTheirMonthAreAskedAgainAndBackCancelsAtTheLead) {
    const int confirm = slot(KeySlot::kmConfirm);
    // 4; 35; 31 with April: each asks the day again; then 30 April, back at the lead.
    keys({'4', '3', '5', '3', '1', '0', '4', confirm, '3', '0', 'n', '1', '0', '0', '0',
          slot(KeySlot::kmBack)});
    // A cancelled dialog returns 0, where a written event returns 1.
    EXPECT_EQ(shell::addEvent(), 0);
    const Texts& s = test::g_app.spoken;
    // Four prompts for the day: the first one and one after each of the three refused dates.
    EXPECT_EQ(std::count(s.begin(), s.end(), "message 118"), 4) << testing::PrintToString(s);
    EXPECT_TRUE(said("message 383"));
    EXPECT_EQ(s.back(), "message 269");
    // Cancelling leaves no trace on disk, not even the events folder.
    EXPECT_FALSE(root.exists(kFolder));
}

TEST_F(SchedulerApp, TodayIsTakenOnConfirmAndAFullDayFileSays395) {
    std::string full;
    // Twenty records fill a day. The loop index serves as the hour, so they run from 0:00 to 19:00
    // and all have valid times.
    for (int i = 0; i < 20; ++i)
        full += shell::encodeEvent(test::eventRecord(i, 0, 10, 0, u"o"));
    root.writeFile(std::string(kFolder) + "202403205.vdl", full);
    const int confirm = slot(KeySlot::kmConfirm);
    // Three confirms accept the offered day, month and year, which is the clock's 5 March. After
    // kmYes the script goes straight to the text, with no time or lead.
    keys({confirm, confirm, confirm, slot(KeySlot::kmYes), 'x', confirm, confirm});
    EXPECT_EQ(shell::addEvent(), 0);
    EXPECT_EQ(test::g_app.spoken.back(), "message 395");
    // The refused event must leave the twenty stored records byte for byte as they were.
    EXPECT_EQ(file("202403205.vdl"), full);
}

TEST_F(SchedulerApp, BrowsingMakesAnEventYearlyThenDeletesIt) {
    root.writeFile(std::string(kFolder) + "202403414.vdl",
                   shell::encodeEvent(test::eventRecord(14, 30, 15, 0, u"abc")));
    const int confirm = slot(KeySlot::kmConfirm);
    const int next = slot(KeySlot::kmNext);
    // Confirm opens the event for editing. After 'n', four confirms keep the hour, minute, lead
    // and text, then four steps and a confirm choose the yearly repeat. Delete then acts on the
    // changed event.
    keys({confirm, 'n', confirm, confirm, confirm, confirm, next, next, next, next, confirm,
          slot(KeySlot::kmDelete)});
    // The arguments are day, weekday, month, year, while the name puts them as year, month,
    // weekday, day: 202403414.vdl.
    shell::DateRecord day{shell::makeEventFileName(14, 4, 3, 2024)};
    // False here, where the day's only event has been deleted; the next test leaves with Back
    // while events remain and gets true.
    EXPECT_FALSE(shell::browseEvents(day));
    // The hour is spoken as message 41 + hour, so 14 gives m55. The minutes follow as a number,
    // then the text and the message for the repeat.
    EXPECT_TRUE(said("text m55 30 abc m393")) << testing::PrintToString(test::g_app.spoken);
    EXPECT_EQ(test::g_app.spoken.back(), "message 406");
    EXPECT_FALSE(has("202403414.vdl"));
    // The yearly name has pppp in place of the year and 8 in place of the weekday. Neither the
    // dated file nor the yearly one may remain after the delete.
    EXPECT_FALSE(has("pppp03814.vdl"));
}

TEST_F(SchedulerApp, EditingTheHourRewritesTheRecordInPlace) {
    root.writeFile(std::string(kFolder) + "202403414.vdl",
                   shell::encodeEvent(test::eventRecord(14, 30, 15, 0, u"abc")) +
                       shell::encodeEvent(test::eventRecord(9, 0, 10, 0, u"def")));
    const int confirm = slot(KeySlot::kmConfirm);
    // Typing 15 completes the hour, so four confirms are enough for the minute, lead, text and
    // repeat. Back then leaves the browser.
    keys({confirm, 'n', '1', '5', confirm, confirm, confirm, confirm, slot(KeySlot::kmBack)});
    shell::DateRecord day{shell::makeEventFileName(14, 4, 3, 2024)};
    EXPECT_TRUE(shell::browseEvents(day));
    // Records keep their stored order, not time order: 15:30 stays ahead of 9:00, and the second
    // record is untouched.
    EXPECT_EQ(file("202403414.vdl"),
              shell::encodeEvent(test::eventRecord(15, 30, 15, 0, u"abc")) +
                  shell::encodeEvent(test::eventRecord(9, 0, 10, 0, u"def")));
}

TEST_F(SchedulerApp, StepsInsideADayFollowTheTimes) {
    // The stored order differs from the time order on purpose. Forward steps visit 1, 0, 3, 2 and
    // backward steps the exact reverse, with hour 24 sorting after every clock time.
    shell::EventTable events;
    for (const EventRecord& r :
         {test::eventRecord(12, 0, 10, 0, u"a"), test::eventRecord(9, 0, 10, 0, u"b"),
          test::eventRecord(24, 0, 0, 0, u"c"), test::eventRecord(12, 0, 10, 0, u"d")}) {
        // records and sources run in parallel, so each record gets a source entry, here an empty
        // one.
        events.records.push_back(r);
        events.sources.push_back({});
    }
    EXPECT_EQ(shell::nextEventIndex(events, 1), 0);      // 9:00 -> the first 12:00
    EXPECT_EQ(shell::nextEventIndex(events, 0), 3);      // the same time further on
    EXPECT_EQ(shell::nextEventIndex(events, 3), 2);      // then the whole-day event
    // At either end the step returns the index it was given, so a caller can detect the end by
    // comparing the two.
    EXPECT_EQ(shell::nextEventIndex(events, 2), 2);      // nothing later
    EXPECT_EQ(shell::previousEventIndex(events, 2), 3);  // the last of the latest earlier
    EXPECT_EQ(shell::previousEventIndex(events, 3), 0);
    EXPECT_EQ(shell::previousEventIndex(events, 0), 1);
    EXPECT_EQ(shell::previousEventIndex(events, 1), 1);
}

TEST(SchedulerAlarm, ARecordIsDueThroughItsLeadUpToTheMinuteBefore) {
    const EventRecord dentist = test::eventRecord(10, 30, 15, 0, u"x");
    int due = 0;
    // Counts the due minutes from 9:00 to 10:59. With a lead of 15 before 10:30 these are 10:16 to
    // 10:29, which makes 14: both 10:15 and 10:30 are excluded.
    for (int minute = 9 * 60; minute < 11 * 60; ++minute)
        due += shell::isEventDue(dentist, minute) ? 1 : 0;
    EXPECT_EQ(due, 14);
    EXPECT_TRUE(shell::isEventDue(dentist, 10 * 60 + 16));
    EXPECT_FALSE(shell::isEventDue(dentist, 10 * 60 + 15));
    EXPECT_FALSE(shell::isEventDue(dentist, 10 * 60 + 30));
    // Hour 24 marks a whole-day event and 99 is no valid hour. Neither counts as due at minute 0.
    EXPECT_FALSE(shell::isEventDue(test::eventRecord(24, 0, 0, 0, u"x"), 0));
    EXPECT_FALSE(shell::isEventDue(test::eventRecord(99, 0, 1440, 0, u"x"), 0));
}

TEST_F(SchedulerApp, TomorrowSaysDayAheadLeadsUpToAnInvalidRecord) {
    // The clock stands on 5 March, so tomorrow is Wednesday the 6th. Only a lead of 1440 minutes,
    // a full day, qualifies, so Spacer with 120 is passed over. Hour 30 ends the scan, so Kino
    // stays unsaid in spite of its lead.
    root.writeFile(std::string(kFolder) + "202403306.vdl",
                   shell::encodeEvent(test::eventRecord(8, 0, 1440, 0, u"Wyjazd")) +
                       shell::encodeEvent(test::eventRecord(9, 0, 120, 0, u"Spacer")) +
                       shell::encodeEvent(test::eventRecord(30, 0, 1440, 0, u"Zle")) +
                       shell::encodeEvent(test::eventRecord(10, 0, 1440, 0, u"Kino")));
    EXPECT_EQ(shell::announceTomorrowEvents(1), 1);
    EXPECT_EQ(test::g_app.spoken, Texts{"text m394 Wyjazd"});
}

TEST_F(SchedulerApp, ADayIsSpokenPastItsInvalidRecordsAndAFullTextWhole) {
    shell::EventRecord full = test::eventRecord(11, 5, 10, 0, u"");
    full.text.fill(u'z');  // no terminator: the text ends with the record
    root.writeFile(std::string(kFolder) + "202403205.vdl",
                   shell::encodeEvent(test::eventRecord(99, 0, 10, 0, u"Zle")) +
                       shell::encodeEvent(test::eventRecord(24, 0, 0, 1, u"Urodziny")) +
                       shell::encodeEvent(full));
    shell::DateRecord today{shell::makeEventFileName(5, 2, 3, 2024)};
    // An invalid record is skipped here, whereas the scan for tomorrow stops at one. The result is
    // 1 although two events are spoken, so it is not a count.
    EXPECT_EQ(shell::speakDayEvents(today, true), 1);
    // The whole-day event is spoken without a time. 11:05 becomes m52 and a plain 5, and all 276
    // characters of the unterminated text are read.
    EXPECT_EQ(test::g_app.spoken,
              (Texts{"text Urodziny m390", "text m52 5 " + std::string(276, 'z')}));
}

// Start-up, a wake and the date/time settings reload today's list: the date the device clock
// holds, as the date/time dialog has just set it while the clock fields still hold the old one.
TEST_F(SchedulerApp, AReloadReadsTheListOfTheDeviceClocksDate) {
    // The two days hold different numbers of events, so the returned count alone shows which file
    // was read.
    root.writeFile(std::string(kFolder) + "202403205.vdl",
                   shell::encodeEvent(test::eventRecord(10, 0, 10, 0, u"wtorek")));
    root.writeFile(std::string(kFolder) + "202403306.vdl",
                   shell::encodeEvent(test::eventRecord(10, 0, 10, 0, u"sroda")) +
                       shell::encodeEvent(test::eventRecord(11, 0, 10, 0, u"sroda")));
    // SystemTime takes the weekday before the day, so 3, 6 is Wednesday the 6th. EventDate below
    // takes the day first and writes the same date as 6, 3.
    ASSERT_TRUE(platform::setLocalTime({2024, 3, 3, 6, 8, 0, 0, 0}));
    EXPECT_EQ(shell::reloadTodayEvents(), 2);
    const shell::TodayEvents today = shell::todayEventsCopy();
    EXPECT_TRUE(today.loaded);
    EXPECT_TRUE(today.date == (shell::EventDate{2024, 3, 6, 3}));
    ASSERT_EQ(today.events.count(), 2);
    EXPECT_EQ(shell::eventText(today.events.records[0]), u"sroda");
}

// The thread on the manual clock, moved in 100 ms steps.
class SchedulerAlarmThread : public SchedulerApp {
protected:
    SchedulerAlarmThread() {
        // The clock is made manual before the time is set, so the starting second holds until a
        // test advances it.
        platform::sim::setManualClock(true);
        const platform::SystemTime start{2024, 3, 2, 5, 10, 24, 59, 0};  // a second to 10:25
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(platform::setLocalTime(start));
    }
    // Runs before the base class destroys the fakes and the root, so the thread is gone before
    // what it uses. It also covers a test that an ASSERT ended early. The muted flag outlives the
    // fixture and has to be put back.
    ~SchedulerAlarmThread() override {
        shell::shellState().backgroundThreads.stopSchedulerAlarm();
        platform::sim::setManualClock(false);
        shell::remindersMuted() = 0;
    }
    // Each test starts a second before a minute: around each minute's turn (step 10 of 600)
    // the clock moves slowly, so the thread scans and speaks however busy the machine is.
    void minutes(int count) {
        // 600 steps of 100 ms make one minute, so a call always ends a second before the next
        // minute, ready for another call.
        for (int step = 0; step < count * 600; ++step) {
            platform::sim::advanceClock(100);
            // Steps 5 to 119 run from half a second before the turn to about 11 seconds after it.
            // At 5 ms each they give the thread over half a second of real time.
            const bool turning = step % 600 >= 5 && step % 600 < 120;
            std::this_thread::sleep_for(std::chrono::microseconds(turning ? 5000 : 200));
        }
    }
    // Counts the announcements of the 10:30 event, where m51 is 41 + 10. It reads through
    // spokenNow because the alarm thread may be speaking at the same time.
    static long announced() {
        const Texts s = test::spokenNow();
        return std::count(s.begin(), s.end(), "text m51 30 Dentysta");
    }
};

TEST_F(SchedulerAlarmThread, AnnouncesEachMinuteStaysSilentMutedAndIsJoinedOnStop) {
    root.writeFile(std::string(kFolder) + "202403205.vdl",
                   shell::encodeEvent(test::eventRecord(10, 30, 15, 0, u"Dentysta")) +
                       shell::encodeEvent(test::eventRecord(24, 0, 0, 0, u"Urodziny")));
    shell::loadTodayEvents({2024, 3, 5, 2});  // as start-up reads it
    shell::BackgroundThreads& threads = shell::shellState().backgroundThreads;
    ASSERT_TRUE(
        threads.startSchedulerAlarm(shell::schedulerAlarmThread, shell::stopSchedulerAlarm));
    // A second start is refused while the first thread is running.
    EXPECT_FALSE(
        threads.startSchedulerAlarm(shell::schedulerAlarmThread, shell::stopSchedulerAlarm));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its first scan, clock still
    minutes(1);                                                   // 10:24 at the start, then 10:25
    EXPECT_EQ(announced(), 2) << testing::PrintToString(test::spokenNow());
    shell::remindersMuted() = 1;
    minutes(2);
    // 10:26 and 10:27 lie inside the lead but pass in silence, and they are not made up for after
    // unmuting.
    EXPECT_EQ(announced(), 2);
    shell::remindersMuted() = 0;
    minutes(3);  // 10:28, 10:29; 10:30 is the event's own minute: not announced
    EXPECT_EQ(announced(), 4);
    threads.stopSchedulerAlarm();
    EXPECT_FALSE(threads.schedulerAlarmRunning());
    const Texts s = test::spokenNow();
    // The alarm thread leaves whole-day events alone.
    EXPECT_EQ(std::count(s.begin(), s.end(), "text Urodziny"), 0);
}

TEST_F(SchedulerAlarmThread, TheListFollowsTheDateOverMidnight) {
    // Replaces the fixture's start time but keeps the 59th second, which the slow stretch in
    // minutes() relies on.
    ASSERT_TRUE(platform::setLocalTime({2024, 3, 2, 5, 23, 57, 59, 0}));
    root.writeFile(std::string(kFolder) + "202403205.vdl",
                   shell::encodeEvent(test::eventRecord(23, 59, 10, 0, u"dzis")));
    root.writeFile(std::string(kFolder) + "202403306.vdl",
                   shell::encodeEvent(test::eventRecord(0, 2, 10, 0, u"jutro")));
    shell::loadTodayEvents({2024, 3, 5, 2});  // as start-up reads it
    shell::BackgroundThreads& threads = shell::shellState().backgroundThreads;
    ASSERT_TRUE(
        threads.startSchedulerAlarm(shell::schedulerAlarmThread, shell::stopSchedulerAlarm));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // its first scan, clock still
    minutes(6);                                                   // 23:57 .. 00:03
    threads.stopSchedulerAlarm();
    const Texts s = test::spokenNow();
    // 23:59 with a lead of 10 is due up to 23:58, so it is heard at 23:57 and 23:58.
    EXPECT_EQ(std::count(s.begin(), s.end(), "text m64 59 dzis"), 2) << testing::PrintToString(s);
    // The lead reaches back to 23:52, but this event is on the next day's list, which takes over
    // at midnight. That leaves 0:00 and 0:01.
    EXPECT_EQ(std::count(s.begin(), s.end(), "text m41 2 jutro"), 2);
}

}  // namespace
