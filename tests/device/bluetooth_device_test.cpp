// The Bluetooth command layer on the simulated module: shell-harness bt over key-script "bt"
// lines (links, silence), read back from its lines and the serial and board logs; and orlam's
// power-off saving bluetooth_dev.vdl in a run that never loaded it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;

constexpr char kDevicesFile[] = "FlashDisk/Vondrel_parametry/bluetooth_dev.vdl";
constexpr char kFirst[] = "00:07:80:aa:bb:01";
constexpr char kThird[] = "00:07:80:aa:bb:03";
constexpr int kPowerOffExit = 90;

// A 64-byte slot: the address, an empty name, and its link ids (A2DP, HID, HFP, RFCOMM pairs).
std::string slotBytes(const std::string& address, const std::string& ids = std::string(8, '\0')) {
    std::string slot = address;
    slot.resize(52, '\0');
    return slot + ids + std::string(4, '\0');
}
std::string emptySlots(int count) {
    return std::string(static_cast<std::size_t>(count) * 64, '\0');
}

class Bluetooth : public ::testing::Test {
protected:
    Bluetooth() { device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters); }
    test::HarnessRun bt(const Texts& ops, const std::string& script) {
        Texts args = {"--serial-log", device.path() + "/.serial.log", "--board-log",
                      device.path() + "/.board.log", "bt"};
        args.insert(args.end(), ops.begin(), ops.end());
        return test::runHarness(device, SHELL_HARNESS, args,
                                std::string(test::kEverydayStart) + script, 120000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }
    long sent(const std::string& start) const {
        return test::sentLines(file(".serial.log"), start);
    }

    const test::TestDevice device{{.testVoice = true}};
};

// Links the module reports fill the table: two HID links of one call, two more overwrite the
// second id; the refresh ends with the volume; the volume key's value is sent as it is.
TEST_F(Bluetooth, ListFillsTheLinkIdsAndTheVolumeFollows) {
    device.root().writeFile(kDevicesFile,
                            slotBytes(kFirst) + emptySlots(1) + slotBytes(kThird) + emptySlots(6));
    const test::HarnessRun r =
        bt({"enter", "load", "list", "0", "table", "volume", "5"},
           "wait 1\nbt link 00:07:80:aa:bb:01 hid\n"
           "bt link 00:07:80:aa:bb:01 hid\nbt link 00:07:80:aa:bb:03 a2dp in\n");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out),
              (Texts{"enter = 1", "load = 2", "list 0 = 1",
                     "table = 0 00:07:80:aa:bb:01 a2dp=-- hid=03 hfp=-- rfcomm=--; 2 "
                     "00:07:80:aa:bb:03 a2dp=45 hid=-- hfp=-- rfcomm=--; selected 9",
                     "volume 5 = sent", "bt: 0 keys"}));
    const Texts log = test::lines(file(".serial.log"));
    EXPECT_TRUE(test::inOrder(log, {"> LIST\\n", "> VOLUME 15\\n", "> VOLUME 5\\n"}));
    EXPECT_FALSE(test::linesWith(file(".serial.log"), "link 4 A2DP 00:07:80:aa:bb:03 up").empty());
}

// Every id of both devices closed in its order, each followed by the device's KILL; the final
// LIST is empty and nothing stays selected.
TEST_F(Bluetooth, CloseAllWalksBothDevices) {
    const std::string ids =
        std::string("45") + "01" + "6" + '\0' + "7" + '\0';  // A2DP HID HFP RFCOMM
    device.root().writeFile(kDevicesFile, slotBytes(kFirst, ids) + emptySlots(1) +
                                              slotBytes(kThird, ids) + emptySlots(6));
    const test::HarnessRun r = bt({"load", "close-all", "table"}, "");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out),
              (Texts{"load = 2", "close-all = 1",
                     "table = 0 00:07:80:aa:bb:01 a2dp=-- hid=-- hfp=-- rfcomm=--; 2 "
                     "00:07:80:aa:bb:03 a2dp=-- hid=-- hfp=-- rfcomm=--; selected 9",
                     "bt: 0 keys"}));
    Texts closes;
    for (const std::string& line : test::lines(file(".serial.log")))
        if (line.rfind("> CLOSE", 0) == 0 || line.rfind("> KILL", 0) == 0)
            closes.push_back(line.substr(2));
    Texts expected;
    for (const char* address : {kFirst, kThird})
        for (const char* id : {"6", "0", "4", "7", "1", "5"})
            expected.insert(expected.end(), {std::string("CLOSE ") + id + "\\n",
                                             std::string("KILL ") + address + "\\n"});
    EXPECT_EQ(closes, expected);
    EXPECT_TRUE(test::inOrder(test::lines(file(".serial.log")), {"< LIST 0\\r\\n"}));
}

// A module gone silent after the boot: five command-back pulses and five probes, then failure.
TEST_F(Bluetooth, ASilentModuleFailsAfterFiveProbes) {
    const test::HarnessRun r = bt({"enter"}, "wait 1\nbt silent on\n");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(test::lines(r.program.out), (Texts{"enter = 0", "bt: 0 keys"}));
    EXPECT_EQ(test::linesWith(file(".board.log"), "gpio 69 high").size(), 5u);
    EXPECT_EQ(sent("AT\\n"), 5);
}

test::HarnessRun orlam(const test::TestDevice& device, const std::string& before) {
    return test::runHarness(
        device, ORLAM, {"--run-for", "180000", "--time-scale", "5"},
        std::string(test::kEverydayStart) + before + "wait 3000\n" + test::switchOff(), 240000);
}

// The table is never loaded in these runs (no Bluetooth application ran); power-off saves it:
// the file's pairings are kept, compacted, even with the module gone silent before the start
// (its set-up fails five times and the greeting says so). A short file is no table: the device
// starts as usual and nothing is written over it.
TEST(BluetoothOrlam, PowerOffKeepsThePairingsItNeverLoaded) {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    device.root().writeFile(kDevicesFile, emptySlots(2) + slotBytes(kFirst) + emptySlots(2) +
                                              slotBytes(kThird) + emptySlots(3));
    test::HarnessRun run = orlam(device, "bt silent on\n");
    ASSERT_EQ(run.program.status, kPowerOffExit) << run.program.err;
    ASSERT_FALSE(run.spoken.empty());
    EXPECT_EQ(run.spoken.front(), "m609.");
    EXPECT_EQ(device.root().readFile(kDevicesFile),
              slotBytes(kFirst) + slotBytes(kThird) + emptySlots(7));

    const std::string shortFile = (slotBytes(kFirst) + emptySlots(8)).substr(0, 575);
    device.root().writeFile(kDevicesFile, shortFile);
    run = orlam(device, "");
    ASSERT_EQ(run.program.status, kPowerOffExit) << run.program.err;
    ASSERT_FALSE(run.spoken.empty());
    EXPECT_EQ(run.spoken.front(), "m134.");
    EXPECT_EQ(device.root().readFile(kDevicesFile), shortFile);
}

// Random bytes where the unused slots should be: the phone in slot 0 is still read, the old
// bytes are kept once as bluetooth_dev.vdl.bad, and power-off writes the table back with the
// unused slots empty, never the random bytes half cleared. (Power-off clears the error log.)
TEST(BluetoothOrlam, AFileNotReadWholeIsKeptAsBadBeforePowerOffWritesIt) {
    const test::TestDevice device{{.testVoice = true}};
    device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    std::string noise;
    uint32_t seed = 12345;
    for (int i = 0; i < 8 * 64; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += static_cast<char>((seed >> 16) & 0xFF);
    }
    for (int slot = 0; slot < 8; ++slot)
        noise[static_cast<std::size_t>(slot) * 64 + 2] = 'x';  // no slot in use
    const std::string old = slotBytes(kFirst) + noise;
    device.root().writeFile(kDevicesFile, old);
    const test::HarnessRun run = orlam(device, "");
    ASSERT_EQ(run.program.status, kPowerOffExit) << run.program.err;
    EXPECT_EQ(device.root().readFile(std::string(kDevicesFile) + ".bad"), old);
    EXPECT_EQ(device.root().readFile(kDevicesFile), slotBytes(kFirst) + emptySlots(8));
}

}  // namespace
