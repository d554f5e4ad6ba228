// orlam's main loop by key script on a generated test root (message N says "mN.", menu item i
// "main_menu i.", chord code C is typed by the dots of mask C): the main menu, the power key's
// three holds, the battery at start, the keyboard lock, quick sleep and the service functions.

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
using Texts = std::vector<std::string>;
using test::inOrder;

using test::kParameterFile;
constexpr char kPowerOffLog[] = "FlashDisk/par_wyl.txt";
constexpr int kPowerLatchExit = 90;

// Default key-map codes the scripts type.
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kSelect = 0x20;
constexpr uint16_t kLock = 0x61;
constexpr uint16_t kFileManager = 0x66;
constexpr uint16_t kQuickSleep = 0xCF;
constexpr uint16_t kServiceKey = 0x11;
constexpr uint16_t kServiceFunctions = 0x04;
constexpr uint16_t kNotAServiceRow = 0x41;

std::string press(uint16_t code, int holdMs = 60, int thenMs = 1500) {
    return "press " + test::chordKeys(code) + " for " + std::to_string(holdMs) + "\nwait " +
           std::to_string(thenMs) + "\n";
}
std::string pressPower(int holdMs, int thenMs = 2500) {
    return "press power for " + std::to_string(holdMs) + "\nwait " + std::to_string(thenMs) + "\n";
}

class OrlamLoop : public ::testing::Test {
protected:
    test::HarnessRun run(const std::string& keys, const Texts& args = {}) {
        // Hold times decide here: at a lower scale a host's stall of a few milliseconds
        // cannot stretch a scripted hold past its threshold.
        Texts all = {"--run-for", "300000",      "--time-scale",
                     "5",         "--board-log", device.path() + "/.board.log"};
        all.insert(all.end(), args.begin(), args.end());
        return test::runHarness(device, ORLAM, all, keys, 120000);
    }
    void useTestVoice() const {
        device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
    }
    long warningCues() const {
        const Texts cues = test::linesWith(device.root().readFile(".run/transcript.txt"), "cue\t");
        return std::count_if(cues.begin(), cues.end(), [](const std::string& cue) {
            return cue.find("exclam.wav") != std::string::npos;
        });
    }
    bool exists(const std::string& relative) const {
        return fs::exists(device.root().host(relative));
    }

    const test::TestDevice device{{.testVoice = true}};
};

TEST_F(OrlamLoop, TheMainMenuGoesRoundAndThePowerKeyAnnouncesSuspendsAndSwitchesOff) {
    useTestVoice();
    std::string keys = "wait 1500\n";
    for (int step = 0; step < 14; ++step)
        keys += press(kNext);
    keys += press(kPrevious) + press(kSelect, 1200) + pressPower(600) + pressPower(1500, 4000) +
            press(kNext, 60, 3000) + pressPower(4000);
    const test::HarnessRun r = run(keys);
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;

    Texts menu = {"m134."};
    for (int item = 1; item <= 13; ++item)
        menu.push_back("main_menu " + std::to_string(item) + ".");
    menu.insert(menu.end(), {"main_menu 0.", "main_menu 13.", "m172. m238."});
    ASSERT_GE(r.spoken.size(), menu.size());
    // A long select chooses nothing: the short power key's announcement follows at once.
    EXPECT_EQ(Texts(r.spoken.begin(), r.spoken.begin() + menu.size()), menu);
    EXPECT_TRUE(inOrder(r.spoken, {"m172. m238.", "m417.", "m121."}))
        << testing::PrintToString(r.spoken) << [&] {
               std::string all;
               for (const std::string& line :
                    test::linesWith(device.root().readFile(".board.log"), "keys"))
                   all += line + "\n";
               return all;
           }();
    EXPECT_EQ(r.spoken.back(), "m121.");
    const std::string saved = device.root().readFile(kParameterFile);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), ',') + 1, 44) << saved;
    EXPECT_FALSE(exists("FlashDisk/Vondrel/Reports.log"));
    EXPECT_FALSE(exists("FlashDisk/Vondrel/Errors.log"));
}

TEST_F(OrlamLoop, AnExhaustedBatteryAtStartSwitchesOffWithoutAGreeting) {
    struct Row {
        int millivolts;
        bool greeted;
    };
    // The gauge reads in 4.88 mV steps: 3390 reads as 3386, 3392 as 3391.
    for (const Row row : {Row{3390, false}, Row{3392, true}}) {
        SCOPED_TRACE(row.millivolts);
        fs::remove(device.root().host(kPowerOffLog));
        const test::HarnessRun r =
            run("battery ma -150\nbattery mv " + std::to_string(row.millivolts) + "\n" +
                "wait 2000\n" + pressPower(4000));
        EXPECT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
        EXPECT_EQ(std::find(r.spoken.begin(), r.spoken.end(), "m134.") != r.spoken.end(),
                  row.greeted);
        if (!row.greeted) {
            EXPECT_TRUE(exists(kPowerOffLog));
            EXPECT_TRUE(r.spoken.empty()) << testing::PrintToString(r.spoken);
        }
    }
}

TEST_F(OrlamLoop, TheKeyboardLockLetOnlyThePowerKeyThroughAndQuickSleepToggles) {
    useTestVoice();
    const test::HarnessRun r =
        run("wait 1500\n" + press(kLock, 1100) + press(kFileManager) + pressPower(600) +
            press(kLock, 1100) + press(kQuickSleep) + press(kQuickSleep) + pressPower(4000));
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_TRUE(
        inOrder(r.spoken, {"m134.", "m174.", "m172. m238.", "m175.", "m695.", "m696.", "m121."}))
        << testing::PrintToString(r.spoken);
    // The locked file-manager key started nothing: an absent file manager would be cued.
    EXPECT_EQ(warningCues(), 0);
}

// A full memory at switch-off: the old settings stay, and the user hears they were not saved
// (the warning cue and message 40 before 121); the error entry outlives the logs' deletion.
TEST_F(OrlamLoop, AFailedSaveAtSwitchOffIsToldAndItsEntryKept) {
    useTestVoice();
    // A device in use: the last run's reports, whose deletion leaves room for the entry.
    std::string reports;
    for (int line = 0; line < 20; ++line)
        reports += "2024-03-05 09:05:00 an earlier run's report line\n";
    device.root().writeFile("FlashDisk/Vondrel/Reports.log", reports);
    const test::HarnessRun r =
        run("battery percent 37\nwait 100\npress 8\nwait 300\n" + pressPower(3400, 8000),
            {"--free", "FlashDisk=0"});
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_EQ(device.root().readFile(kParameterFile), test::kTestVoiceParameters);
    ASSERT_GE(r.spoken.size(), 2u);
    EXPECT_EQ(Texts(r.spoken.end() - 2, r.spoken.end()), (Texts{"m40.", "m121."}));
    const Texts transcript = test::lines(device.root().readFile(".run/transcript.txt"));
    const auto at = [&](const std::string& word) {
        return std::find_if(transcript.begin(), transcript.end(), [&](const std::string& line) {
            return line.find(word) != std::string::npos;
        });
    };
    EXPECT_LT(at("exclam.wav"), at("m121."));
    EXPECT_EQ(warningCues(), 1);
    EXPECT_NE(device.root()
                  .readFile("FlashDisk/Vondrel/Errors.log")
                  .find("power-off: the parameters could not be saved"),
              std::string::npos);
    EXPECT_FALSE(exists("FlashDisk/Vondrel/Reports.log"));
}

}  // namespace
