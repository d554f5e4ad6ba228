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
using test::press;
using test::presses;
using Texts = std::vector<std::string>;

constexpr char kStart[] =
    "rtc 2024-03-05 09:05:00 2\nbattery mv 4012\nbattery ma 150\nbattery percent 87\n";
constexpr char kParameterFile[] = "FlashDisk/Vondrel_parametry/parametry.vdl";
constexpr char kPlacesFile[] = "FlashDisk/Vondrel_parametry/moje_lokalizacje.vdl";
constexpr char kHelpFile[] = "FlashDisk/Vondrel/Languages/Polish/Pomoc/main_menu_help.txt";
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr char kUpgradeArchive[] = "SD Card/Upgrade 9.45 nowa.zip";
constexpr int kPowerLatchExit = 90;
constexpr int kRunLimitExit = 3;
constexpr int kAfterScriptMs = 8000;  // time after the last key: an application's end, a switch-off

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

// From the greeting to a main-menu item (the menu starts on item 0), then the select key.
std::string openItem(int item) {
    return presses(kNext, item) + press(kSpace);
}
// The power key held past the switch-off limit: orlam ends with the power latch's status.
std::string switchOff() {
    return "press power for 3400\nwait 2500\n";
}

// The device time a key script takes: its waits, and each press held 60 ms (or as said) with
// the script's 60 ms gap after it.
int scriptMs(const std::string& script) {
    int total = 0;
    for (const std::string& line : test::lines(script)) {
        const Texts words = test::splitText(line, ' ');
        if (words.size() == 2 && words[0] == "wait")
            total += std::stoi(words[1]);
        else if (!words.empty() && words[0] == "press")
            total += (words.size() > 2 && words[words.size() - 2] == "for" ? std::stoi(words.back())
                                                                           : 60) +
                     60;
    }
    return total;
}

class OrlamApps : public ::testing::Test {
protected:
    OrlamApps() { device.root().writeFile(kParameterFile, test::kTestVoiceParameters); }

    // A script that does not switch off ends with the run's limit, which keeps the error log
    // (an orderly switch-off deletes it).
    test::HarnessRun run(const std::string& keys, const std::string& board = kStart) {
        const std::string script = board + "wait 3000\n" + keys;  // the greeting first
        return test::runHarness(device, ORLAM,
                                {"--run-for", std::to_string(scriptMs(script) + kAfterScriptMs),
                                 "--time-scale", "5", "--board-log", device.path() + "/.board.log"},
                                script, 120000);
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

// The test parameters with field `index` set to `value`.
std::string parametersWith(std::size_t index, const std::string& value) {
    Texts fields = test::splitText(test::kTestVoiceParameters, ',');
    fields.at(index) = value;
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : ",") + field;
    return line;
}

TEST_F(OrlamApps, SettingsStepTheirValuesAndThePowerOffKeepsThem) {
    // The built-in voice reads, so item 1 has a name to say; the test voice stays the system's.
    device.root().writeFile(kParameterFile, parametersWith(17, "0"));
    // Space as the device's own table types it, dots 7 and 8: one chord of both hands, as the
    // one-handed keyboard modes need.
    const std::string table = "FlashDisk/Vondrel/Languages/Polish/braille_table.vdl";
    device.root().writeFile(table, file(table) + "#002078\r\n");
    const std::string space78 = "press 78\nwait 3000\n";
    const test::HarnessRun r =
        run(openItem(kSettingsItem) + "wait 3000\n" + press(kNext) + press(kSpace) +
            presses(kNext, 3) + presses(kSpace, 5) + presses(kNext, 3) + space78 + space78 +
            space78 + presses(kNext, 6) + press(kNext, 6000) + press(kBack) + switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(
        inOrder(r.spoken, {"main_menu 10.", "m418.", "m243. 5 .", "m243. 6 .", "m247. 10 m126.",
                           "15 m126.", "20 m126.", "25 m126.", "m248.", "5 m126.", "m614.", "m615.",
                           "m616.", "m614.", "m552.", "m418.", kMainMenu, "m121."}))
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
    const test::HarnessRun r =
        run(openItem(kSettingsItem) + press(kPrevious) + rename + press(kBack, 4000) + rename +
            test::typed("Tolu2") + press(kAccept, 4000) + press(kBack) + switchOff());
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(inOrder(
        r.spoken, {"main_menu 10.", "m552.", "OLM-TOLU", "OLM-TOLU", "m553. Tolu2", kMainMenu}))
        << testing::PrintToString(r.spoken);
    const std::string log = file(".serial.log");
    Texts sent;
    for (const std::string& line : test::lines(log))
        if (line.rfind("> SET", 0) == 0 || line.rfind("> RESET", 0) == 0)
            sent.push_back(line);
    EXPECT_TRUE(inOrder(sent, {"> SET\\n", "> SET\\n", "> SET\\n", "> SET BT NAME Tolu2\\r\\n",
                               "> RESET\\n", "> SET\\n"}))
        << log;
    EXPECT_EQ(test::sentLines(log, "SET BT NAME Tolu2"), 1) << log;
}

TEST_F(OrlamApps, ToolsMenuGoesRoundAndGivesTheChosenToolsKey) {
    const test::HarnessRun r =
        run(openItem(kToolsItem) + presses(kNext, 11) + press(kPrevious) + press(kBack) +
            press(kSpace) + presses(kNext, 2) + press(kSpace) + press(kSpace) + press(kStopwatch));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    Texts ring = {"main_menu 9."};
    for (int line : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 10})
        ring.push_back("tools_menu " + std::to_string(line) + ".");
    ring.insert(ring.end(), {kMainMenu, "tools_menu 0.", "tools_menu 1.", "tools_menu 2.",
                             kMainMenu, "tools_menu 0.", kMainMenu});
    EXPECT_TRUE(inOrder(r.spoken, ring)) << testing::PrintToString(r.spoken);
    // Neither tool is built yet: the main loop started each and logged it absent, in order.
    EXPECT_EQ(errors("not built"), (Texts{"application 'runCountdownTimer' not built yet",
                                          "application 'runStopwatch' not built yet"}))
        << file(kErrorLog);
    EXPECT_EQ(cues(r, "exclam.wav"), 2);
}

}  // namespace
