// orlam on a generated test root, the core's applications reached as a user reaches them: the
// main menu's items, or the chords of the key map for those outside it. Checked on the
// transcript (message N says "mN.", menu line i "<menu> i."), the files, the logs and the exit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using test::inOrder;
using test::placeRecord;
using test::press;
using test::presses;
using Texts = std::vector<std::string>;

constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;
constexpr char kPlacesFile[] = "FlashDisk/Vondrel_parametry/moje_lokalizacje.vdl";
constexpr char kHelpFile[] = "FlashDisk/Vondrel/Languages/Polish/Pomoc/main_menu_help.txt";
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr char kUpgradeArchive[] = "SD Card/Upgrade 9.45 nowa.zip";
constexpr int kPowerLatchExit = 90;
constexpr int kRunLimitExit = 3;

// Default key-map codes the scripts type.
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kSpace = 0x20;
constexpr uint16_t kYes = 0x74;
constexpr uint16_t kAccept = 0x05;
constexpr uint16_t kLast = 0x1F;
constexpr uint16_t kDelete = 0x04;
constexpr uint16_t kStopwatch = 0x73;
constexpr uint16_t kFormat = 0x06;
constexpr uint16_t kUpgrade = 0x15;

// The main menu's items of the applications.
constexpr int kPlacesItem = 1;
constexpr int kToolsItem = 9;
constexpr int kSettingsItem = 10;
constexpr int kStatusItem = 11;
constexpr int kHelpItem = 13;

const char kMainMenu[] = "m172. m238.";  // said each time an application gives the menu back

class OrlamApps : public ::testing::Test {
protected:
    OrlamApps() { device.root().writeFile(kParameterFile, test::kTestVoiceParameters); }

    // A script that does not switch off ends with the run's limit, which keeps the error log
    // (an orderly switch-off deletes it).
    test::HarnessRun run(const std::string& keys, const std::string& board = kStart) {
        const std::string script = board + "wait 3000\n" + keys;  // the greeting first
        std::vector<std::string> args = test::endWhenScriptDone(script);
        args.insert(args.end(),
                    {"--time-scale", "5", "--board-log", device.path() + "/.board.log"});
        return test::runHarness(device, ORLAM, args, script, 120000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const {
        return fs::exists(device.root().host(relative));
    }
    long cues(const test::HarnessRun& r, const std::string& name) const {
        return std::count_if(r.transcript.begin(), r.transcript.end(), [&](const std::string& l) {
            return l.rfind("cue\t", 0) == 0 && l.find(name) != std::string::npos;
        });
    }
    Texts errors(const std::string& word) const {
        return exists(kErrorLog) ? test::linesWith(file(kErrorLog), word) : Texts{};
    }

    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(OrlamApps, SettingsStepTheirValuesAndThePowerOffKeepsThem) {
    // Without the WiFi library item 14 is the last, so the next goes round to item 1.
    device.removeLibrary("tolu-wifi-dll");
    // The built-in voice reads, so item 1 has a name to say; the test voice stays the system's.
    device.root().writeFile(kParameterFile, test::testParametersWith(17, "0"));
    // Space as the device's own table types it, dots 7 and 8: one chord of both hands, as the
    // one-handed keyboard modes need.
    const std::string table = "FlashDisk/Vondrel/Languages/Polish/braille_table.vdl";
    device.root().writeFile(table, file(table) + "#002078\r\n");
    const std::string space78 = "press 78\nwait 3000\n";
    const test::HarnessRun r =
        run(test::openMainMenuItem(kSettingsItem) + "wait 3000\n" + press(kNext) + press(kSpace) +
            presses(kNext, 3) + presses(kSpace, 5) + presses(kNext, 3) + space78 + space78 +
            space78 + presses(kNext, 6) + press(kNext, 6000) + press(kBack) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken,
                        {test::mainMenuLine(kSettingsItem), "m418.", "m243. 5 .", "m243. 6 .",
                         "m247. 10 m202.", "15 m202.", "20 m202.", "25 m202.", "m248.", "5 m202.",
                         "m614.", "m615.", "m616.", "m614.", "m552.", "m418.", kMainMenu, "m121."}))
        << testing::PrintToString(r.spoken);
    // The idle limit (field 14) went round to 150; the voice speed (field 3) to 60.
    const Texts saved = test::splitText(file(kParameterFile), ',');
    EXPECT_EQ(saved.at(13), "150");
    EXPECT_EQ(saved.at(2), "60");
    EXPECT_EQ(saved.at(34), "0");  // the keyboard mode back at both hands
}

// The module's name asked twice: left with back it is not sent, accepted it is, then reset.
TEST_F(OrlamApps, SettingsRenameTheModuleOnlyWhenAccepted) {
    const test::ScopedEnv serial("VONDREL_SERIAL_LOG", device.path() + "/.serial.log");
    const std::string rename = press(kSpace, 5000);
    const test::HarnessRun r = run(test::openMainMenuItem(kSettingsItem) + press(kPrevious) +
                                   rename + press(kBack, 4000) + rename + test::typed("Tolu2") +
                                   press(kAccept, 4000) + press(kBack) + test::switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {test::mainMenuLine(kSettingsItem), "m552.", "OLM-TOLU",
                                   "OLM-TOLU", "m553. Tolu2", kMainMenu}))
        << testing::PrintToString(r.spoken);
    // What the shell sent after start-up's set-up script: the escaped dialog only asked.
    const std::string log = file(".serial.log");
    Texts sent;
    for (const std::string& line : test::lines(log))
        if (line.rfind("> ", 0) == 0)
            sent.push_back(line);
    const auto asked = std::find(sent.begin(), sent.end(), "> SET\\n");
    EXPECT_EQ(Texts(asked, sent.end()),
              (Texts{"> SET\\n", "> SET\\n", "> SET\\n", "> SET BT NAME Tolu2\\r\\n", "> RESET\\n",
                     "> SET\\n"}))
        << log;
    // The module's settings, read once more after its reset, hold the new name.
    const Texts settings = test::linesWith(log, "< SET BT");
    ASSERT_FALSE(settings.empty()) << log;
    EXPECT_NE(settings.back().find("SET BT NAME Tolu2\\r\\n"), std::string::npos) << log;
}

TEST_F(OrlamApps, ToolsMenuGoesRoundAndGivesTheChosenToolsKey) {
    const test::HarnessRun r =
        run(test::openMainMenuItem(kToolsItem) + presses(kNext, 11) + press(kPrevious) +
            press(kBack) + press(kSpace) + presses(kNext, 2) + press(kSpace) + press(kBack) +
            press(kSpace) + press(kStopwatch) + press(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    Texts ring = {test::mainMenuLine(kToolsItem)};
    for (int line : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 10})
        ring.push_back("tools_menu " + std::to_string(line) + ".");
    // Item 2 starts the countdown (its minutes asked, back leaves); the stopwatch's key in the
    // menu starts the stopwatch.
    ring.insert(ring.end(), {kMainMenu, "tools_menu 0.", "tools_menu 1.", "tools_menu 2.", "m116.",
                             kMainMenu, "tools_menu 0.", "m136.", kMainMenu});
    EXPECT_TRUE(inOrder(r.spoken, ring)) << testing::PrintToString(r.spoken);
    EXPECT_EQ(errors("not built"), Texts{}) << file(kErrorLog);
    EXPECT_EQ(cues(r, "exclam.wav"), 0);
}

TEST_F(OrlamApps, PlacesFindByLetterAndDeleteDownToNone) {
    device.root().writeFile(kPlacesFile, placeRecord(u"\\Ksiazki\\ala.txt", u"Ala") +
                                             placeRecord(u"\\Ksiazki\\b.txt", u"bajka") +
                                             placeRecord(u"\\Nagrania\\ania.wav", u"Ania"));
    test::HarnessRun r = run(test::openMainMenuItem(kPlacesItem) + press('a') + press('a') +
                             press(kDelete) + press(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    // "Ala 1", message 232 less its full stop, 3; a goes to Ania, again back to Ala; the delete
    // leaves bajka first.
    EXPECT_TRUE(
        inOrder(r.spoken, {test::mainMenuLine(kPlacesItem), "Ala 1 m232 3.", "Ania 3 m232 3.",
                           "Ala 1 m232 3.", "bajka 1 m232 2.", kMainMenu}))
        << testing::PrintToString(r.spoken);
    std::string bytes = file(kPlacesFile);
    ASSERT_EQ(bytes.size(), 78000u);
    EXPECT_EQ(bytes.substr(0, 3120), placeRecord(u"\\Ksiazki\\b.txt", u"bajka") +
                                         placeRecord(u"\\Nagrania\\ania.wav", u"Ania"));
    EXPECT_EQ(bytes.find_first_not_of('\0', 3120), std::string::npos);

    // The next start reads the two back; deleting the last place ends as back, without the
    // empty list's message (there were places when it started).
    r = run(test::openMainMenuItem(kPlacesItem) + press(kDelete) + press(kDelete));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    const Texts wanted = {test::mainMenuLine(kPlacesItem), "bajka 1 m232 2.", "Ania 1 m232 1.",
                          kMainMenu};
    const auto from = std::find(r.spoken.begin(), r.spoken.end(), wanted.front());
    EXPECT_EQ(Texts(from, std::min(from + 4, r.spoken.end())), wanted)
        << testing::PrintToString(r.spoken);
    bytes = file(kPlacesFile);
    EXPECT_EQ(bytes.size(), 78000u);
    EXPECT_EQ(bytes.find_first_not_of('\0'), std::string::npos);
}

TEST_F(OrlamApps, HelpReadsItsTextInPortionsAndAnUnreadableOneIsLogged) {
    device.root().writeFile(kHelpFile, test::utf16File(u"Ala ma kota. Ola ma psa."));
    const std::string toHelp = press(kPrevious) + press(kSpace, 6000);  // the last item
    test::HarnessRun r = run(toHelp + press(kLast) + press(kNext) + press(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    // Sentence by sentence; entry 70 goes to the end and says so; next stays on the last mark.
    EXPECT_TRUE(inOrder(r.spoken, {test::mainMenuLine(kHelpItem), "Ala ma kota.", "Ola ma psa.",
                                   "m146.", ".", kMainMenu}))
        << testing::PrintToString(r.spoken);
    EXPECT_TRUE(errors(" - help ").empty()) << file(kErrorLog);

    // Saved as UTF-8: nothing read, the main menu at once, one entry in the error log.
    device.root().writeFile(kHelpFile, "Ala ma kota.");
    r = run(toHelp);
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    const auto help = std::find(r.spoken.begin(), r.spoken.end(), test::mainMenuLine(kHelpItem));
    ASSERT_NE(help, r.spoken.end()) << testing::PrintToString(r.spoken);
    EXPECT_EQ(Texts(help + 1, r.spoken.end()), Texts{kMainMenu});
    EXPECT_EQ(errors(" - help ").size(), 1u) << file(kErrorLog);
}

// The version's words depend on the system voice: 881 for an outside voice, 422 for the
// built-in one (the image's default, with no saved parameters).
TEST_F(OrlamApps, StatusPagesSayVersionFreeSpaceAndBattery) {
    const struct {
        bool testVoice;
        const char* version;
    } kRows[] = {{true, "m881. 9.3 24 10 2023"}, {false, "m422. 9.3 24 10 2023"}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.version);
        if (!row.testVoice)
            fs::remove(device.root().host(kParameterFile));
        const test::HarnessRun r = run(test::openMainMenuItem(kStatusItem) + press(kNext) +
                                       press(kNext, 5000) + press(kBack));
        ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
        const auto page =
            std::find(r.spoken.begin(), r.spoken.end(), test::mainMenuLine(kStatusItem));
        ASSERT_GE(r.spoken.end() - page, 6) << testing::PrintToString(r.spoken);
        EXPECT_EQ(page[1], row.version);
        EXPECT_EQ(page[2].rfind("m161. ", 0), 0u) << page[2];
        // The gauge's 87 %, 4012 mV read in its 4.88 mV steps, the charger on.
        EXPECT_EQ(Texts(page + 3, page + 6),
                  (Texts{"m254.", "87 m124 4011 m123. m160.", kMainMenu}))
            << testing::PrintToString(r.spoken);
    }
}

// The chord of entry 18 from the main menu: the cards in turn (the flash disk is never
// offered), a key other than yes at the question, then the format of the chosen card.
TEST_F(OrlamApps, FormatEmptiesOnlyTheChosenCardAndAsksFirst) {
    device.root().writeFile("SD Card/Ksiazki/a.txt", "a");
    device.root().writeFile("USB HD/b.txt", "b");
    test::HarnessRun r = run(press(kFormat) + press(kNext) + press(kNext) + press(kSpace) +
                             press(kNext) + press(kFormat) + press(kSpace) + press(kYes, 5000));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    const char kQuestion[] = "m167. SD Card m168.";
    EXPECT_TRUE(inOrder(r.spoken, {"SD Card", "USB HD", "SD Card", kQuestion, kMainMenu, "SD Card",
                                   kQuestion, "m169.", kMainMenu}))
        << testing::PrintToString(r.spoken);
    EXPECT_TRUE(exists("SD Card"));
    EXPECT_FALSE(exists("SD Card/Ksiazki"));
    EXPECT_EQ(file("USB HD/b.txt"), "b");
    EXPECT_TRUE(exists("FlashDisk/Vondrel/Languages"));
    ASSERT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m169."), 1);
    const Texts formats = test::linesWith(file(".board.log"), " format ");
    ASSERT_EQ(formats.size(), 1u) << file(".board.log");
    EXPECT_NE(formats[0].find(" format SD Card"), std::string::npos) << formats[0];
    // The format's ticks come between the yes and message 169.
    const auto said = [&](const std::string& text) {
        return std::find_if(r.transcript.rbegin(), r.transcript.rend(), [&](auto& line) {
            return line.rfind("say\t", 0) == 0 && line.find(text) != std::string::npos;
        });
    };
    ASSERT_NE(said(kQuestion), r.transcript.rend());
    EXPECT_GE(std::count_if(said("m169."), said(kQuestion),
                            [](auto& line) {
                                return line.rfind("cue\t", 0) == 0 &&
                                       line.find("pyk.wav") != std::string::npos;
                            }),
              1)
        << testing::PrintToString(r.transcript);

    // No card at all: message 166, and the menu again.
    fs::remove_all(device.root().host("SD Card"));
    fs::remove_all(device.root().host("USB HD"));
    r = run(press(kFormat));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m134.", "m166.", kMainMenu}))
        << testing::PrintToString(r.spoken);
}

// The chord of entry 25: the archive unpacked onto the card, and orlam ends for the new start.
TEST_F(OrlamApps, UpgradeUnpacksOntoTheCardAndEnds) {
    device.root().writeFile("SD Card/Autorun/stary.txt", "s");
    device.root().writeFile("SD Card/UPGRADE/u.txt", "u");
    ASSERT_TRUE(test::writeZip(device.root().host(kUpgradeArchive),
                               {{"Autorun/start.txt", "start"}, {"Nowy/plik.txt", "plik"}}));
    const test::HarnessRun r = run(press(kUpgrade));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m134.", "m869.", "m868."})) << testing::PrintToString(r.spoken);
    EXPECT_EQ(r.spoken.back(), "m868.");  // no farewell after an upgrade
    // The click that ends the program follows message 868.
    const auto said868 = std::find_if(r.transcript.begin(), r.transcript.end(), [](auto& line) {
        return line.rfind("say\t", 0) == 0 && line.find("m868.") != std::string::npos;
    });
    EXPECT_TRUE(std::any_of(said868, r.transcript.end(), [](auto& line) {
        return line.rfind("cue\t", 0) == 0 && line.find("pyk.wav") != std::string::npos;
    })) << testing::PrintToString(r.transcript);
    EXPECT_FALSE(exists("SD Card/Autorun/stary.txt"));
    EXPECT_FALSE(exists("SD Card/UPGRADE"));
    EXPECT_EQ(file("SD Card/Autorun/start.txt"), "start");
    EXPECT_EQ(file("SD Card/Nowy/plik.txt"), "plik");
    EXPECT_FALSE(exists(kUpgradeArchive));
}

// Upgrades refused: each says why and touches nothing on the card.
TEST_F(OrlamApps, UpgradeRefusalsTouchNothing) {
    const std::string lowPower =
        "rtc 2024-03-05 09:05:00 2\nbattery mv 3900\nbattery ma -150\nbattery percent 40\n";
    const test::ZipItems good = {{"Nowy/plik.txt", "plik"}};
    const struct {
        const char* what;
        std::string board;
        std::string archive;  // under SD Card, none when empty
        test::ZipItems items;
        const char* said;
        std::string keys;  // after the message
    } kRows[] = {
        {"discharging at 3900 mV", lowPower, "Upgrade 9.45 nowa.zip", good, "m870.", ""},
        {"no archive", kStart, "", {}, "m866.", ""},
        {"an older version, the question left", kStart, "Upgrade 9.05 x.zip", good, "m865.",
         press(kNext)},
        {"an item up and out of the card",
         kStart,
         "Upgrade 9.45 nowa.zip",
         {good[0], {"../FlashDisk/x", "x"}},
         "m867.",
         ""},
        {"an item from the root",
         kStart,
         "Upgrade 9.45 nowa.zip",
         {good[0], {"/x", "x"}},
         "m867.",
         ""},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(device.root().host("SD Card"));
        device.root().writeFile("SD Card/Autorun/stary.txt", "s");
        if (!row.archive.empty()) {
            ASSERT_TRUE(test::writeZip(device.root().host("SD Card/" + row.archive), row.items));
        }
        const test::HarnessRun r = run(press(kUpgrade, 5000) + row.keys, row.board);
        ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
        const auto said = std::find(r.spoken.begin(), r.spoken.end(), row.said);
        ASSERT_NE(said, r.spoken.end()) << testing::PrintToString(r.spoken);
        EXPECT_EQ(Texts(said + 1, r.spoken.end()), Texts{kMainMenu});
        EXPECT_EQ(file("SD Card/Autorun/stary.txt"), "s");
        EXPECT_FALSE(exists("SD Card/Nowy"));
        EXPECT_FALSE(exists("FlashDisk/x"));
        EXPECT_FALSE(exists("x"));
        if (!row.archive.empty()) {
            EXPECT_TRUE(exists("SD Card/" + row.archive));
        }
    }
}

}  // namespace
