// The Bluetooth command layer over a fake radio link: command mode, reading replies, the link
// ids from "LIST", closing links and the volume, on a clock that moves by itself.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/core/shell_state.h"
#include "tests/shell/connect/bluetooth_fakes.h"

namespace {

using Texts = std::vector<std::string>;

// Drives the command layer's functions directly and checks three things: the texts that reached
// the fake radio, the values returned, and the link ids left in the shared device table and
// session. A test either queues chunks, when the number of reads matters, or sets an answer
// function, when a whole exchange of AT, LIST and CLOSE is needed. The ids are single characters
// kept per device and profile, and a LIST reply rewrites them. The fake radio resets the shared
// state for each test, so the tests don't depend on their order.
const char kFirst[] = "00:07:80:aa:bb:01";
const char kThird[] = "00:07:80:aa:bb:03";

// Builds one link's line as the layer reads it: the id is the second word, the profile the fourth
// and the address the eleventh. The text before the CR is 85 characters plus the profile's length,
// which the long line test below relies on.
std::string listLine(char id, const char* profile, const char* address) {
    return std::string("LIST ") + id + " CONNECTED " + profile + " 672 0 0 3 8d 8d " + address +
           " 11 OUTGOING ACTIVE MASTER PLAIN 0\r\n";
}

void pair(int slot, const char* address) {
    shell::BluetoothDevice& d = shell::bluetoothState().devices[static_cast<std::size_t>(slot)];
    // The last byte is never written, so the terminator there comes from the zeroed table that
    // each test starts with.
    std::strncpy(d.address, address, sizeof d.address - 1);
}

shell::BluetoothDevice& slot(int index) {
    return shell::bluetoothState().devices[static_cast<std::size_t>(index)];
}

int16_t backKey() {
    return static_cast<int16_t>(shell::shellState().keyMap.slot(shell::KeySlot::kmBack));
}

// The clock is declared before the radio, so it already moves when the radio is bound and still
// moves while it is unbound.
class BluetoothLayer : public ::testing::Test {
protected:
    test::ClockDriver clock;
    test::FakeRadio radio;
};

TEST_F(BluetoothLayer, CommandModeTakesFiveProbesAtMost) {
    EXPECT_EQ(shell::enterCommandMode(), 0) << "a module that never answers";
    EXPECT_EQ(radio.commandBacks, 5);
    EXPECT_EQ(radio.sent, Texts(5, "AT\n"));
    radio.sent.clear();
    // One chunk serves one probe: the first finds nothing, the second a reply that is no OK, and
    // the third an OK behind a line break. That makes three sends.
    radio.chunks = {"", "SYNTAX ERROR\r\n", "\r\nOK\r\n"};
    EXPECT_EQ(shell::enterCommandMode(), 1);
    EXPECT_EQ(radio.sent.size(), 3u);
}

TEST_F(BluetoothLayer, ReadModuleReplyPollsTenTimesAndStopsForTheBackKey) {
    char buffer[64];
    // Empty polls before the first bytes are waited out, while an empty poll after them ends the
    // reply. The two chunks join to 8 + 16 = 24 characters.
    radio.chunks = {"", "", "LIST 1\r\n", "LIST 0 CONNECTED", ""};
    EXPECT_EQ(shell::readModuleReply(buffer, sizeof buffer, 0), 24);
    EXPECT_STREQ(buffer, "LIST 1\r\nLIST 0 CONNECTED");

    // Nine empty polls put the OK on the tenth, where it no longer counts: the result is 0 and the
    // buffer holds an empty string.
    radio.chunks = std::deque<std::string>(9, "");
    radio.chunks.push_back("OK\r\n");
    EXPECT_EQ(shell::readModuleReply(buffer, sizeof buffer, 0), 0) << "first seen on poll ten";
    EXPECT_STREQ(buffer, "");

    // The back key while waiting for the first bytes, and while a reply still flows.
    radio.chunks = {"", "", "late"};
    radio.onRead = [](int read) {
        if (read == 2)
            shell::shellState().backgroundThreads.keyPollSlot = backKey();
    };
    // The hook acts on read number 2 only, so the counter has to start again before each call that
    // should meet the key.
    radio.reads = 0;
    EXPECT_EQ(shell::readModuleReply(buffer, sizeof buffer, 0), 0);
    // Read 1 brings "abc" and the key arrives with read 2. A back key inside a reply that has
    // begun gives -1, unlike the 0 for a back key before any bytes.
    radio.chunks = {"abc", "def", "ghi"};
    radio.reads = 0;
    EXPECT_EQ(shell::readModuleReply(buffer, sizeof buffer, 0), -1);
    // Another key stops the reading too, with what came.
    radio.chunks = {"abc", "def", "ghi"};
    radio.reads = 0;
    radio.onRead = [](int read) {
        if (read == 2)
            shell::shellState().backgroundThreads.keyPollSlot = 0x1234;
    };
    // The hook sets the key before read 2 takes its chunk, so "def" is still appended: 3 + 3 = 6.
    // "ghi" does not reach the buffer.
    EXPECT_EQ(shell::readModuleReply(buffer, sizeof buffer, 0), 6);
    EXPECT_STREQ(buffer, "abcdef");
}

TEST_F(BluetoothLayer, ReadModuleReplyNeverWritesPastItsBuffer) {
    char buffer[160];
    // The layer is told 100 bytes of the 160, so the filler behind them shows any write past the
    // stated size.
    std::memset(buffer, 'Z', sizeof buffer);
    radio.chunks = {std::string(3999, 'a'), std::string(3999, 'b'), std::string(50, 'c')};
    EXPECT_EQ(shell::readModuleReply(buffer, 100, 0), 99);
    EXPECT_EQ(std::string(buffer, 99), std::string(99, 'a'));
    EXPECT_EQ(buffer[99], '\0');
    EXPECT_EQ(std::string(buffer + 100, 60), std::string(60, 'Z'));
    std::memset(buffer, 'Z', sizeof buffer);
    // The first read leaves room for 89 more characters before the terminator, so 10 + 89 = 99 are
    // kept.
    radio.chunks = {"0123456789", std::string(3999, 'b')};
    EXPECT_EQ(shell::readModuleReply(buffer, 100, 0), 99) << "an appended read is cut too";
    EXPECT_EQ(buffer[99], '\0');
    EXPECT_EQ(buffer[100], 'Z');
}

TEST_F(BluetoothLayer, ListReportsFillTheLinkIds) {
    pair(0, kFirst);
    pair(2, "");  // no address: matches nothing
    // This stale id sits on a slot without an address. Applying a report has to clear it, though
    // no line can match the slot.
    slot(2).hidLinks[0] = '7';
    std::strcpy(slot(2).address, "");
    pair(4, kThird);
    // Slot 0 has two places for HID ids: '0' takes the first, '1' the second, and '2' then
    // replaces '1'. The id 'X' is no digit and is not stored.
    const std::string report = "LIST 5\r\n" + listLine('0', "HID", kFirst) +
                               listLine('1', "HID", kFirst) + listLine('2', "HID", kFirst) +
                               listLine('3', "A2DP", kThird) + listLine('X', "HFP", kFirst);
    EXPECT_EQ(shell::applyLinkReport(report, 0), 1);
    EXPECT_EQ(std::string(slot(0).hidLinks, 2), "02") << "a third HID line overwrites the second";
    EXPECT_EQ(slot(0).hfpLinks[0], 0) << "no id a command could carry";
    EXPECT_EQ(slot(4).a2dpLinks[0], '3');
    EXPECT_EQ(slot(2).hidLinks[0], 0) << "cleared, never matched";
    // The second argument picks the slot whose links decide the result. Slot 2 has none, and 9
    // lies past the last of the nine slots, so both give 0.
    EXPECT_EQ(shell::applyLinkReport(report, 2), 0);
    EXPECT_EQ(shell::applyLinkReport(report, 9), 0);
    // Three ids are held at this point, '0' and '2' in slot 0 and '3' in slot 4.
    EXPECT_EQ(shell::freeLinkCount(), 7);

    // A line of 100 characters, or one without its CR, ends the walk with what came before.
    std::string longLine = listLine('4', "RFCOMM", kThird);
    // Spaces go in before the CR LF until the text ahead of it is exactly 100 characters. The line
    // built above has 91 there, so 9 are added, and the two line end characters make 102.
    longLine.insert(longLine.size() - 2, std::string(100 - (longLine.size() - 2), ' '));
    ASSERT_EQ(longLine.size(), 102u);
    // The HFP line before the long one is applied. The HID line after it is not reached, so slot 4
    // has no link and the result is 0.
    EXPECT_EQ(shell::applyLinkReport(
                  listLine('1', "HFP", kFirst) + longLine + listLine('5', "HID", kThird), 4),
              0);
    EXPECT_EQ(slot(0).hfpLinks[0], '1');
    EXPECT_EQ(shell::deviceHasLink(4), 0);
    std::string unended = listLine('6', "HID", kThird);
    unended.resize(unended.size() - 2);
    EXPECT_EQ(shell::applyLinkReport(unended, 4), 0);
    // The ids were cleared before the unfinished line ended the walk, so slot 0 has also lost the
    // HFP link from the report before.
    EXPECT_EQ(shell::deviceHasLink(0), 0);

    slot(0).hidLinks[0] = '8';
    EXPECT_EQ(shell::applyLinkReport("SYNTAX ERROR\r\n", 0), -1);
    EXPECT_EQ(slot(0).hidLinks[0], '8') << "a reply without LIST leaves the ids";
}

TEST_F(BluetoothLayer, ParseBluetoothListAsksTheModuleAndSendsTheVolume) {
    pair(0, kFirst);
    radio.answer = test::moduleAnswering("LIST 2\r\n" + listLine('0', "HID", kFirst) +
                                         listLine('1', "HID", kFirst));
    EXPECT_EQ(shell::parseBluetoothList(0), 1);
    EXPECT_EQ(std::string(slot(0).hidLinks, 2), "01");
    // The volume follows the list without being asked for; 15 is the value from the default
    // parameters. The filter leaves out the AT probes.
    EXPECT_EQ(radio.sentStarting({"LIST", "VOLUME"}), (Texts{"LIST\n", "VOLUME 15\n"}));

    shell::shellState().globalKeys.bluetooth.moduleOn = 0;
    radio.sent.clear();
    EXPECT_EQ(shell::parseBluetoothList(0), 0);
    EXPECT_TRUE(radio.sent.empty()) << "the module is off";
}

TEST_F(BluetoothLayer, CloseAllWalksEveryIdInItsOrder) {
    for (int s : {0, 2}) {
        pair(s, s == 0 ? kFirst : kThird);
        // Slot 0 gets 'a' for HFP and '0' to '4' for the rest, slot 2 gets 'c' and '5' to '9'. No
        // id repeats, so each CLOSE below names one link.
        const char base = s == 0 ? '0' : '5';  // ids only need to be told apart
        shell::BluetoothDevice& d = slot(s);
        d.hfpLinks[0] = 'a' + static_cast<char>(s);
        d.hidLinks[0] = base;
        d.hidLinks[1] = static_cast<char>(base + 1);
        d.a2dpLinks[0] = static_cast<char>(base + 2);
        d.a2dpLinks[1] = static_cast<char>(base + 3);
        d.rfcommLinks[0] = static_cast<char>(base + 4);
    }
    shell::BluetoothSession& session = shell::shellState().globalKeys.bluetooth;
    session.selectedDevice = 2;
    session.hidLink = '5';
    radio.answer = test::moduleAnswering("LIST 0\r\n");
    EXPECT_EQ(shell::closeBluetoothLinks(), 1);
    const std::string k0 = std::string("KILL ") + kFirst + "\n";
    const std::string k2 = std::string("KILL ") + kThird + "\n";
    // Within a slot the first HFP, HID, A2DP and RFCOMM ids go first, then the second HID and A2DP
    // ids. Each CLOSE is followed by a KILL of that device, and slot 0 is finished before slot 2
    // begins.
    EXPECT_EQ(radio.sentStarting({"CLOSE", "KILL"}),
              (Texts{"CLOSE a\n", k0, "CLOSE 0\n", k0, "CLOSE 2\n", k0, "CLOSE 4\n", k0,
                     "CLOSE 1\n", k0, "CLOSE 3\n", k0, "CLOSE c\n", k2, "CLOSE 5\n", k2,
                     "CLOSE 7\n", k2, "CLOSE 9\n", k2, "CLOSE 6\n", k2, "CLOSE 8\n", k2}));
    EXPECT_EQ(radio.sent.back(), "VOLUME 15\n") << "the final LIST refreshed the ids";
    EXPECT_EQ(shell::anyLinkOpen(), 0);
    EXPECT_EQ(session.selectedDevice, shell::kNoBluetoothDevice);
    EXPECT_EQ(session.hidLink, 0);
    // The audio power call comes once, although four A2DP ids were closed.
    EXPECT_EQ(radio.audioPowerOns, 1);

    // A module that never answers: nothing closed, failure.
    slot(0).hidLinks[0] = '0';
    radio.answer = nullptr;
    radio.sent.clear();
    EXPECT_EQ(shell::closeBluetoothLinks(), 0);
    EXPECT_TRUE(radio.sentStarting({"CLOSE"}).empty());
    session.moduleOn = 0;
    EXPECT_EQ(shell::closeBluetoothLinks(), 1) << "the module off: no link can be up";
}

TEST_F(BluetoothLayer, ClosingADevicesActiveHidLinkHandsItOn) {
    pair(0, kFirst);
    pair(3, kThird);
    // A value other than the zero the shared state starts with shows that the host kind is taken
    // from the device that inherits the link.
    slot(3).hostKind = 2;
    // The first LIST still shows both devices' links, the later ones only the third's.
    int lists = 0;
    radio.answer = [&](const std::string& text) -> std::string {
        if (text == "AT\n")
            return "OK\r\n";
        if (text != "LIST\n")
            return {};
        const std::string third = listLine('2', "HID", kThird);
        return ++lists == 1 ? "LIST 3\r\n" + listLine('0', "HID", kFirst) +
                                  listLine('1', "A2DP", kFirst) + third
                            : "LIST 1\r\n" + third;
    };
    shell::BluetoothSession& session = shell::shellState().globalKeys.bluetooth;
    session.hidLink = '0';
    session.selectedDevice = 0;
    EXPECT_EQ(shell::closeDeviceLinks(0), 1);
    // Link '0' was the active one and belonged to slot 0. Slot 3 still has HID link '2', so the
    // session moves to that id and that slot.
    EXPECT_EQ(session.hidLink, '2');
    EXPECT_EQ(session.selectedDevice, 3);
    EXPECT_EQ(shell::bluetoothState().hostKind, 2);
    EXPECT_EQ(radio.sentStarting({"CLOSE"}), (Texts{"CLOSE 0\n", "CLOSE 1\n"}));
    EXPECT_EQ(radio.audioPowerOns, 1) << "closing the first A2DP link";
    EXPECT_EQ(shell::deviceHasLink(3), 1);

    // Links that stay: five passes, then failure.
    radio.sent.clear();
    EXPECT_EQ(shell::closeDeviceLinks(3), 0);
    EXPECT_EQ(radio.sentStarting({"CLOSE"}), Texts(5, "CLOSE 2\n"));
    // The active link is given up even though the close failed, and no other device has a HID link
    // to take over.
    EXPECT_EQ(session.hidLink, 0);
    EXPECT_EQ(session.selectedDevice, shell::kNoBluetoothDevice);
}

TEST_F(BluetoothLayer, ProfileClosesEndWithTheirOwnClears) {
    pair(1, kFirst);
    radio.answer = test::moduleAnswering("LIST 0\r\n");
    shell::BluetoothConnectState& state = shell::bluetoothState();
    shell::BluetoothSession& session = shell::shellState().globalKeys.bluetooth;
    slot(1).hidLinks[0] = '3';
    slot(1).hidLinks[1] = '4';
    // The active link is the second of the slot's two HID ids, so a comparison with the first
    // alone would miss it.
    session.hidLink = '4';
    session.selectedDevice = 1;
    EXPECT_EQ(shell::closeHidLinks(1), 1);
    EXPECT_EQ(session.selectedDevice, shell::kNoBluetoothDevice);
    // Both ids are closed before a single KILL, whereas closing everything sends a KILL after each
    // CLOSE.
    EXPECT_EQ(radio.sentStarting({"CLOSE", "KILL", "SET"}),
              (Texts{"CLOSE 3\n", "CLOSE 4\n", std::string("KILL ") + kFirst + "\n",
                     "SET PROFILE SPP OLM-TOLU\n"}));
    radio.sent.clear();
    slot(1).a2dpLinks[0] = '5';
    state.a2dpStreaming = 1;
    EXPECT_EQ(shell::closeA2dpSourceLinks(1), 1);
    EXPECT_EQ(state.a2dpStreaming, 0);
    // The preamp and gain are set to zero and full respectively before the link goes down, so
    // these commands must stay ahead of the CLOSE.
    EXPECT_EQ(radio.sentStarting({"CLOSE", "SET"}),
              (Texts{"SET CONTROL PREAMP 0 0\n", "SET CONTROL GAIN F F\n", "CLOSE 5\n"}));
    slot(1).hfpLinks[0] = '6';
    session.hfpLink = '6';
    EXPECT_EQ(shell::closeHfpLinks(1), 1);
    EXPECT_EQ(session.hfpLink, 0);
    slot(1).rfcommLinks[0] = '7';
    state.rfcommLink = '7';
    EXPECT_EQ(shell::closeSppLinks(1), 1);
    EXPECT_EQ(state.rfcommLink, 0);
    // The module keeps reporting a link: the close fails and the flag stays.
    radio.answer = test::moduleAnswering("LIST 1\r\n" + listLine('2', "A2DP", kFirst));
    state.a2dpStreaming = 1;
    EXPECT_EQ(shell::closeA2dpLinks(1), 0);
    EXPECT_EQ(state.a2dpStreaming, 1);
}

TEST_F(BluetoothLayer, VolumeThenTheActiveHidLink) {
    radio.answer = test::moduleAnswering("LIST 0\r\n");
    shell::shellState().parameters.bluetoothVolume = 5;
    shell::sendBluetoothVolume();
    EXPECT_EQ(radio.sentStarting({"VOLUME", "SELECT"}), Texts{"VOLUME 5\n"});
    radio.sent.clear();
    // SELECT is sent only while the session has an active HID link, and it comes after the volume.
    shell::shellState().globalKeys.bluetooth.hidLink = '3';
    shell::sendBluetoothVolume();
    EXPECT_EQ(radio.sentStarting({"VOLUME", "SELECT"}), (Texts{"VOLUME 5\n", "SELECT 3\n"}));
}

TEST_F(BluetoothLayer, AnUnavailableModuleFailsAtOnce) {
    pair(0, kFirst);
    slot(0).hidLinks[0] = '0';
    shell::shellState().parameters.bluetoothUnavailable = 1;
    // The module would answer here, so the failures below come from the parameter and not from
    // silence.
    radio.answer = test::moduleAnswering("LIST 0\r\n");
    char buffer[16];
    EXPECT_EQ(shell::enterCommandMode(), 0);
    EXPECT_EQ(shell::readModuleReply(buffer, sizeof buffer, 0), 0);
    EXPECT_EQ(shell::parseBluetoothList(0), 0);
    // An unavailable module makes this fail, while a module that is switched off makes it succeed.
    EXPECT_EQ(shell::closeBluetoothLinks(), 0);
    EXPECT_EQ(shell::closeDeviceLinks(0), 0);
    EXPECT_EQ(shell::closeHidLinks(0), 0);
    EXPECT_EQ(shell::anyLinkOpen(), 0);
    shell::sendBluetoothVolume();
    shell::killDevice(0);
    shell::flushBluetoothInput();
    EXPECT_TRUE(radio.sent.empty());
    EXPECT_EQ(radio.reads, 0);
}

TEST_F(BluetoothLayer, FlushReadsUntilNothingComes) {
    // The flush takes the first three chunks and stops at the empty one, so "left" stays queued
    // for a later read.
    radio.chunks = {"NO CARRIER 0 ERROR 0\r\n", "RING 1\r\n", "", "left"};
    shell::flushBluetoothInput();
    EXPECT_EQ(radio.chunks, std::deque<std::string>{"left"});
    EXPECT_EQ(shell::bluetoothState().reply[0], '\0');
}

}  // namespace
