// Pairing from the main loop's Bluetooth key on the simulated module: passive pairing with a
// remote that asks for its PIN, pairing it again, unpairing; with the accessory, the mode chooser
// without the hands-free modes and the active search. Read back from the transcript, the serial
// log and bluetooth_dev.vdl.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/core/key_names.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using shell::KeySlot;
using Texts = std::vector<std::string>;
using test::inOrder;
using test::pressSlot;

constexpr char kDevicesFile[] = "FlashDisk/Vondrel_parametry/bluetooth_dev.vdl";
constexpr char kLaptop[] = "00:07:80:aa:bb:01";
constexpr char kSpeaker[] = "00:07:80:aa:bb:02";
constexpr char kPhone[] = "00:1a:7d:00:00:01";
constexpr char kBookFile[] = "FlashDisk/Vondrel_parametry/addres_book.vdl";
constexpr uint16_t kBluetoothKey = 0x62;
constexpr uint16_t kSpace = 0x20;
constexpr int kDeviceBytes = 64;
// The key script starts once start-up reads keys; the Bluetooth key then powers the module and
// the list asks its first question within a few seconds. Every empty read of the module lasts
// its port's whole time-out (4 s of device time), so the waits below are long in device time
// and short at this scale: the remote asks once the module input has been flushed.
const std::string kStarted = "wait 1500\n";
constexpr int kModuleUpMs = 6000;
constexpr int kAfterFlushMs = 6000;

// A slot as the file holds it: address, UTF-16 name, mode, no link ids, host kind.
std::string slotBytes(const std::string& address, const std::u16string& name, int mode) {
    std::string slot = address;
    slot.resize(18, '\0');
    for (const char16_t c : name) {
        slot += static_cast<char>(c & 0xFF);
        slot += static_cast<char>(c >> 8);
    }
    slot.resize(48, '\0');
    slot += static_cast<char>(mode);
    slot.resize(kDeviceBytes, '\0');
    return slot;
}
std::string joined(const Texts& texts) {
    std::string out;
    for (const std::string& text : texts)
        out += text + "\n";
    return out;
}
std::string emptySlots(int count) {
    return std::string(static_cast<std::size_t>(count) * kDeviceBytes, '\0');
}

class BluetoothPairing : public ::testing::Test {
protected:
    BluetoothPairing() {
        device.root().writeFile(test::kParameterFile, test::kTestVoiceParameters);
    }
    test::HarnessRun orlam(const std::string& board, const std::string& keys) {
        const std::string script = std::string(test::kEverydayStart) + board + keys;
        Texts args = {"--time-scale", "20", "--serial-log", device.path() + "/.serial.log"};
        const Texts end = test::endWhenScriptDone(script);
        args.insert(args.end(), end.begin(), end.end());
        return test::runHarness(device, ORLAM, args, script, 240000);
    }
    Texts sent() const {
        Texts out;
        for (const std::string& line : test::lines(device.root().readFile(".serial.log")))
            if (line.rfind("> ", 0) == 0)
                out.push_back(line.substr(2));
        return out;
    }
    std::string stored() const { return device.root().readFile(kDevicesFile); }

    const test::TestDevice device{{.testVoice = true}};
};

// Paired from an empty list, with a name longer than its field; the same remote again is refused
// and the table stays. In the next run the list starts on it; unpaired, the module forgets it,
// then every pairing, and the list asks to pair again.
TEST_F(BluetoothPairing, PassivePairingTheSameRemoteAgainAndUnpairing) {
    const std::string pairNow =
        std::string("bt pair ") + kLaptop + " after " + std::to_string(kAfterFlushMs) + "\n";
    const std::string keys =
        kStarted + test::press(kBluetoothKey, kModuleUpMs) + pressSlot(KeySlot::kmYes, 1500) +
        test::press(kSpace, 0) + pairNow + "wait 28000\n" + test::press(kSpace, 4000) +
        pressSlot(KeySlot::kmAdd, 1500) + pressSlot(KeySlot::kmYes, 1500) + test::press(kSpace, 0) +
        pairNow + "wait 20000\n" + pressSlot(KeySlot::kmBack, 3000);
    test::HarnessRun r =
        orlam(std::string("bt device ") + kLaptop + " hid Bardzo długa nazwa laptopa\n", keys);
    ASSERT_EQ(r.program.status, 3) << r.program.err;
    EXPECT_TRUE(inOrder(
        r.spoken, {"m520.", "m523.", "m524.", "m515.", "m528.", "m529.", "m516. Bardzo długa n",
                   "Bardzo długa n", "m520.", "m523.", "m524.", "m515.", "m517.", "m518."}))
        << joined(r.transcript) << device.root().readFile(".serial.log");
    const std::string auth = std::string("AUTH ") + kLaptop + " 5862\\n";
    Texts all = sent();
    EXPECT_TRUE(inOrder(all, {"SET BT PAIR *\\n", auth, std::string("NAME ") + kLaptop + " \\n"}))
        << joined(all);
    EXPECT_EQ(std::count(all.begin(), all.end(), auth), 1) << "the second pairing asks none";
    EXPECT_FALSE(test::linesWith(device.root().readFile(".serial.log"),
                                 "pair " + std::string(kLaptop) + " pin 5862")
                     .empty());
    EXPECT_EQ(stored(), slotBytes(kLaptop, u"Bardzo długa n", 0) + emptySlots(8));

    r = orlam("", kStarted + test::press(kBluetoothKey, kModuleUpMs) +
                      pressSlot(KeySlot::kmDelete, 1500) + pressSlot(KeySlot::kmYes, 10000) +
                      pressSlot(KeySlot::kmBack, 3000));
    ASSERT_EQ(r.program.status, 3) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"Bardzo długa n", "m519.", "m520."})) << joined(r.spoken);
    all = sent();
    EXPECT_TRUE(
        inOrder(all, {std::string("SET BT PAIR ") + kLaptop + "\\n", "SET\\n", "SET BT PAIR *\\n"}))
        << joined(all);
    EXPECT_EQ(stored(), emptySlots(9)) << "unpaired and saved";
}

// A phone paired in the hands-free mode offers its phone book once the pairing knows the phone:
// with yes, its three entries are read over its HFP link into the address book, the links are
// closed and the pairing is kept. The question comes about 35 s of device time after the phone
// asks (the PIN and the name each wait out empty reads); the yes is pressed well after it.
TEST_F(BluetoothPairing, PairingAPhoneImportsItsPhoneBook) {
    const std::string phonebook = std::string("bt phonebook ") + kPhone +
                                  " 1 601234567 129 Jan Kowalski\n" + "bt phonebook " + kPhone +
                                  " 2 +48221234567 145 \xC5\x81ukasz Zi\xC4\x99" + "ba\n" +
                                  "bt phonebook " + kPhone + " 3 112 129 Alarmowy\n";
    std::string keys =
        kStarted + test::press(kBluetoothKey, kModuleUpMs) + pressSlot(KeySlot::kmYes, 1500);
    for (int i = 0; i < 3; ++i)
        keys += pressSlot(KeySlot::kmNext, 800);
    keys += test::press(kSpace, 0) + "bt pair " + kPhone + " after " +
            std::to_string(kAfterFlushMs) + "\nwait 50000\n" + pressSlot(KeySlot::kmYes, 0);
    const test::HarnessRun r =
        orlam(std::string("bt device ") + kPhone + " hfp Telefon\n" + phonebook, keys);
    ASSERT_EQ(r.program.status, 3) << r.program.err;
    EXPECT_TRUE(
        inOrder(r.spoken, {"m520.", "m523.", "m524.", "m527.", "m515.", "m557.", "m516. Telefon"}))
        << joined(r.transcript) << device.root().readFile(".serial.log");
    EXPECT_TRUE(inOrder(sent(), {std::string("NAME ") + kPhone + " \\n",
                                 std::string("CALL ") + kPhone + " 111F HFP\\n", "at+cpbr=?\\n",
                                 "at+cpbr=1,3\\n", "CLOSE 0\\n"}))
        << joined(sent());
    EXPECT_EQ(device.root().readFile(kBookFile),
              test::utf16File(u"Jan Kowalski%+48601234567\r\n\u0141ukasz Zi\u0119ba%+48221234567"
                              u"\r\nAlarmowy%+48112\r\n")
                  .substr(2));
    EXPECT_EQ(stored(), slotBytes(kPhone, u"Telefon", 3) + emptySlots(8));
}

// With the accessory the chooser offers 0, 1, 2, 5; the back key there ends the pairing. The
// active search then offers both remotes in range; the second is paired as an audio output.
TEST_F(BluetoothPairing, TheAccessoryChooserAndTheActiveSearch) {
    const std::string board = std::string("accessory 1\nbt device ") + kLaptop +
                              " hid Laptop Ani\nbt device " + kSpeaker + " a2dp Głośnik\n";
    std::string keys = kStarted + test::press(kBluetoothKey, kModuleUpMs) +
                       pressSlot(KeySlot::kmYes, 1500) + test::press(kSpace, 1500);
    for (int i = 0; i < 4; ++i)
        keys += pressSlot(KeySlot::kmNext, 800);
    for (int i = 0; i < 2; ++i)
        keys += pressSlot(KeySlot::kmPrevious, 800);
    keys += pressSlot(KeySlot::kmBack, 3000) + pressSlot(KeySlot::kmYes, 1500) +
            pressSlot(KeySlot::kmYes, 12000) + pressSlot(KeySlot::kmNext, 1500) +
            test::press(kSpace, 14000) + pressSlot(KeySlot::kmBack, 3000);
    const test::HarnessRun r = orlam(board, keys);
    ASSERT_EQ(r.program.status, 3) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m520.", "m611.", "m523.", "m524.", "m525.", "m526.", "m545.",
                                   "m545.", "m526.", "m525.", "m518.", "m520.", "m611.", "m610.",
                                   "Laptop Ani", "Głośnik", "m516. Głośnik"}))
        << joined(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m527."), 0);
    EXPECT_TRUE(inOrder(sent(), {"INQUIRY 5 NAME\\n", std::string("NAME ") + kSpeaker + " \\n"}));
    EXPECT_EQ(stored(), slotBytes(kSpeaker, u"Głośnik", 6) + emptySlots(8));
}

}  // namespace
