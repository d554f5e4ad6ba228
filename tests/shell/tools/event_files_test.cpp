// The event files over a throw-away root: the calendar stepping, a day's list from its own and
// its recurring files, the three writes (a save cut at every byte leaves the old or the new
// file), and the stepping between days with events.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/tools/event_files.h"
#include "tests/support/power_cut_loop.h"
#include "tests/shell/tools/event_fixture.h"
#include "tests/support/temp_device_root.h"

namespace {

using shell::EventDate;
using shell::EventRecord;

constexpr char kFolder[] = "FlashDisk/Vondrel_parametry/wydarzenia/";
// The fields are year, month, day and weekday, with Sunday as 0.
const EventDate kTuesday{2024, 3, 5, 2};

// An event file is its encoded records end to end, with no header, so this is also the exact
// content expected of a saved file.
std::string bytesOf(std::initializer_list<EventRecord> records) {
    std::string bytes;
    for (const EventRecord& r : records)
        bytes += shell::encodeEvent(r);
    return bytes;
}

// Widens the name character by character, which is right for ASCII names only.
std::u16string path(const std::string& name) {
    return shell::eventFilePath(std::u16string(name.begin(), name.end()));
}

// The helpers write and read the files directly under the throw-away root, while the code under
// test reaches them by device path. GoogleTest builds a new fixture for each test, so no event
// file carries over from one to the next.
class EventFiles : public ::testing::Test {
protected:
    void put(const std::string& name, const std::string& bytes) const {
        root.writeFile(kFolder + name + ".vdl", bytes);
    }
    std::string get(const std::string& name) const {
        return root.readFile(kFolder + name + ".vdl");
    }
    bool has(const std::string& name) const { return root.exists(kFolder + name + ".vdl"); }
    // The texts of a day's list.
    std::vector<std::string> day(const EventDate& date) const {
        // The record names the day's own file. The date goes in separately, as the names of the
        // recurring files are worked out from it.
        shell::DateRecord d{
            shell::makeEventFileName(date.day, date.weekday, date.month, date.year)};
        shell::EventTable events;
        const int count = shell::readEventDay(events, d, date);
        std::vector<std::string> texts;
        for (const EventRecord& r : events.records) {
            const std::u16string t = shell::eventText(r);
            texts.emplace_back(t.begin(), t.end());
        }
        // The returned count and the table must agree, or a caller going by one of them would miss
        // records or read past the end.
        EXPECT_EQ(count, static_cast<int>(texts.size()));
        return texts;
    }

    test::TempDeviceRoot root;
};

TEST(EventDates, StepOverMonthsYearsAndLeapDays) {
    // The cases cross a leap day, the end of February in a common year, a year end, a 30-day month
    // and the weekday wrap from 6 to 0.
    struct Case {
        EventDate from;
        EventDate to;
    } cases[] = {
        {{2024, 2, 28, 3}, {2024, 2, 29, 4}}, {{2025, 2, 28, 5}, {2025, 3, 1, 6}},
        {{2024, 12, 31, 2}, {2025, 1, 1, 3}}, {{2024, 4, 30, 2}, {2024, 5, 1, 3}},
        {{2024, 3, 9, 6}, {2024, 3, 10, 0}},
    };
    for (const Case& c : cases) {
        const EventDate next = shell::nextDay(c.from);
        EXPECT_TRUE(next == c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day;
        EXPECT_EQ(next.weekday, c.to.weekday);
        // weekdayOf has just the date to go on, while nextDay is also given the weekday before it.
        // Both have to arrive at the same day.
        EXPECT_EQ(shell::weekdayOf(c.to.year, c.to.month, c.to.day), c.to.weekday);
    }
}

TEST(EventNames, PatternsResolveAndKindsNameTheirFiles) {
    // A name has nine places: four for the year, two for the month, one for the weekday and two
    // for the day. Each 'p' stands for any value and is filled from the date, so for 5 March 2024
    // this becomes 2024 03 2 05.
    std::u16string name = u"pppppp2pp";
    EXPECT_TRUE(shell::resolveEventPattern(name, kTuesday));
    EXPECT_EQ(name, u"202403205");
    name = u"202403205";
    // The result tells whether the name was a pattern: one with nothing to fill in gives false.
    EXPECT_FALSE(shell::resolveEventPattern(name, kTuesday));
    // Yearly keeps month and day, monthly the day, weekly the weekday and daily nothing. The first
    // two put 8 in the weekday's place, since such a date falls on changing weekdays. The weekly
    // name takes its weekday from the last argument, here 7, and not from the 4 in the given name.
    EXPECT_EQ(shell::eventNameOfKind(u"202403414", 4, u'7'), u"pppp03814");
    EXPECT_EQ(shell::eventNameOfKind(u"202403414", 3, u'7'), u"pppppp814");
    EXPECT_EQ(shell::eventNameOfKind(u"202403414", 2, u'7'), u"pppppp7pp");
    EXPECT_EQ(shell::eventNameOfKind(u"202403414", 1, u'7'), u"ppppppppp");
    // The arguments run day, weekday, month, year, unlike the fields of EventDate.
    EXPECT_EQ(shell::makeEventFileName(14, 4, 3, 2024),
              u"\\Flashdisk\\Vondrel_parametry\\wydarzenia\\202403414.vdl");
    // Upper case is accepted and kept as it stands. A file name that does not have the form of an
    // event name gives an empty text.
    EXPECT_EQ(shell::eventNameOf(u"\\x\\PPPP03814.VDL"), u"PPPP03814");
    EXPECT_EQ(shell::eventNameOf(u"\\x\\notes.vdl"), u"");
}

TEST_F(EventFiles, ADayListsItsOwnRecordsThenYearlyMonthlyWeeklyAndDaily) {
    // The hours fall from the day's own file to the daily one, so a list sorted by time would come
    // out differently. The order is that of the files, and within a file that of its records.
    put("202403205",
        bytesOf({test::eventRecord(9, 0, 10, 0, u"a1"), test::eventRecord(10, 0, 10, 0, u"a2"),
                 test::eventRecord(11, 0, 10, 0, u"a3")}));
    put("pppp03805",
        bytesOf({test::eventRecord(8, 0, 10, 4, u"y1"), test::eventRecord(8, 5, 10, 4, u"y2")}));
    put("pppppp805", bytesOf({test::eventRecord(7, 0, 10, 3, u"m1")}));
    put("pppppp2pp", bytesOf({test::eventRecord(6, 0, 10, 2, u"w1")}));
    put("ppppppppp", bytesOf({test::eventRecord(5, 0, 10, 1, u"d1")}));
    EXPECT_EQ(day(kTuesday),
              (std::vector<std::string>{"a1", "a2", "a3", "y1", "y2", "m1", "w1", "d1"}));

    // A file of a part record more: its whole records only, the recurring ones intact after.
    put("202403205",
        bytesOf({test::eventRecord(9, 0, 10, 0, u"a1"), test::eventRecord(10, 0, 10, 0, u"a2")}) +
            std::string(10, 'x'));
    // A record takes 560 bytes, so this file is one byte short of its first.
    put("pppp03805", std::string(559, '\x01'));  // no whole record: adds nothing
    EXPECT_EQ(day(kTuesday), (std::vector<std::string>{"a1", "a2", "m1", "w1", "d1"}));

    // The monthly, weekly and daily files from above are still there. Twenty records of the day's
    // own fill the list, so none of the three recurring ones gets in and the size stays 20.
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += shell::encodeEvent(test::eventRecord(i, 0, 10, 0, u"o"));
    put("202403205", twenty);
    EXPECT_EQ(day(kTuesday).size(), 20u);
}

TEST_F(EventFiles, AWeeklySundayRecordLivesInTheSevenFile) {
    // Sunday is weekday 0 in a date but 7 in a file name, so the reader has to translate it.
    // Monday the 11th looks for another digit and finds nothing.
    put("pppppp7pp", bytesOf({test::eventRecord(12, 0, 10, 2, u"msza")}));
    EXPECT_EQ(day({2024, 3, 10, 0}), (std::vector<std::string>{"msza"}));
    EXPECT_TRUE(day({2024, 3, 11, 1}).empty());
}

TEST_F(EventFiles, AppendRewriteAndDeleteKeepWholeRecords) {
    const std::u16string file = path("202403414");
    // The file does not exist yet; the first append makes it.
    ASSERT_TRUE(shell::appendEventRecord(file, test::eventRecord(14, 30, 15, 0, u"abc")));
    EXPECT_EQ(get("202403414"), bytesOf({test::eventRecord(14, 30, 15, 0, u"abc")}));
    ASSERT_TRUE(shell::appendEventRecord(file, test::eventRecord(15, 0, 10, 0, u"def")));
    // The first rewritten in place: the file keeps its two records.
    ASSERT_TRUE(shell::rewriteEventRecord(file, 0, test::eventRecord(16, 30, 15, 0, u"abc")));
    EXPECT_EQ(get("202403414"), bytesOf({test::eventRecord(16, 30, 15, 0, u"abc"),
                                         test::eventRecord(15, 0, 10, 0, u"def")}));
    // With two records the valid indexes are 0 and 1. An index past them is refused by both calls,
    // and the file is not touched.
    EXPECT_FALSE(shell::rewriteEventRecord(file, 2, test::eventRecord(1, 1, 10, 0, u"x")));
    EXPECT_FALSE(shell::deleteEvent(file, 2));
    ASSERT_TRUE(shell::deleteEvent(file, 0));
    // The second record has moved up to the front, so the next delete uses index 0 again.
    EXPECT_EQ(get("202403414"), bytesOf({test::eventRecord(15, 0, 10, 0, u"def")}));
    ASSERT_TRUE(shell::deleteEvent(file, 0));
    EXPECT_FALSE(has("202403414"));  // the last record took its file along

    // A full file refuses the 21st record and stays as it was.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(shell::appendEventRecord(file, test::eventRecord(i, 0, 10, 0, u"o")));
    const std::string full = get("202403414");
    EXPECT_FALSE(shell::appendEventRecord(file, test::eventRecord(23, 0, 10, 0, u"nie")));
    EXPECT_EQ(get("202403414"), full);
}

TEST_F(EventFiles, AReadOnlyFolderRefusesTheAddAndKeepsTheOldFile) {
    put("202403414", bytesOf({test::eventRecord(14, 30, 15, 0, u"abc")}));
    // The folder loses its write permission, not the file. A write into the existing file could
    // still get through, so a refusal shows that the save needs to change the folder's entries.
    ASSERT_EQ(chmod(root.host(kFolder).c_str(), 0555), 0);
    // Root is not held back by permission bits, so the refusals could not happen. The permission
    // is restored before the skip, which leaves the test at once.
    if (access(root.host(std::string(kFolder) + "x").c_str(), F_OK) == 0 || geteuid() == 0) {
        chmod(root.host(kFolder).c_str(), 0755);
        GTEST_SKIP() << "root writes into read-only folders";
    }
    // These are EXPECTs, not ASSERTs: a failure must still reach the chmod below, or the folder
    // would stay read-only.
    EXPECT_FALSE(
        shell::appendEventRecord(path("202403414"), test::eventRecord(15, 0, 10, 0, u"def")));
    EXPECT_FALSE(shell::deleteEvent(path("202403414"), 0));
    chmod(root.host(kFolder).c_str(), 0755);
    EXPECT_EQ(get("202403414"), bytesOf({test::eventRecord(14, 30, 15, 0, u"abc")}));
}

// One record each (560 bytes a save, every byte cut): an add making the day's file, an edit.
TEST_F(EventFiles, PowerCutDuringAnAddOrAnEditLeavesTheOldOrTheNewFile) {
    const std::string old = bytesOf({test::eventRecord(9, 0, 10, 0, u"stare")});
    const EventRecord added = test::eventRecord(14, 30, 15, 0, u"abc");
    const EventRecord edited = test::eventRecord(10, 0, 10, 0, u"nowe");
    // An empty oldVersion means that there is no file before the save. After a cut the file must
    // then be either missing or complete.
    struct Save {
        std::function<bool()> run;
        std::optional<std::string> oldVersion;
        std::string newVersion;
    } saves[] = {
        {[&] { return shell::appendEventRecord(path("202403205"), added); }, std::nullopt,
         shell::encodeEvent(added)},
        {[&] { return shell::rewriteEventRecord(path("202403205"), 0, edited); }, old,
         shell::encodeEvent(edited)},
    };
    for (const Save& save : saves) {
        test::PowerCutLoop loop;
        loop.run = test::forkedSave(save.run);
        // A cut may have left the old or the new version behind, so the starting state has to be
        // put back in full. For the add that means removing the file. The folder is made here
        // because the add runs first, before any put.
        loop.restoreOld = [&] {
            root.makeFolder(kFolder);
            if (save.oldVersion)
                put("202403205", old);
            else
                std::remove(root.host(std::string(kFolder) + "202403205.vdl").c_str());
        };
        // Reads by device path, so the check sees what the shell itself would find.
        loop.readBack = [] { return test::readDeviceFile(path("202403205")); };
        loop.oldVersion = save.oldVersion;
        loop.newVersion = save.newVersion;
        loop.listedFolders = {shell::kEventsFolder};
        const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
        EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                            << (outcome.faults.empty() ? "" : outcome.faults[0]);
        // A loop that made no cuts, or whose cuts all came too late to matter, would report no
        // faults either. These two counts show that saves really were interrupted.
        EXPECT_GT(outcome.cuts, 0u);
        EXPECT_GT(outcome.readOld, 0u);
    }
}

TEST_F(EventFiles, SteppingFindsTheNearestDayWithEventsEitherWay) {
    // The three event files lie in February, March and April, and the start on 5 March has no file
    // of its own. Each successful step writes the file it found back into the path, so the next
    // call goes on from there.
    put("202403414", bytesOf({test::eventRecord(14, 30, 15, 0, u"abc")}));
    put("202402104", bytesOf({test::eventRecord(9, 0, 10, 0, u"luty")}));
    put("202404306", bytesOf({test::eventRecord(9, 0, 10, 0, u"kwiecien")}));
    root.writeFile(std::string(kFolder) + "notatka.vdl", "x");  // no event name: passed over
    std::u16string at = shell::makeEventFileName(5, 2, 3, 2024);
    ASSERT_TRUE(shell::findNextEventFile(at, kTuesday));
    EXPECT_EQ(shell::eventNameOf(at), u"202403414");
    ASSERT_TRUE(shell::findNextEventFile(at, kTuesday));
    EXPECT_EQ(shell::eventNameOf(at), u"202404306");
    EXPECT_FALSE(shell::findNextEventFile(at, kTuesday));
    // The forward steps have moved the path, so the search backwards starts again from 5 March.
    at = shell::makeEventFileName(5, 2, 3, 2024);
    ASSERT_TRUE(shell::findPreviousEventFile(at, kTuesday));
    EXPECT_EQ(shell::eventNameOf(at), u"202402104");
    EXPECT_FALSE(shell::findPreviousEventFile(at, kTuesday));
}

TEST_F(EventFiles, AThousandAndOneFilesStopTheStepForward) {
    root.makeFolder(kFolder);
    // The names run from 100000000 to 100000999: nine digits, so they count as event names, all
    // earlier than 2024. A thousand of them are still accepted, and the step back succeeds
    // although the files are empty.
    for (int i = 0; i < 1000; ++i)
        root.writeFile(kFolder + std::to_string(100000000 + i) + ".vdl", "");
    std::u16string at = shell::makeEventFileName(5, 2, 3, 2024);
    EXPECT_TRUE(shell::findPreviousEventFile(at, kTuesday));
    at = shell::makeEventFileName(5, 2, 3, 2024);
    // This file is number 1001 and also the one day after the start that has events. The step
    // forward would have found it, so its failure comes from the number of files.
    put("202403414", bytesOf({test::eventRecord(14, 30, 15, 0, u"abc")}));
    EXPECT_FALSE(shell::findNextEventFile(at, kTuesday));  // 1001 files
}

TEST(EventRecords, ValidityAndTextsThatFillTheRecord) {
    EXPECT_FALSE(shell::isSpeakableEvent(test::eventRecord(99, 0, 10, 0, u"x")));
    EXPECT_FALSE(shell::isSpeakableEvent(test::eventRecord(10, 60, 10, 0, u"x")));
    // Hour 24 still passes, and so does a lead of 0.
    EXPECT_TRUE(shell::isSpeakableEvent(test::eventRecord(24, 0, 0, 0, u"x")));
    std::string bytes = shell::encodeEvent(test::eventRecord(10, 0, 10, 0, u""));
    // The four 16-bit fields take 8 bytes, which leaves 552 for the text, or 276 characters.
    // Setting every second byte changes the low half of each character and leaves the high half
    // zero. No closing zero remains, so eventText has to stop at the end of the record by itself.
    for (int i = 8; i < 560; i += 2)
        bytes[static_cast<std::size_t>(i)] = 'z';
    const EventRecord full = shell::decodeEvent(bytes.data());
    EXPECT_EQ(shell::eventText(full), std::u16string(276, u'z'));
    EXPECT_EQ(shell::encodeEvent(full), bytes);
}

}  // namespace
