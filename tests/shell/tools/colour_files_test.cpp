// The colour files: made from the factory copies when missing, a taught colour and a deleted one
// saved as a pair (old pair or new pair at every power cut), a failed save changing nothing, and
// the ranging over the simulated sensor on the manual clock.

#include "shell/tools/colour_files.h"

#include <gtest/gtest.h>

#include <VStrings>

#include <string>

#include "platform/base/clock.h"
#include "platform/board/board.h"
#include "platform/board/key_source.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/shell_state.h"
#include "shell/tools/colour_names.h"
#include "shell/tools/colour_sensor.h"
#include "shell/tools/colour_table.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace shell;

constexpr char kTable[] = "FlashDisk/Lang/colors.ini";
constexpr char kNames[] = "FlashDisk/Lang/colors_names.vdl";
// Each line holds a code, the shares of red, green and blue in percent, and their mean. The dot
// after the code and the bare line feed differ from what a save writes, so the expected texts
// below show which lines were kept and which were written afresh.
const std::string kOldTable =
    "OLM0001.\t50.00\t30.00\t20.00\t 333 \nOLM0002.\t10.00\t10.00\t80.00\t 700 \n";
// The last name has no line end, so a save that appends must first close this line.
const std::u16string kOldNames = u"\xFEFF#0001\tczerwony.\r\n#0002\tniebieski.";

class ColourFiles : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("FlashDisk/Lang");
        root.makeFolder("FlashDisk/Vondrel_parametry");
        shellState().speech.languageFolder = u"\\FlashDisk\\Lang\\";
        // The colour state is global to the process, so it is cleared before and after each test;
        // otherwise one test's table would reach the next.
        colourState() = ColourState{};
    }
    void TearDown() override { colourState() = ColourState{}; }
    void putOldPair() const {
        root.writeFile(kTable, kOldTable);
        root.writeFile(kNames, utf16ToUtf16le(kOldNames));
    }
    std::string pair() const { return root.readFile(kTable) + "|" + root.readFile(kNames); }
    // The contents as a load after a cut would find them. The pair is finished before either file
    // is read, so a cut that fell between the two files is judged by the result of that recovery.
    // No value means that the recovery failed or a file is missing.
    static std::optional<std::string> pairRead() {
        if (!platform::finishFilePair(colourTablePath().c_str(), colourNamesPath().c_str()))
            return std::nullopt;
        auto table = test::readDeviceFile(colourTablePath());
        auto names = test::readDeviceFile(colourNamesPath());
        if (!table || !names)
            return std::nullopt;
        return *table + "|" + *names;
    }
    // Brings the old pair into memory. The result of loadColours is not checked, because a table
    // shorter than the factory's gives 0 even though its records are read; the count of 2 is
    // checked instead.
    static void load() {
        loadColours();
        ASSERT_EQ(loadColourNames(), 1);
        ASSERT_EQ(colourState().table.count, 2);
    }

    test::TempDeviceRoot root;
};

TEST_F(ColourFiles, MissingFilesAreMadeFromTheFactoryCopies) {
    std::string factory;
    // loadColours returns 1 only for a table of full length, so the factory copy needs
    // kFactoryColours lines; their contents may repeat.
    for (int i = 0; i < kFactoryColours; ++i)
        factory += factoryLine("0001.", {33, 33, 34, 100});
    root.writeFile("FlashDisk/Vondrel_parametry/colors_org.ini", factory);
    root.writeFile("FlashDisk/Lang/colors_names_ini.vdl", utf16ToUtf16le(kOldNames));
    EXPECT_EQ(loadColours(), 1);
    EXPECT_EQ(colourState().table.count, kFactoryColours);
    // The new file has to equal the factory copy byte for byte, not merely hold the same records.
    EXPECT_EQ(root.readFile(kTable), factory);
    EXPECT_EQ(loadColourNames(), 1);
    EXPECT_EQ(root.readFile(kNames), utf16ToUtf16le(kOldNames));

    // 502 readable lines are not a table.
    root.writeFile(kTable, factory.substr(0, factory.size() - factoryLine("0001.", {}).size() + 2));
    // The last line is now a stub. The result is 0, yet the records before it stay in the table.
    EXPECT_EQ(loadColours(), 0);
    EXPECT_EQ(colourState().table.count, kFactoryColours - 1);
}

TEST_F(ColourFiles, TeachingSavesThePairAtEveryPowerCut) {
    putOldPair();
    load();
    // The three add up to 4000, which gives shares of 75, 5 and 20 percent and a mean of 1333, the
    // numbers expected in the new line.
    colourState().lastMeasured = colourOf(3000, 200, 800);
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([] { return saveTaughtColour(u"fiolet"); });
    loop.restoreOld = [this] { putOldPair(); };
    loop.readBack = [] { return pairRead(); };
    loop.oldVersion = kOldTable + "|" + utf16ToUtf16le(kOldNames);
    // Teaching keeps the old table lines as they were and adds one with code 0000. In the names, a
    // line end is put after the old last name, and the new name gets a full stop.
    loop.newVersion = kOldTable + "OLM0000\t75.00\t5.00\t20.00\t1333\r\n|" +
                      utf16ToUtf16le(kOldNames + u"\r\n#0000\tfiolet.\r\n");
    loop.listedFolders = {u"\\FlashDisk\\Lang"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // Some cuts must have come early enough to leave the old pair, or the loop would have proved
    // nothing about it.
    EXPECT_GT(outcome.readOld, 0u);

    ASSERT_TRUE(saveTaughtColour(u"fiolet"));
    EXPECT_EQ(pair(), loop.newVersion);
    EXPECT_EQ(colourState().table.count, 3);
    EXPECT_EQ(nameOnLine(colourState().names.get(), 2), u"fiolet.");
}

TEST_F(ColourFiles, DeletingSavesThePairAtEveryPowerCut) {
    putOldPair();
    load();
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([] { return deleteColour(0); });
    loop.restoreOld = [this] { putOldPair(); };
    loop.readBack = [] { return pairRead(); };
    loop.oldVersion = kOldTable + "|" + utf16ToUtf16le(kOldNames);
    // Unlike teaching, deleting writes the remaining table line afresh: code 0000 without the dot,
    // ended by a carriage return and line feed. The names only lose the deleted line, so the byte
    // order mark and the code 0002 stay.
    loop.newVersion =
        "OLM0000\t10.00\t10.00\t80.00\t 700\r\n|" + utf16ToUtf16le(u"\xFEFF#0002\tniebieski.");
    loop.listedFolders = {u"\\FlashDisk\\Lang"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // The last line of the names goes back to where it began.
    ASSERT_TRUE(deleteColour(1));
    // The higher index went first, so the remaining record is still at 0.
    ASSERT_TRUE(deleteColour(0));
    EXPECT_EQ(colourState().table.count, 0);
    // With no colours left the table file is empty, but the names file keeps its byte order mark.
    EXPECT_EQ(pair(), "|" + utf16ToUtf16le(u"\xFEFF"));
}

TEST_F(ColourFiles, DeletingKeepsARecordOfNumbersOutOfRangeAndThoseAfterIt) {
    // A hand-edited or damaged list may hold such numbers: each record is written back as it
    // reads, so the load after the save still reaches the records behind it.
    root.writeFile(kTable,
                   "OLM0001.\t50.00\t30.00\t20.00\t 333 \n"
                   "OLM0000\t1e30\t-2.5e20\tinf\tnan\r\n"
                   "OLM0002.\t10.00\t10.00\t80.00\t 700 \n");
    // These names have no byte order mark, and they must load all the same.
    root.writeFile(kNames, utf16ToUtf16le(u"#0001\ta.\r\n#0000\tb.\r\n#0002\tc.\r\n"));
    loadColours();
    ASSERT_EQ(loadColourNames(), 1);
    ASSERT_EQ(colourState().table.count, 3);
    ASSERT_TRUE(deleteColour(0));
    // The numbers are held as floats, so 1e30 comes back as the nearest float written out in full;
    // inf and nan are written as words.
    EXPECT_EQ(
        root.readFile(kTable),
        "OLM0000\t1000000015047466219876688855040.00\t-250000005010219335680.00\tinf\t nan\r\n"
        "OLM0000\t10.00\t10.00\t80.00\t 700\r\n");
    // Memory is cleared so that the two records counted below can only have come from the saved
    // file.
    colourState() = ColourState{};
    loadColours();
    ASSERT_EQ(colourState().table.count, 2);
    EXPECT_FLOAT_EQ(colourState().table.records[1].blue, 80);
}

TEST_F(ColourFiles, AFailedSaveChangesNeitherFileNorTheTable) {
    putOldPair();
    load();
    // Only the names file is made read-only. The table file could still be written, so the test
    // shows that a failure in one half holds back the other.
    ASSERT_TRUE(
        platform::setFileAttributes(colourNamesPath().c_str(), platform::kAttributeReadOnly));
    colourState().lastMeasured = colourOf(3000, 200, 800);
    EXPECT_FALSE(saveTaughtColour(u"fiolet"));
    EXPECT_FALSE(deleteColour(0));
    EXPECT_EQ(colourState().table.count, 2);
    // The names in memory must be unchanged too, or they would no longer match the table's records
    // by line.
    EXPECT_EQ(std::u16string(colourState().names.get()), kOldNames);
    EXPECT_EQ(pair(), kOldTable + "|" + utf16ToUtf16le(kOldNames));
}

// One reading over the simulated sensor's pins, the gate held open `gateMs` of the manual clock.
ColourReading readPins(int gateMs) {
    constexpr int kGate = 75, kClock = 79, kData = 71, kRange = 67;  // the Za61 wiring
    // The light is counted while the gate is high, so moving the manual clock between the two gate
    // changes sets the exposure exactly.
    platform::gpioSet(kRange, true);
    platform::gpioSet(kGate, true);
    platform::sim::advanceClock(static_cast<uint32_t>(gateMs));
    platform::gpioSet(kGate, false);
    platform::gpioSet(kRange, false);
    int values[3] = {};
    // Red, green and blue come out in that order, 12 bits each, lowest bit first, and the data pin
    // is read after the clock falls. A red of 285 arrives as ones at bits 0, 2, 3, 4 and 8.
    for (int& value : values) {
        for (int bit = 0; bit < 12; ++bit) {
            platform::gpioSet(kClock, true);
            platform::gpioSet(kClock, false);
            if (platform::gpioGet(kData))
                value |= 1 << bit;
        }
    }
    return {static_cast<float>(values[0]), static_cast<float>(values[1]),
            static_cast<float>(values[2])};
}

TEST(ColourRanging, StopsAtTheFirstTimeWhoseMeanReaches286) {
    platform::sim::setManualClock(true);
    platform::sim::resetBoard();
    int readings = 0;
    // Counts only the readings that the ranging asks for; the direct readPins calls below are left
    // out.
    auto read = [&readings](int ms) {
        ++readings;
        return readPins(ms);
    };
    // A real sleep would not move the manual clock, so the pause advances it instead.
    auto pause = [](uint32_t ms) { platform::sim::advanceClock(ms); };
    std::string error;
    ASSERT_TRUE(platform::sim::setKeyScript("colour 150 150 150 per 20\n", error)) << error;
    // At 150 per 20 ms, 38 ms gives 285, one short of the target, and 39 ms gives 292.5, cut to
    // 292. So 39 is the first time that reaches 286.
    EXPECT_EQ(readPins(38).red, 285);
    EXPECT_EQ(readPins(39).red, 292);
    EXPECT_EQ(rangeIntegrationTime(read, pause), 39);
    // As many readings as milliseconds: the times are tried one by one from 1 upwards.
    EXPECT_EQ(readings, 39);
    platform::sim::setColour(4000, 4000, 4000, 1);
    EXPECT_EQ(readPins(2).green, 4095);  // clamped to the sensor's 12 bits

    readings = 0;
    platform::sim::setColour(100, 100, 100);  // fixed, below the target at any time
    // When no time reaches the target, the ranging ends with its longest time, 199 ms, instead of
    // searching on.
    EXPECT_EQ(rangeIntegrationTime(read, pause), 199);
    EXPECT_EQ(readings, 199);
    platform::sim::clearKeyScript();
    platform::sim::setColour(1200, 2100, 900);
    // The clock mode is shared by the whole process; left on manual, it would stop time for the
    // tests that run after this one.
    platform::sim::setManualClock(false);
}

}  // namespace
