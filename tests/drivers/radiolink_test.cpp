// Halvic against the simulated module on COM1:, read back from the serial log.

#include <gtest/gtest.h>

#include <Gorsen>
#include <Halvic>

#include "platform/board/board.h"
#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/board/key_source.h"
#include "platform/board/serial_port.h"
#include "tests/drivers/driver_fixture.h"

namespace {

using namespace drivertest;
using Lines = std::vector<std::string>;

// The descriptor is kept as hex text because the scripts send it as text inside the HID SET line.
// It has 204 digits, two to a byte, so 102 bytes, and 102 is hex 66, the number in front of it in
// that line. A change of length here has to be matched there and in the size check below.
const char kDescriptor[] =
    "05010906A1010507850119E029E715002501750195088102950175088101950575010508850119012905910295"
    "017503910395067508150025650507190029658100C0050C0901A1018502050C1500250109E909EA19B529B87501"
    "95028102950175068103C0";

// The simulated board, its serial log and its clock scale outlive a single test, so SetUp starts
// them afresh and TearDown undoes what a test may leave behind, even one that stopped at a failed
// ASSERT.
class RadioLink : public ::testing::Test {
protected:
    void SetUp() override {
        // Device time runs 50 times faster than host time, so a script that waits 3000 device ms
        // costs about 60 ms of host time.
        platform::sim::setTimeScale(50);
        platform::sim::resetBoard();
        // The tests compare the whole list of sent lines, so one line left from an earlier test
        // would fail them.
        platform::sim::clearSerialLog();
        m_halvic = openLibrary("Halvic");
        m_create = symbol<decltype(&WT32i_create_comm_connection)>(m_halvic,
                                                                   "WT32i_create_comm_connection");
        m_close =
            symbol<decltype(&WT32i_close_comm_connection)>(m_halvic, "WT32i_close_comm_connection");
        m_a2dp = symbol<decltype(&WT32i_A2DP_HID_SET)>(m_halvic, "WT32i_A2DP_HID_SET");
        m_hfp = symbol<decltype(&WT32i_HFP_HID_SET)>(m_halvic, "WT32i_HFP_HID_SET");
        m_send = symbol<decltype(&WT32i_send_data)>(m_halvic, "WT32i_send_data");
        m_sendRaw = symbol<decltype(&WT32i_send_data_RAW)>(m_halvic, "WT32i_send_data_RAW");
        m_receive = symbol<decltype(&WT32i_receive_data)>(m_halvic, "WT32i_receive_data");
    }
    void TearDown() override {
        // This runs whether or not the test still holds the port: closing with nothing open just
        // returns 0. An open port left here would make the next direct open of COM1: fail.
        m_close();
        platform::sim::refuseSerialSettings(false);
        platform::sim::setTimeScale(1);
    }

    // Picks the log entries marked "> ", the bytes written to the module, and drops the
    // two-character mark. The log spells control bytes as escapes, so a sent newline is compared
    // as a backslash and an n, written "\\n" in the expected lists.
    static Lines sent() {
        Lines out;
        for (const std::string& line : platform::sim::serialLog()) {
            if (line.rfind("> ", 0) == 0)
                out.push_back(line.substr(2));
        }
        return out;
    }

    void* m_halvic;
    // The pointer types come from the header's declarations, so a changed signature there reaches
    // these calls without an edit here.
    decltype(&WT32i_create_comm_connection) m_create;
    decltype(&WT32i_close_comm_connection) m_close;
    decltype(&WT32i_A2DP_HID_SET) m_a2dp;
    decltype(&WT32i_HFP_HID_SET) m_hfp;
    decltype(&WT32i_send_data) m_send;
    decltype(&WT32i_send_data_RAW) m_sendRaw;
    decltype(&WT32i_receive_data) m_receive;
};

TEST_F(RadioLink, AudioSinkScriptSendsItsLinesInOrder) {
    ASSERT_EQ(m_create(), 1);
    double start = platform::deviceElapsedMs();
    EXPECT_EQ(m_a2dp(), 1);
    // Measured in device time, so the bounds hold for the script's waits and not for host time:
    // 3000 to 20000 ms is 60 to 400 ms on the host at this scale.
    double took = platform::deviceElapsedMs() - start;
    const std::string hid = std::string("HID SET 66 ") + kDescriptor + "\\n";
    EXPECT_EQ(sent(), (Lines{"SET RESET\\n", "SET BT PAIR *\\n", "SET BT NAME OLM-TOLU\\n",
                             "SET BT CLASS 24077C\\n", "SET BT AUTH * 5862\\n", "SET BT SSP 3 0\\n",
                             "SET PROFILE HID b 40 100 0 en 0409 TOLU-Keyboard \\n", hid,
                             "SET PROFILE A2DP SINK\\n", "SET PROFILE HFP OLM-TOLU\\n",
                             "SET PROFILE SPP OLM-TOLU\\n", "SET CONTROL VREGEN 1 0\\n",
                             "SET CONTROL ESCAPE - 02 1\\n", "SET CONTROL GAIN 8 8\\n",
                             "SET CONTROL PREAMP 1 1\\n", "RESET\\n"}));
    EXPECT_EQ(std::string(kDescriptor).size(), 204u);
    EXPECT_GE(took, 3000) << "the script's own waits";
    EXPECT_LT(took, 20000) << "at this time scale a loaded host adds whole seconds";
    // The module kept the settings, and lists them on "SET".
    ASSERT_EQ(m_send("SET\n"), 1);
    char reply[2000] = {};
    int got = m_receive(reply, sizeof reply);
    // The count must be positive before the cast below, since a negative one would turn into a
    // huge length.
    ASSERT_GT(got, 0);
    std::string text(reply, static_cast<std::size_t>(got));
    EXPECT_NE(text.find("SET BT NAME OLM-TOLU\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SET PROFILE A2DP SINK\r\n"), std::string::npos) << text;
}

// The order is part of the check, as the lists are compared whole: the CONFIG line must come
// before the HID profile, and RESET must be last.
TEST_F(RadioLink, GatewayScriptSendsItsLinesInOrder) {
    ASSERT_EQ(m_create(), 1);
    EXPECT_EQ(m_hfp(), 1);
    const std::string hid = std::string("HID SET 66 ") + kDescriptor + "\\n";
    EXPECT_EQ(sent(), (Lines{"SET RESET\\n", "SET BT PAIR *\\n", "SET BT NAME OLM-TOLU\\n",
                             "SET BT CLASS 200404\\n", "SET BT AUTH * 5862\\n", "SET BT SSP 3 0\\n",
                             "SET CONTROL CONFIG 800\\n",
                             "SET PROFILE HID b 40 100 0 en 0409 TOLU-Keyboard \\n", hid,
                             "SET PROFILE HFP-AG ON\\n", "SET CONTROL VREGEN 1 0\\n",
                             "SET CONTROL ESCAPE - 02 1\\n", "RESET\\n"}));
}

TEST_F(RadioLink, UnpoweredOrShortReplyFailsTheScript) {
    // The radio's power is switched through the board library, while Halvic only talks over the
    // port; both act on the same simulated board.
    void* board = openLibrary("Gorsen61");
    platform::sim::setModuleType("za61");
    symbol<decltype(&Open_GPIO)>(board, "Open_GPIO")();
    symbol<decltype(&BLUETOOTH_POWER_OFF)>(board, "BLUETOOTH_POWER_OFF")();
    ASSERT_EQ(m_create(), 1);
    EXPECT_EQ(m_a2dp(), 0);
    // The script stops at the first line that gets no proper answer, so nothing after SET RESET
    // may appear in the log.
    EXPECT_EQ(sent(), (Lines{"SET RESET\\n"}));
    symbol<decltype(&BLUETOOTH_POWER_ON)>(board, "BLUETOOTH_POWER_ON")();
    char banner[64];
    int got = m_receive(banner, sizeof banner);
    EXPECT_EQ(std::string(banner, static_cast<std::size_t>(got > 0 ? got : 0)), "WT32i READY\r\n")
        << "a module coming up says so";
    // Without this the SET RESET of the first attempt would still be in the list compared below.
    platform::sim::clearSerialLog();
    platform::sim::shortenNextResetReply();
    EXPECT_EQ(m_a2dp(), 0) << "a reply shorter than twelve bytes";
    EXPECT_EQ(sent(), (Lines{"SET RESET\\n"}));
    // The shortened reply applies to one reset only, so the same call now runs to its end on the
    // same open port.
    EXPECT_EQ(m_a2dp(), 1);
}

TEST_F(RadioLink, OnePortHandle) {
    ASSERT_EQ(m_create(), 1);
    EXPECT_EQ(m_create(), 1) << "a second create keeps the open port";
    // Opening the port directly shows that the library really holds it. The error code is read
    // straight afterwards, before another platform call could replace it.
    EXPECT_EQ(platform::SerialPort::open(u"COM1:"), nullptr);
    EXPECT_EQ(platform::lastError(), platform::kErrorAccessDenied);
    EXPECT_EQ(m_close(), 1);
    // Two creates are undone by one close, so creates are not counted.
    EXPECT_EQ(m_close(), 0);
    auto port = platform::SerialPort::open(u"COM1:");
    EXPECT_NE(port, nullptr) << "closed for good";
}

TEST_F(RadioLink, RefusedSettingsLeaveThePortClosed) {
    platform::sim::refuseSerialSettings(true);
    EXPECT_EQ(m_create(), 0);
    // The refusal is lifted before the direct open, so that a null there can only mean the failed
    // create kept the port.
    platform::sim::refuseSerialSettings(false);
    EXPECT_NE(platform::SerialPort::open(u"COM1:"), nullptr);
}

TEST_F(RadioLink, TransfersAndTheirEdges) {
    ASSERT_EQ(m_create(), 1);
    char buffer[64];
    EXPECT_EQ(m_send(""), 1) << "an empty text writes nothing";
    EXPECT_TRUE(sent().empty());
    // The length of 9 takes in the literal's own terminator: RESET is 5 bytes, then newline, x, 01
    // and 00. The raw send goes by the length given and does not stop at a zero byte.
    EXPECT_EQ(m_sendRaw("RESET\nx\x01", 9), 1);
    EXPECT_EQ(sent(), (Lines{"RESET\\nx\\x01\\x00"}));
    EXPECT_EQ(m_receive(buffer, 1), 0) << "no room beside the terminator the caller keeps";
    EXPECT_EQ(m_receive(buffer, 0), 0);
    // A size of 8 leaves 7 bytes, exactly "RESET\r\n". The two refused reads before it took
    // nothing from the queue, and the rest of the answer stays there for the next read.
    int got = m_receive(buffer, 8);
    EXPECT_EQ(got, 7) << "at most size - 1";
    EXPECT_EQ(std::string(buffer, 7), "RESET\r\n");
    got = m_receive(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "WT32i READY\r\n");
    double start = platform::deviceElapsedMs();
    EXPECT_EQ(m_receive(buffer, 10), 0) << "nothing more: the read times out";
    EXPECT_GE(platform::deviceElapsedMs() - start, 9);
    Lines log = platform::sim::serialLog();
    // The last entry is still the data of the earlier read, so a read that times out adds nothing
    // to the log.
    EXPECT_EQ(log.back(), "< WT32i READY\\r\\n");
}

// The module as a scriptable peer over the port: key-script lines, its timed CONNECT, data mode
// ended by the command-back line, and its notes in the serial log.
TEST_F(RadioLink, ScriptedPeerThroughThePort) {
    std::string error;
    // The address is cut short on purpose; the error names the script line, counted from 1.
    EXPECT_FALSE(platform::sim::setKeyScript("bt link 00:07:80 hid\n", error));
    EXPECT_NE(error.find("keys:1: bt needs"), std::string::npos) << error;
    // The doubled backslashes hand the escapes to the script as text, and the script turns them
    // into bytes. Only the final newline ends the script line.
    ASSERT_TRUE(platform::sim::setKeyScript(
        "bt device 00:07:80:aa:bb:01 hid,spp Laptop Ani\nbt send LIST 0\\x01\\r\\n\n", error))
        << error;
    ASSERT_EQ(m_create(), 1);
    char buffer[200] = {};
    int got = m_receive(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max(got, 0))), "")
        << "sent before the port opened: nobody heard it";
    m_send("RESET\n");  // no links left from earlier tests
    // Takes the answer to RESET out of the queue, so that the text gathered after CALL holds
    // nothing else.
    got = m_receive(buffer, sizeof buffer);
    m_send("CALL 00:07:80:aa:bb:01 1 RFCOMM\n");
    // The CONNECT comes 50 ms after the CALL line: in the same read or the next, as the host runs.
    std::string said;
    // If the first read returns only "CALL 0\r\n", the second adds the CONNECT line; if both came
    // at once, the loop ends after one read.
    for (int read = 0; read < 2 && said.find("CONNECT") == std::string::npos; ++read) {
        got = m_receive(buffer, 100);
        said.append(buffer, static_cast<std::size_t>(std::max(got, 0)));
    }
    EXPECT_EQ(said, "CALL 0\r\nCONNECT 0 RFCOMM 1\r\n");
    m_send("SELECT 0\n");
    m_send("AT\n");
    EXPECT_EQ(m_receive(buffer, 20), 0) << "data mode: the line goes to the link";
    platform::gpioSet(69, true);  // the command-back line of this board
    platform::gpioSet(69, false);
    m_send("AT\n");
    got = m_receive(buffer, 20);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "OK\r\n");
    // The lines run in order, so the text is sent before the module falls silent and can still be
    // read.
    ASSERT_TRUE(platform::sim::setKeyScript("bt send LIST 9\\xFF\\r\\n\nbt silent on\n", error));
    got = m_receive(buffer, 20);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), "LIST 9\xFF\r\n");
    m_send("AT\n");
    EXPECT_EQ(m_receive(buffer, 20), 0) << "silent";
    platform::sim::bluetoothSilent(false);
    platform::sim::clearKeyScript();
    std::vector<std::string> notes;
    for (const std::string& line : platform::sim::serialLog()) {
        // An entry has the form "= ", one field, a space and the note. The search starts at index
        // 2 to skip the space after the sign, and the field is dropped.
        if (line.rfind("= ", 0) == 0)
            notes.push_back(line.substr(line.find(' ', 2) + 1));
    }
    // Of the three AT lines only the first is noted as link data: the second was answered in
    // command mode and the third met a silent module.
    EXPECT_EQ(notes,
              (Lines{"link 0 RFCOMM 00:07:80:aa:bb:01 up", "spp 0 \"AT\\n\"", "command mode"}));
}

// Raw reports on an HID link reach the remote as frames: the module notes each report and what
// the host's Polish layout types.
TEST_F(RadioLink, RawReportsOnAnHidLinkAreNoted) {
    ASSERT_EQ(m_create(), 1);
    m_send("RESET\n");  // no links left from earlier tests
    char buffer[200] = {};
    m_receive(buffer, sizeof buffer);
    platform::sim::bluetoothLink("00:07:80:aa:bb:01", "hid", true);
    m_send("SELECT 0\n");
    // Cleared after the link is up and selected, so the notes below come from the four raw sends
    // alone.
    platform::sim::clearSerialLog();
    // The second byte counts what follows it: 0A for the ten bytes after it here, 03 for the three
    // in volumeUp. The byte after A1 picks the kind of note, 01 giving "hid" and 02 "consumer".
    const unsigned char pressed[] = {0x9F, 0x0A, 0xA1, 0x01, 0x40, 0, 0x1D, 0, 0, 0, 0, 0};
    const unsigned char released[] = {0x9F, 0x0A, 0xA1, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char volumeUp[] = {0x9F, 0x03, 0xA1, 0x02, 0x01};
    EXPECT_EQ(m_sendRaw(pressed, sizeof pressed), 1);
    EXPECT_EQ(m_sendRaw(released, sizeof released), 1);
    EXPECT_EQ(m_sendRaw(volumeUp, sizeof volumeUp), 1);
    // The send still succeeds, because the library passes raw bytes on without checking them; it
    // is the module that notes the bad frame.
    EXPECT_EQ(m_sendRaw("ab", 2), 1);
    Lines notes;
    for (const std::string& line : platform::sim::serialLog()) {
        if (line.rfind("= ", 0) == 0)
            notes.push_back(line.substr(line.find(' ', 2) + 1));
    }
    // The press gives two notes, the report and the typed letter, here the UTF-8 bytes C5 BC. The
    // release gives only its report, as it types nothing.
    EXPECT_EQ(notes, (Lines{"hid 0 40 1D 00", "typed \xC5\xBC", "hid 0 00 00 00", "consumer 0 01",
                            "bad frame"}));
}

}  // namespace
