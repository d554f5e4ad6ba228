// The connects, the device connect by mode and the HID link selection, against the simulated
// module's own command interpreter behind the fake radio link (its CONNECT and LIST as the
// board has them), on a clock that moves by itself.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/board/bluetooth_module_internal.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_connect.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/core/shell_state.h"
#include "tests/shell/connect/bluetooth_fakes.h"

namespace {

using Texts = std::vector<std::string>;

const char kFirst[] = "00:07:80:aa:bb:01";
const char kSecond[] = "00:07:80:aa:bb:02";

platform::internal::BluetoothModule* g_module = nullptr;

void commandBack() {
    g_module->commandBack(true);
}

shell::BluetoothDevice& slot(int index) {
    return shell::bluetoothState().devices[static_cast<std::size_t>(index)];
}

void pair(int index, const char* address, int mode) {
    std::strncpy(slot(index).address, address, sizeof slot(index).address - 1);
    slot(index).profileMode = mode;
}

class Connect : public ::testing::Test {
protected:
    Connect() {
        g_module = &module;
        radio.answer = [this](const std::string& text) {
            return module.receive(text, true, platform::deviceElapsedMs());
        };
        radio.onRead = [this](int) { gather(); };
        shell::shellState().boundFunctions.keyboard.BLUETOOTH_COMMAND_BACK = commandBack;
    }
    ~Connect() override { g_module = nullptr; }
    // As the port does, one read takes all that has come, with what fell due (a CONNECT).
    void gather() {
        std::string all;
        for (const std::string& chunk : radio.chunks)
            all += chunk;
        all += module.due(platform::deviceElapsedMs());
        radio.chunks.clear();
        if (!all.empty())
            radio.chunks.push_back(all);
    }
    Texts calls() const { return radio.sentStarting({"CALL", "CLOSE", "SELECT"}); }
    bool noted(const std::string& note) {
        for (const std::string& n : module.takeNotes())
            notes.push_back(n);
        for (const std::string& n : notes)
            if (n == note)
                return true;
        return false;
    }

    test::ClockDriver clock;
    test::FakeRadio radio;
    platform::internal::BluetoothModule module;
    std::vector<std::string> notes;
};

// Every mode a remote accepts is reached through its connect sequence; what it is said as.
TEST_F(Connect, EachModeIsReachedFromTheRefreshedList) {
    struct Case {
        int mode;
        std::set<std::string> profiles;
        Texts calls;
    };
    const Case cases[] = {
        {shell::kModeHid, {"hid"}, {"CALL 00:07:80:aa:bb:01 11 HID\n", "SELECT 0\n"}},
        {shell::kModeA2dpSink, {"a2dp"}, {"CALL 00:07:80:aa:bb:01 19 A2DP\n"}},
        {shell::kModeA2dpSinkHid,
         {"a2dp", "hid"},
         {"CALL 00:07:80:aa:bb:01 19 A2DP\n", "CALL 00:07:80:aa:bb:01 11 HID\n", "SELECT 2\n"}},
        {shell::kModeHfp, {"hfp"}, {"CALL 00:07:80:aa:bb:01 111F HFP\n"}},
        {shell::kModeHfpHid,
         {"hfp", "hid"},
         {"CALL 00:07:80:aa:bb:01 111F HFP\n", "CALL 00:07:80:aa:bb:01 11 HID\n", "SELECT 1\n"}},
        {shell::kModeA2dpSource, {"a2dp"}, {"CALL 00:07:80:aa:bb:01 19 A2DP\n"}},
    };
    shell::shellState().speech.accessoryDetected = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        module.powerChanged(true);
        shell::bluetoothState() = shell::BluetoothConnectState{};
        shell::shellState().globalKeys.bluetooth = shell::BluetoothSession{};
        shell::shellState().globalKeys.bluetooth.moduleOn = 1;
        radio.sent.clear();
        pair(0, kFirst, c.mode);
        ASSERT_TRUE(module.addDevice(kFirst, c.profiles, "Laptop"));
        EXPECT_EQ(shell::connectBluetoothDevice(0), c.mode);
        EXPECT_EQ(calls(), c.calls);
        const auto& session = shell::shellState().globalKeys.bluetooth;
        if (shell::modeHasHid(c.mode)) {
            EXPECT_EQ(session.hidLink, slot(0).hidLinks[0]);
            EXPECT_EQ(session.selectedDevice, 0);
        }
        if (c.mode == shell::kModeHfp || c.mode == shell::kModeHfpHid) {
            EXPECT_EQ(session.hfpLink, '0');
            EXPECT_EQ(radio.sentStarting({"@"}), Texts({"@0 AT+VGS=15\n", "@0 AT+VGM=15\n"}));
        }
        EXPECT_EQ(shell::shellState().neighbours.flags.autoSleepInhibit.load(), 0);
    }
}

// A2DP with one link fails and closes it; nine ids in use stop every connect before its call;
// a second hands-free device is refused while one has its link.
TEST_F(Connect, FailuresCloseWhatOpenedAndSendNoCall) {
    module.powerChanged(true);
    pair(0, kFirst, shell::kModeA2dpSink);
    ASSERT_TRUE(module.addDevice(kFirst, {"a2dp1"}, "Speaker"));
    EXPECT_EQ(shell::connectBluetoothDevice(0), shell::kModeNotConnected);
    EXPECT_EQ(radio.sentStarting({"CLOSE"}), Texts({"CLOSE 0\n"}));
    EXPECT_TRUE(noted("link 0 A2DP 00:07:80:aa:bb:01 down"));
    EXPECT_EQ(slot(0).a2dpLinks[0], 0);

    // Nine ids in use by other paired devices: four keyboards and a headset.
    radio.sent.clear();
    const char* others[] = {"00:07:80:aa:bb:05", "00:07:80:aa:bb:06", "00:07:80:aa:bb:07",
                            "00:07:80:aa:bb:08", "00:07:80:aa:bb:09"};
    for (int i = 0; i < 5; ++i) {
        pair(2 + i, others[i], shell::kModeHid);
        module.addLink(others[i], i < 4 ? "hid" : "hfp", false, true);
    }
    shell::parseBluetoothList(2);
    ASSERT_EQ(shell::freeLinkCount(), 1);
    pair(1, kSecond, shell::kModeHid);
    ASSERT_TRUE(module.addDevice(kSecond, {"hid", "hfp", "a2dp", "spp"}, "Phone"));
    for (int mode : {0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(shell::connectBluetoothProfile(1, mode), 0);
    }
    EXPECT_EQ(radio.sentStarting({"CALL"}), Texts());

    // One hands-free device at a time.
    module.powerChanged(true);
    for (int i = 0; i < 7; ++i)
        slot(i) = shell::BluetoothDevice{};
    module.addLink(kFirst, "hfp", false, true);
    pair(0, kFirst, shell::kModeHfp);
    pair(1, kSecond, shell::kModeHfp);
    shell::parseBluetoothList(0);
    ASSERT_NE(slot(0).hfpLinks[0], 0);
    radio.sent.clear();
    EXPECT_EQ(shell::connectHfp(1), 0);
    EXPECT_EQ(radio.sentStarting({"CALL"}), Texts());
    slot(0).hfpLinks[0] = 0;  // the first headset gone: the second is called
    EXPECT_EQ(shell::connectHfp(1), 1);
    EXPECT_EQ(radio.sentStarting({"CALL"}), Texts({"CALL 00:07:80:aa:bb:02 111F HFP\n"}));
}

// The back key caught before a connect stops it before its call; a remote out of range fails
// the HID connect after its attempts and leaves no active link.
TEST_F(Connect, BackKeyAndNoAnswer) {
    module.powerChanged(true);
    pair(0, kFirst, shell::kModeHid);
    shell::shellState().backgroundThreads.keyPollSlot =
        static_cast<int16_t>(shell::shellState().keyMap.slot(shell::KeySlot::kmBack));
    EXPECT_EQ(shell::connectHid(0), 0);
    EXPECT_EQ(radio.sentStarting({"CALL"}), Texts());
    shell::shellState().backgroundThreads.keyPollSlot = 0;
    EXPECT_EQ(shell::connectHid(0), 0) << "nobody answers the call";
    EXPECT_EQ(radio.sentStarting({"CALL"}), Texts({"CALL 00:07:80:aa:bb:01 11 HID\n"}));
    EXPECT_EQ(shell::shellState().globalKeys.bluetooth.hidLink, 0);
}

// The serial wait ends at the RING for the slot's address wherever it stands in the reply, and
// says its test text on the new link.
TEST_F(Connect, SerialWaitTakesTheRingForItsAddress) {
    module.powerChanged(true);
    pair(0, kFirst, shell::kModeSppHid);
    int reads = 0;
    radio.onRead = [&](int) {
        if (++reads == 3) {
            radio.chunks.push_back("RING 7 00:07:80:aa:bb:05 1 RFCOMM\r\n");  // another computer
            radio.chunks.push_back("noise " + module.ring(kFirst, true, 0, 0));
        }
        gather();
    };
    EXPECT_EQ(shell::waitSppConnection(0), 1);
    EXPECT_EQ(slot(0).rfcommLinks[0], '0');
    EXPECT_EQ(radio.sentStarting({"SELECT"}), Texts({"SELECT 0\n"}));
    EXPECT_TRUE(noted("spp 0 \"Ala ma kota.\""));
}

// The next keyboard device after the active one, wrapping; none other gives 9.
TEST_F(Connect, NextHidDeviceWrapsAndNeedsAnother) {
    module.powerChanged(true);
    pair(0, kFirst, shell::kModeHid);
    pair(3, kSecond, shell::kModeHid);
    slot(0).hidLinks[0] = '0';
    slot(3).hidLinks[0] = '4';
    auto& session = shell::shellState().globalKeys.bluetooth;
    session.hidLink = '0';
    EXPECT_EQ(shell::selectNextHidDevice(), 3);
    EXPECT_EQ(session.hidLink, '4');
    EXPECT_EQ(session.selectedDevice, 3);
    EXPECT_EQ(shell::selectNextHidDevice(), 0);
    EXPECT_EQ(session.hidLink, '0');
    slot(3).hidLinks[0] = 0;
    EXPECT_EQ(shell::selectNextHidDevice(), 9);
    EXPECT_EQ(session.hidLink, '0');
}

}  // namespace
