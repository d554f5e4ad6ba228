// shell-harness keys, suspend, poweroff and bspupdate on a generated test root: the power
// monitor's cues and its exhausted battery, suspend and wake, the two power-offs with their
// records and registry, and the board settings update.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

// Runs shell-harness commands against a generated root with a scripted clock, battery and keys,
// then judges each run by what it leaves behind. run() puts this common start before the test's
// own keys and directs the audio and board logs into the root. The tests read those logs, the
// transcript, the doubles log and the saved files back after the program has ended. Registry
// values are queried by a further harness process, so what is compared is what outlived the run.
constexpr char kStart[] =
    "rtc 2024-03-05 09:05:00 2\nbattery mv 3900\nbattery ma -150\nbattery percent 80\n";
using test::kParameterFile;
constexpr char kPowerOffLog[] = "FlashDisk/par_wyl.txt";
// Exit status of a run that ended by switching the device off; runs ended by the script's "press
// power" give 0 instead.
constexpr int kPowerLatchExit = 90;

std::string press(uint16_t code) {
    return "press " + test::chordKeys(code) + "\nwait 5000\n";
}

// Counts lines holding the word, not occurrences: a line with it twice adds one.
std::size_t count(const std::vector<std::string>& lines, const std::string& word) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](auto& line) {
        return line.find(word) != std::string::npos;
    }));
}

using Texts = std::vector<std::string>;

class Power : public ::testing::Test {
protected:
    // The shared options go ahead of args, which carries the command word and its own flags.
    test::HarnessRun run(const std::vector<std::string>& args, const std::string& keys) {
        std::vector<std::string> all = {"--audio", "wav:" + device.path() + "/.audio",
                                        "--board-log", device.path() + "/.board.log"};
        all.insert(all.end(), args.begin(), args.end());
        return test::runHarness(device, SHELL_HARNESS, all, kStart + keys);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(device.root().host(relative));
    }
    // Applies the sets, if there are any, then returns the printed values one per line. The tests
    // rely on the fixed order: the USB client driver is first and the volume Mute value last.
    Texts registry(const std::vector<std::string>& sets = {}) const {
        std::vector<std::string> command = {SHELL_HARNESS, "--root", device.path(), "registry"};
        for (const std::string& set : sets)
            command.insert(command.end(), {"--set", set});
        return test::lines(test::runProgram(command, device.path()).out);
    }

    const test::TestDevice device{{.testVoice = true}};
    // Declared after device because its value is built from device.path(); swapping the two would
    // use the root before it exists.
    const test::ScopedEnv m_doubles{"VONDREL_DOUBLES_LOG", device.path() + "/.doubles.log"};
};

TEST_F(Power, TheMonitorSoundsTheChargerAndALowBattery) {
    const test::HarnessRun r =
        run({"keys"},
            "wait 6000\ncharger on\nwait 3000\ncharger off\nwait 3000\n"
            "battery percent 8\nwait 8000\ncharger on\nwait 8000\npress power\n");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    const Texts cues = test::linesWith(file(".run/transcript.txt"), "cue\t");
    // The script plugs the charger in twice and pulls it out once.
    EXPECT_EQ(count(cues, "zasilacz_podlaczony.wav\tasync"), 2u);
    EXPECT_EQ(count(cues, "zasilacz_odlaczony.wav\tasync"), 1u);
    // Only a lower bound, since the cue repeats for as long as the battery stays low without the
    // charger.
    EXPECT_GE(count(cues, "bateria.wav\tasync"), 2u);
    // Once the charger is in, the low battery is no longer sounded.
    const auto lastConnect = std::find_if(cues.rbegin(), cues.rend(), [](auto& cue) {
        // This matches the connect cue only: in "zasilacz_odlaczony" the letter before "odlaczony"
        // is an underscore, not a "p".
        return cue.find("podlaczony") != std::string::npos;
    });
    // Searching backwards stops at the newest connect cue, so the range from rbegin() to it holds
    // just the cues sounded afterwards.
    EXPECT_EQ(count(Texts(cues.rbegin(), lastConnect), "bateria"), 0u);
}

TEST_F(Power, AnExhaustedBatterySwitchesTheDeviceOff) {
    // At 3392 mV the device has to last through the 8000 wait; the drop to 3390 is what switches
    // it off.
    const test::HarnessRun r =
        run({"keys"},
            "battery percent 8\nbattery mv 3392\nwait 8000\nbattery mv 3390\n"
            "wait 60000\npress power\n");  // the power-off ends the run long before
    // Status 90 shows that the latch ended the run; had the script reached its closing "press
    // power", the status would be 0.
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.out << r.program.err;
    EXPECT_EQ(r.spoken.back(), "m121.");
    EXPECT_EQ(r.program.out, "");
    // Compares the start of the record only, as rfind from position 0 is a prefix test. The
    // literals are split after \xEA and \xB9 because the "c" and "d" that follow are hex digits
    // and would be read as part of the escape.
    EXPECT_EQ(file(kPowerOffLog)
                  .rfind("napi\xEA"
                         "cie=3386.\npr\xB9"
                         "d=-150.\nprocent=7.\n",
                         0),
              0u)
        << file(kPowerOffLog);
    EXPECT_TRUE(exists(kParameterFile));
}

TEST_F(Power, SuspendSleepsUntilAKeyAndWakesEverythingAgain) {
    const test::ScopedEnv book("VONDREL_FAROVEN_DOUBLE", "open");
    const test::HarnessRun r =
        run({"suspend"}, "wait 4000\n" + press(0x009E) + "charger on\nwait 6000\npress power\n");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.spoken, (Texts{"m134."}));
    // The charger goes in only after the key has woken the device, so this cue shows the power
    // monitor running again.
    EXPECT_EQ(count(test::linesWith(file(".run/transcript.txt"), "cue\t"), "podlaczony"), 1u);
    const std::string board = file(".board.log");
    ASSERT_NE(board.find("power suspend"), std::string::npos);
    EXPECT_LT(board.find("power suspend"), board.find("power wake"));
    const std::string doubles = file(".doubles.log");
    EXPECT_NE(doubles.find("Faroven fv_closeDTBook 1"), std::string::npos);
    EXPECT_TRUE(exists(kParameterFile));

    const Texts codec = test::linesWith(file(".audio/audio-events.log"), "codec reg=");
    // The first write to register 50 marks the wake sequence in the codec log.
    const auto wake = std::find_if(codec.begin(), codec.end(), [](auto& line) {
        return line.find("reg=50 ") != std::string::npos;
    });
    ASSERT_NE(wake, codec.end());
    Texts after;
    // Starts two writes before the marker, so that registers 42 and 44 are included, and takes six
    // in all. At least two codec writes must precede the marker. Cutting at "reg=" drops the rest
    // of the log line, leaving register, value and order to compare.
    for (auto line = wake - 2; line != codec.end() && after.size() < 6; ++line)
        after.push_back(line->substr(line->find("reg=")));
    EXPECT_EQ(after, (Texts{"reg=42 value=1041", "reg=44 value=48000", "reg=50 value=48000",
                            "reg=26 value=16384", "reg=28 value=36751", "reg=4 value=2056"}));
}

TEST_F(Power, SuspendOnAnotherModuleAndByThePowerKey) {
    const test::HarnessRun r = run({"--module-type", "9", "suspend", "--power-key"},
                                   "wait 4000\n" + press(0x009E) + "wait 2000\npress power\n");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.spoken, (Texts{"m50 5"}));
    const std::string events = file(".audio/audio-events.log");
    // This module writes nothing to register 50, so the marker used in the previous test is absent
    // and the wake is seen from the second write to register 44.
    EXPECT_TRUE(test::linesWith(events, "reg=50 ").empty());
    EXPECT_EQ(test::linesWith(events, "reg=44 value=44100").size(), 2u);  // boot and wake
}

TEST_F(Power, AnOrderlyPowerOffPreparesTheRegistryAndDeletesTheLogs) {
    // Planted so that "(absent)" in the final list proves a deletion, not merely a value that was
    // never there.
    registry({"HKLM\\Comm\\ENET\\ImagePath=enet.dll"});
    device.root().writeFile("FlashDisk/Vondrel/Errors.log", "old\n");
    const test::HarnessRun r = run({"poweroff"}, "");
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.out << r.program.err;
    EXPECT_EQ(r.program.out, "threads running: 0\n");
    EXPECT_EQ(r.spoken, (Texts{"m121."}));
    EXPECT_NE(file(".doubles.log").find("Faroven fv_closeDTBook 1 "), std::string::npos);
    EXPECT_FALSE(exists("FlashDisk/Vondrel/Errors.log"));
    EXPECT_FALSE(exists("FlashDisk/Vondrel/Reports.log"));
    EXPECT_TRUE(exists(kParameterFile));
    EXPECT_TRUE(exists(kPowerOffLog));
    EXPECT_EQ(registry(),
              (Texts{"HKLM\\Drivers\\USB\\FunctionDrivers\\DefaultClientDriver=Mass_Storage_Class",
                     "HKLM\\Drivers\\USB\\FunctionDrivers\\Mass_Storage_Class\\DeviceName=SD Card",
                     "HKLM\\SYSTEM\\PM\\Suspend\\WakeupSources=pin63r",
                     "HKLM\\Comm\\ENET\\ImagePath=(absent)",
                     "HKCU\\ControlPanel\\Volume\\Mute=(absent)"}));
}

TEST_F(Power, AnotherModuleOnlyChangesTheUsbDriver) {
    const test::HarnessRun r = run({"--module-type", "9", "poweroff"}, "");
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    // Nothing is set beforehand, so the four absent values show that the power-off wrote the
    // client driver alone, and a different one from the orderly case above.
    EXPECT_EQ(registry(),
              (Texts{"HKLM\\Drivers\\USB\\FunctionDrivers\\DefaultClientDriver=Serial_Class",
                     "HKLM\\Drivers\\USB\\FunctionDrivers\\Mass_Storage_Class\\DeviceName=(absent)",
                     "HKLM\\SYSTEM\\PM\\Suspend\\WakeupSources=(absent)",
                     "HKLM\\Comm\\ENET\\ImagePath=(absent)",
                     "HKCU\\ControlPanel\\Volume\\Mute=(absent)"}));
}

TEST_F(Power, ALowBatteryPowerOffKeepsTheLogsAndTheRegistry) {
    // mainMenuActive (field 13) starts at 0 so its saved 1 shows.
    device.root().writeFile(kParameterFile,
                            "0,100,50,50,0,0,1,0,0,0,0,32,0,300,1,-1,0,0,100,50,50,0,5400,16000,0,"
                            "40,0,2056,15,0,0,4,2000,0,0,29,0,0,5,1,1,10,100,100");
    device.root().writeFile("FlashDisk/Vondrel/Errors.log", "old\n");
    const test::HarnessRun r = run({"poweroff", "--low"}, "");
    ASSERT_EQ(r.program.status, kPowerLatchExit) << r.program.err;
    EXPECT_EQ(r.program.out, "threads running: 0\n");
    EXPECT_TRUE(exists("FlashDisk/Vondrel/Errors.log"));
    // Index 12 is field 13 counted from one: the twelve values from 0 to 32 take indices 0 to 11,
    // and the planted 0 comes next.
    EXPECT_EQ(test::splitText(file(kParameterFile), ',').at(12), "1");
    // The orderly power-off sets this value to Mass_Storage_Class; here it must stay unset.
    EXPECT_EQ(registry().front(),
              "HKLM\\Drivers\\USB\\FunctionDrivers\\DefaultClientDriver=(absent)");
}

TEST_F(Power, TheSettingsUpdateRunsOnlyWithItsFile) {
    // Both calls share one root, so the settings file written between them is the only thing the
    // test changes.
    const auto update = [&] {
        return test::runProgram({SHELL_HARNESS, "--root", device.path(), "--time-scale", "20",
                                 "--board-log", device.path() + "/.board.log", "bspupdate"},
                                device.path());
    };
    test::ProgramRun r = update();
    EXPECT_EQ(r.out, "bspupdate 0\n");
    EXPECT_TRUE(test::linesWith(file(".board.log"), "process").empty());

    // Just the header line, with no keys in it: the file being there is enough to start the
    // update.
    device.root().writeFile("FlashDisk/za61v17_setting.reg", "REGEDIT4\n");
    r = update();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "bspupdate 1\n");
    Texts processes;
    for (const std::string& line : test::linesWith(file(".board.log"), "process "))
        processes.push_back(line.substr(line.find("process ")));
    // The whole list is compared, so the order counts too: the registry import has to run between
    // the two update.exe calls.
    EXPECT_EQ(processes,
              (Texts{"process \\Windows\\update.exe /cu",
                     "process \\Windows\\RegEdit.exe /S \\Flashdisk\\za61v17_setting.reg",
                     "process \\Windows\\update.exe /fu"}));
    // The settings file holds no keys, so this value cannot have come from its content.
    EXPECT_EQ(registry().back(), "HKCU\\ControlPanel\\Volume\\Mute=3");
}

}  // namespace
