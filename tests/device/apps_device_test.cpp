// shell-harness app on a generated test root: the core's applications driven by key scripts,
// checked on the transcript, the files they leave and the logs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;
using test::placeRecord;
using test::press;
using test::presses;
using test::sentLines;
using test::typed;
using test::utf16File;

// Plays out whole sessions of the settings, tools, status, format, upgrade, help and places
// applications, one harness process a run. A test puts its files on the device's root, sends a key
// script through the fixture or straight through runHarness, then compares the spoken texts in
// order, mostly as message numbers ("m169." is message 169), with what is left on the root. Runs
// within one test share that root, so a later run starts from what an earlier one left, and some
// checks depend on it.
constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;

// Default codes of the key-map entries the scripts use.
constexpr uint16_t kBack = 0x001A;
constexpr uint16_t kPrevious = 0x0082;
constexpr uint16_t kNext = 0x009E;
constexpr uint16_t kSpace = 0x0020;

class Apps : public ::testing::Test {
protected:
    // Puts the start script and the first wait before the keys, so callers pass only what follows
    // start-up. At scale 5 the 8000 ms wait comes to 1600 ms of host time. Applications that need
    // further arguments, or another start state, call runHarness themselves.
    test::HarnessRun run(const std::string& app, const std::string& keys) {
        return test::runHarness(
            device, SHELL_HARNESS,
            // A slower clock than most device tests: a host stall at a
            // high scale can cost a menu a key. The first key waits out a start-up under the
            // sanitizers on a loaded host (over 600 ms of host time beside 16 busy loops).
            {"--time-scale", "5", "--audio", "wav:" + device.path() + "/.audio", "app", app},
            kStart + std::string("wait 8000\n") + keys);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    // True for folders as well as files; the format and upgrade tests ask about both.
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(device.root().host(relative));
    }

    // GoogleTest builds a new fixture for each test, so files never carry over from one test to
    // another, only between the runs of one.
    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(Apps, SettingsStepTheIdleLimitAndTheParametersKeepIt) {
    // Four Next presses go from item 1 to the idle limit, which stands at 10. The five Space
    // presses then give 15, 20, 25, message 248 and, past the end of the choices, 5.
    const test::HarnessRun r =
        run("settings", presses(kNext, 4) + presses(kSpace, 5) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    // The first pass says item 1 (the voice's name); a key during it is dropped by that call.
    EXPECT_EQ(r.spoken, (Texts{"m418.", "m243. 5 .", "m244. 5 .", "m260. 10 .", "m247. 10 m202.",
                               "15 m202.", "20 m202.", "25 m202.", "m248.", "5 m202."}));
    // The file keeps thirty times the spoken figure: 5 is stored as 150. at() throws on a file
    // with too few fields, which fails the test instead of reading past the end.
    EXPECT_EQ(test::splitText(file(kParameterFile), ',').at(13), "150");
}

TEST_F(Apps, SettingsRenameTheModuleOnlyWhenAccepted) {
    const std::string toItem14 = press(kPrevious) + press(kSpace) + "wait 4000\n";
    {
        // The inner block ends this setting before the next one is made, so the cancelled and the
        // accepted renaming are counted in separate logs.
        const test::ScopedEnv serial("VONDREL_SERIAL_LOG", device.path() + "/.serial1.log");
        const test::HarnessRun r =
            run("settings", toItem14 + press(kBack) + "wait 4000\n" + press(kBack));
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        EXPECT_NE(std::find(r.spoken.begin(), r.spoken.end(), "OLM-TOLU"), r.spoken.end())
            << ::testing::PrintToString(r.spoken);
        const std::string log = file(".serial1.log");
        EXPECT_EQ(sentLines(log, "SET BT NAME"), 1) << log;  // the set-up script's alone
        // The log writes line ends as escapes, so this looks for a backslash and an n after SET.
        // That counts the bare SET lines and leaves out SET BT NAME.
        EXPECT_EQ(sentLines(log, "SET\\n"), 2) << log;
    }
    const test::ScopedEnv serial("VONDREL_SERIAL_LOG", device.path() + "/.serial2.log");
    // The same way in, but a name is typed and 0x0005 accepts it, where the first run left with
    // Back.
    const test::HarnessRun r =
        run("settings", toItem14 + typed("Tolu2") + press(0x0005) + "wait 4000\n" + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    const std::string log = file(".serial2.log");
    // Matching through the line end proves the whole name: text left over from the old name,
    // before or after Tolu2, would not match.
    EXPECT_EQ(sentLines(log, "SET BT NAME Tolu2\\r\\n"), 1) << log;
    EXPECT_EQ(sentLines(log, "RESET"), 2) << log;  // the set-up script's, then the renaming's
    EXPECT_NE(std::find(r.spoken.begin(), r.spoken.end(), "m553. Tolu2"), r.spoken.end())
        << ::testing::PrintToString(r.spoken);
}

TEST_F(Apps, ToolsMenuRingAndChoice) {
    // Eleven entries, 0 to 10: opening says 0, eleven Next presses say 1 to 10 and wrap to 0, and
    // Previous wraps back to 10. That makes 13 texts.
    test::HarnessRun r = run("tools", presses(kNext, 11) + press(kPrevious) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    Texts ring;
    for (int line : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 10})
        ring.push_back("tools_menu " + std::to_string(line) + ".");
    EXPECT_EQ(r.spoken, ring);
    // Leaving with Back gives the result 0; a choice gives a code other than 0.
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: tools 0");
    r = run("tools", presses(kNext, 2) + press(kSpace));
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: tools 169");  // entry 24, the countdown
    r = run("tools", press(0x0073));  // the stopwatch's own key, entry 23
    // 115 is 0x73 in decimal: the result is the code of the key pressed.
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: tools 115");
}

TEST_F(Apps, StatusPagesSayVersionFreeSpaceAndBattery) {
    // The second Next brings two texts, message 254 and then the battery's figures; the wait
    // leaves time for the figures before Back ends the application.
    const test::HarnessRun r =
        run("status", press(kNext) + press(kNext) + "wait 5000\n" + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    // An assertion, because the lines below index the list.
    ASSERT_EQ(r.spoken.size(), 4u) << ::testing::PrintToString(r.spoken);
    EXPECT_EQ(r.spoken[0], "m422. 9.3 24 10 2023");
    // rfind from position 0 is a test of the prefix; the amount of free space is left unchecked.
    EXPECT_EQ(r.spoken[1].rfind("m161. Flashdisk", 0), 0u) << r.spoken[1];
    EXPECT_EQ(r.spoken[2], "m254.");
    EXPECT_EQ(r.spoken[3], "87 m124 4011 m123. m160.");
}

TEST_F(Apps, FormatEmptiesTheChosenCardWithTicks) {
    device.root().writeFile("SD Card/Ksiazki/a.txt", "a");
    device.root().writeFile("USB HD/b.txt", "b");
    // Space takes the first card offered and 0x0074 (t) answers the question. No Back follows: the
    // application ends by itself after message 169.
    const test::HarnessRun r = run("format", press(kSpace) + press(0x0074));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.spoken, (Texts{"SD Card", "m167. SD Card m168.", "m169."}))
        << ::testing::PrintToString(r.transcript);
    // The card's own folder must outlive its contents, and the other disks must be untouched.
    EXPECT_TRUE(exists("SD Card"));
    EXPECT_FALSE(exists("SD Card/Ksiazki"));
    EXPECT_EQ(file("USB HD/b.txt"), "b");
    EXPECT_TRUE(exists("FlashDisk/Vondrel"));
    const long ticks = std::count_if(r.transcript.begin(), r.transcript.end(), [](auto& line) {
        return line.rfind("cue\t", 0) == 0 && line.find("pyk.wav") != std::string::npos;
    });
    // Just a lower bound, so the test doesn't depend on how long the emptying takes.
    EXPECT_GE(ticks, 1) << ::testing::PrintToString(r.transcript);
}
TEST_F(Apps, UpgradeUnpacksOntoTheCard) {
    // Neither old file is in the archive. Autorun must be replaced, not merged with the new one,
    // and UPGRADE must go although the archive has no such folder.
    device.root().writeFile("SD Card/Autorun/stary.txt", "s");
    device.root().writeFile("SD Card/UPGRADE/u.txt", "u");
    ASSERT_TRUE(test::writeZip(device.root().host("SD Card/Upgrade 9.45 nowa.zip"),
                               {{"Autorun/start.txt", "start"}, {"Nowy/plik.txt", "plik"}}));
    const test::HarnessRun r = run("upgrade", "");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out).at(0), "app: upgrade 1");
    EXPECT_EQ(r.spoken, (Texts{"m869.", "m868."}));
    EXPECT_FALSE(exists("SD Card/Autorun/stary.txt"));
    EXPECT_FALSE(exists("SD Card/UPGRADE"));
    EXPECT_EQ(file("SD Card/Autorun/start.txt"), "start");
    EXPECT_EQ(file("SD Card/Nowy/plik.txt"), "plik");
    EXPECT_FALSE(exists("SD Card/Upgrade 9.45 nowa.zip"));
}

TEST_F(Apps, UpgradeRefusesAnUnsafeArchiveAndLowPower) {
    device.root().writeFile("SD Card/Autorun/stary.txt", "s");
    // The second entry climbs out of the card, to FlashDisk/x. The harmless entry stands first, so
    // an upgrade that unpacked until it met the bad path would leave Nowy behind and fail below.
    ASSERT_TRUE(test::writeZip(device.root().host("SD Card/Upgrade 9.45 nowa.zip"),
                               {{"Nowy/plik.txt", "plik"}, {"../FlashDisk/x", "x"}}));
    test::HarnessRun r = run("upgrade", "");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.spoken, (Texts{"m867."}));
    EXPECT_EQ(file("SD Card/Autorun/stary.txt"), "s");
    EXPECT_FALSE(exists("SD Card/Nowy"));
    EXPECT_FALSE(exists("FlashDisk/x"));
    EXPECT_TRUE(exists("SD Card/Upgrade 9.45 nowa.zip"));

    // The refused archive is still on the card, so message 870 in place of 867 shows that the
    // battery is judged before the archive. The script sets its own battery state in place of the
    // usual start.
    r = test::runHarness(device, SHELL_HARNESS, {"--time-scale", "5", "app", "upgrade"},
                         "battery mv 3900\nbattery ma -150\nbattery percent 40\n");
    EXPECT_EQ(r.spoken, (Texts{"m870."}));
    EXPECT_EQ(file("SD Card/Autorun/stary.txt"), "s");
}

TEST_F(Apps, HelpReadsAUtf16TextAndStaysAtItsEnd) {
    device.root().writeFile("FlashDisk/pomoc.txt", utf16File(u"Ala ma kota. Ola ma psa."));
    // Called directly because help takes a folder and a file name after the application's name,
    // which the fixture's run cannot pass.
    test::HarnessRun r = test::runHarness(
        device, SHELL_HARNESS, {"--time-scale", "5", "app", "help", "\\FlashDisk\\", "pomoc.txt"},
        std::string(kStart) + "wait 6000\n" + press(0x001F) + press(kNext) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.spoken, (Texts{"Ala ma kota.", "Ola ma psa.", "m146.", "."}));

    // Saved as UTF-8: not read, one entry in the error log.
    device.root().writeFile("FlashDisk/pomoc.txt", "Ala ma kota.");
    r = test::runHarness(device, SHELL_HARNESS,
                         {"--time-scale", "5", "app", "help", "\\FlashDisk\\", "pomoc.txt"},
                         std::string(kStart) + "wait 6000\n" + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(r.spoken.empty()) << ::testing::PrintToString(r.spoken);
    // Both runs write to this log, so a count of one also shows that the UTF-16 text was read
    // without an entry.
    const Texts errors = test::lines(file("FlashDisk/Vondrel/Errors.log"));
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](auto& line) { return line.find(" - help ") != std::string::npos; }),
              1)
        << file("FlashDisk/Vondrel/Errors.log");
}

TEST_F(Apps, PlacesFindByLetterAndDelete) {
    const char kPlaces[] = "FlashDisk/Vondrel_parametry/moje_lokalizacje.vdl";
    // Three records, far fewer than the file holds once the application has saved it.
    device.root().writeFile(kPlaces, placeRecord(u"\\Ksiazki\\ala.txt", u"Ala") +
                                         placeRecord(u"\\Ksiazki\\b.txt", u"bajka") +
                                         placeRecord(u"\\Nagrania\\ania.wav", u"Ania"));
    const test::HarnessRun r =
        run("places", press('a') + press('a') + press(0x0004) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    // "Ala 1", message 232 less its full stop, 3; a goes to Ania, again back to Ala; the delete
    // leaves bajka first.
    EXPECT_EQ(r.spoken,
              (Texts{"Ala 1 m232 3.", "Ania 3 m232 3.", "Ala 1 m232 3.", "bajka 1 m232 2."}));
    const std::string bytes = file(kPlaces);
    // A record takes 1560 bytes, so the saved file has room for 50, used or not.
    ASSERT_EQ(bytes.size(), 78000u);
    // The records after the deleted one move up: bajka and Ania now fill the first two places,
    // 3120 bytes, with no gap.
    EXPECT_EQ(bytes.substr(0, 3120), placeRecord(u"\\Ksiazki\\b.txt", u"bajka") +
                                         placeRecord(u"\\Nagrania\\ania.wav", u"Ania"));
}

}  // namespace
