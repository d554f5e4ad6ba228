// The simulated Bluetooth module as a peer: its command answers, links, data mode and what
// survives a power cycle, on a clock the test moves.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/board/bluetooth_module_internal.h"

namespace {

using platform::internal::BluetoothModule;

// Written in lower case because answers and notes print the address that way, even after a CALL
// that spells it in upper case.
const char kLaptop[] = "00:07:80:aa:bb:01";

// Drives one module by hand: command bytes go in through say(), time through later(), and both
// return the text the module sends back. Each test gets a new module and a clock at 1000, so link
// ids start again at 0 and no test has to sleep.
class Peer : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test goes on without its
    // remote.
    void SetUp() override {
        ASSERT_TRUE(m_module.addDevice(kLaptop, {"hid", "a2dp"}, "Laptop Ani"));
    }
    // The supply is on and the clock stands still, so this returns only the immediate answer;
    // anything delayed has to be fetched with later().
    std::string say(const std::string& bytes) { return m_module.receive(bytes, true, m_now); }
    // Moves the clock before asking, so an event due exactly at the new time is included: a CALL
    // at 1000 gives nothing at 1049 and its CONNECT at 1050.
    std::string later(double ms) {
        m_now += ms;
        return m_module.due(m_now);
    }
    // Splits an answer into lines without their CR LF. An unfinished tail is not returned, but it
    // fails the check below.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t from = 0;
        for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
            out.push_back(text.substr(from, end - from));
        // The start has moved past each CR LF found, so it equals the size only when nothing
        // follows the last one. Empty text passes and gives an empty list.
        EXPECT_EQ(from, text.size()) << "every line ends in CR LF: " << text;
        return out;
    }

    BluetoothModule m_module;
    double m_now = 1000;
};

TEST_F(Peer, CallListCloseAndKill) {
    EXPECT_EQ(say("AT\n"), "OK\r\n");
    EXPECT_EQ(say("CALL 00:07:80:aa:bb:01 11 HID\n"), "CALL 0\r\n");
    EXPECT_EQ(later(49), "") << "the remote answers after 50 ms";
    EXPECT_EQ(later(1), "CONNECT 0 HID 11\r\n");
    // One HID call brings up two links, so the answer is the count line and two link lines.
    const std::vector<std::string> list = lines(say("LIST\n"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "LIST 2");
    for (std::size_t i = 1; i < list.size(); ++i) {
        EXPECT_EQ(list[i].rfind("LIST " + std::to_string(i - 1) + " CONNECTED HID ", 0), 0u)
            << list[i];
        EXPECT_NE(list[i].find(kLaptop), std::string::npos);
        EXPECT_LT(list[i].size(), 100u);
        // "LIST " takes indexes 0 to 4, and an id is a single digit because there are at most ten
        // links.
        EXPECT_EQ(list[i][5], static_cast<char>('0' + i - 1)) << "the id at index 5";
    }
    EXPECT_EQ(say("CLOSE 1\n"), "NO CARRIER 1 ERROR 0\r\n");
    EXPECT_EQ(lines(say("LIST\n")).size(), 2u);
    EXPECT_EQ(say("CLOSE 1\n"), "") << "no such link";
    // A lone CR ends a command as well as LF does. Link 0 is still held and 1 was just freed, so
    // the call gets 1, and its second link takes 2.
    EXPECT_EQ(say("CALL 00:07:80:AA:BB:01 19 A2DP\r"), "CALL 1\r\n") << "the lowest free id";
    EXPECT_EQ(later(50), "CONNECT 1 A2DP 19\r\n");
    // HID link 0 is left, and A2DP added links 1 and 2.
    EXPECT_EQ(lines(say("LIST\n"))[0], "LIST 3");
    // KILL goes by address, not by profile: the HID link and both A2DP links close, in id order.
    EXPECT_EQ(say("KILL 00:07:80:aa:bb:01\n"),
              "NO CARRIER 0 ERROR 0\r\nNO CARRIER 1 ERROR 0\r\nNO CARRIER 2 ERROR 0\r\n");
    EXPECT_EQ(say("LIST\n"), "LIST 0\r\n");
    const std::vector<std::string> notes = m_module.takeNotes();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front(), "link 0 HID 00:07:80:aa:bb:01 up");
    EXPECT_EQ(notes.back(), "link 2 A2DP 00:07:80:aa:bb:01 down");
}

TEST_F(Peer, RefusedCallsAndBadLines) {
    // A profile the device lacks, a device out of range: the id is named, no link is made.
    for (const char* call :
         {"CALL 00:07:80:aa:bb:01 1 RFCOMM\n", "CALL 00:07:80:aa:bb:02 11 HID\n"}) {
        // The refusal comes in two steps: the id at once, the failure 50 ms later. The id is then
        // free again, which is why the second call gets 0 too.
        EXPECT_EQ(say(call), "CALL 0\r\n");
        EXPECT_EQ(later(50), "NO CARRIER 0 ERROR 406\r\n");
        EXPECT_EQ(say("LIST\n"), "LIST 0\r\n");
    }
    // FAX is no known profile and fails as syntax, whereas RFCOMM above is known but lacking on
    // the device and gets error 406. CLOSE 12 is refused too, while CLOSE with a valid but unused
    // id is silent.
    for (const char* bad : {"CALL 00:07:80:aa:bb:01 11 FAX\n", "CALL\n", "CLOSE 12\n", "SELECT\n",
                            "HELLO\n", "VOLUME loud\n"})
        EXPECT_EQ(say(bad), "SYNTAX ERROR\r\n") << bad;
    EXPECT_EQ(say("VOLUME 5\n"), "");
    EXPECT_EQ(m_module.volume(), 5);
    // Ten ids at most: five HID calls fill them, the sixth is refused at once.
    for (int i = 0; i < 5; ++i) {
        // Each round adds two links, 0 and 1, then 2 and 3, up to 8 and 9. The wait lets a call
        // finish before the next one takes its ids.
        say("CALL 00:07:80:aa:bb:01 11 HID\n");
        later(50);
    }
    EXPECT_EQ(lines(say("LIST\n"))[0], "LIST 10");
    // With no id free there is no CALL line and no 50 ms wait; the refusal names id 9.
    EXPECT_EQ(say("CALL 00:07:80:aa:bb:01 11 HID\n"), "NO CARRIER 9 ERROR 406\r\n");
}

TEST_F(Peer, DataModeUntilTheCommandBackLine) {
    // The third argument makes the link an incoming one, which LIST shows; the fourth says that
    // the supply is on.
    ASSERT_EQ(m_module.addLink(kLaptop, "hid", true, true), "CONNECT 0 HID 11\r\n");
    EXPECT_NE(say("LIST\n").find(" INCOMING "), std::string::npos);
    EXPECT_EQ(say("SELECT 5\n"), "") << "no such link: still command mode";
    EXPECT_FALSE(m_module.dataMode());
    // The mode changes in the middle of a write: what follows the line end of SELECT is already
    // data for the link.
    EXPECT_EQ(say("SELECT 0\nab"), "");
    EXPECT_TRUE(m_module.dataMode());
    EXPECT_EQ(say("AT\n"), "") << "data for the link, not a command";
    // Empties the notes, so that the check below sees only the change of mode.
    m_module.takeNotes();
    // Goes back to command mode with the link still up: SELECT 0 works again below without a new
    // call.
    m_module.commandBack(true);
    EXPECT_EQ(say("AT\n"), "OK\r\n");
    EXPECT_EQ(m_module.takeNotes(), std::vector<std::string>{"command mode"});
    say("SELECT 0\n");
    say("xyz");
    EXPECT_EQ(m_module.takeNotes(), std::vector<std::string>{"bad frame"})
        << "an HID link takes only report frames";
}

// Builds one frame: the byte 0x9F, the payload length in one byte, then the payload. The length
// leaves out these two bytes, so the payload A1 02 01 becomes 9F 03 A1 02 01.
std::string frame(std::initializer_list<int> payload) {
    std::string out{static_cast<char>(0x9F), static_cast<char>(payload.size())};
    for (const int b : payload)
        out += static_cast<char>(b);
    return out;
}

// A keyboard report: the 0xA1 header, report 1, the modifiers, a reserved zero and six key slots,
// of which the tests use two. That is 10 bytes of payload and 12 with the frame's own two.
std::string keyReport(int modifiers, int key1, int key2) {
    return frame({0xA1, 0x01, modifiers, 0, key1, key2, 0, 0, 0, 0});
}

TEST_F(Peer, HidFramesAreNotedAndTypedOnThePolishHost) {
    ASSERT_EQ(m_module.addLink(kLaptop, "hid", false, true), "CONNECT 0 HID 11\r\n");
    say("SELECT 0\n");
    m_module.takeNotes();
    // 'a', 'A', 'ą', each pressed, keys released, all released; Insert with 'x' in one write.
    for (const int modifiers : {0x00, 0x02, 0x40}) {
        say(keyReport(modifiers, 0x04, 0));
        // The key goes up while the modifier is still held: the report is noted, but nothing is
        // typed.
        say(keyReport(modifiers, 0, 0));
        say(keyReport(0, 0, 0));
    }
    // Both frames of the write are read in turn. Insert types nothing, so the first one gives just
    // "typed x".
    say(keyReport(0, 0x49, 0x1B) + keyReport(0, 0, 0));
    say(keyReport(0, 0x28, 0));     // Enter
    say(keyReport(0x10, 0x0D, 0));  // Control+J types nothing
    say(frame({0xA1, 0x02, 0x01}) + frame({0xA1, 0x02, 0x00}));
    // A keyboard note holds the link id, the modifiers and the first two keys, without the
    // reserved byte. What a report types is noted right after it; C4 85 is ą in UTF-8.
    const std::vector<std::string> expected = {
        "hid 0 00 04 00", "typed a",        "hid 0 00 00 00", "hid 0 00 00 00", "hid 0 02 04 00",
        "typed A",        "hid 0 02 00 00", "hid 0 00 00 00", "hid 0 40 04 00", "typed \xC4\x85",
        "hid 0 40 00 00", "hid 0 00 00 00", "hid 0 00 49 1B", "typed x",        "hid 0 00 00 00",
        "hid 0 00 28 00", "typed \\n",      "hid 0 10 0D 00", "consumer 0 01",  "consumer 0 00"};
    EXPECT_EQ(m_module.takeNotes(), expected);

    // A key still down in the next report is not typed again.
    say(keyReport(0, 0x05, 0));
    // Key 0x05 was already down in the report before, so only 0x06 counts as pressed and types c.
    say(keyReport(0, 0x05, 0x06));
    EXPECT_EQ(m_module.takeNotes(),
              (std::vector<std::string>{"hid 0 00 05 00", "typed b", "hid 0 00 05 06", "typed c"}));

    // Bad frames: the frame is noted and the rest of the write dropped.
    const std::string bad[] = {
        "\x9F",                                        // no length
        frame({0xA1, 0x01, 0, 0}),                     // a short keyboard report
        frame({0xA1, 0x03, 0x01}),                     // an unknown report
        keyReport(0, 4, 0).substr(0, 8),               // cut short
        std::string("\x9F\x00") + keyReport(0, 4, 0),  // empty, then a good one dropped
        frame({0xA1, 0x01, 0, 1, 4, 0, 0, 0, 0, 0}),   // a reserved byte set
        keyReport(0, 4, 0).replace(0, 1, "\x9E"),
    };
    // Each write is judged on its own and leaves exactly one note. The report cut to 8 bytes
    // announces 10 bytes of payload but has 6, and it is noted at once instead of waiting for
    // more.
    for (const std::string& bytes : bad) {
        say(bytes);
        EXPECT_EQ(m_module.takeNotes(), std::vector<std::string>{"bad frame"});
    }
    // A good frame ahead of the bad byte still takes effect.
    say(keyReport(0, 4, 0) + "z");
    EXPECT_EQ(m_module.takeNotes(),
              (std::vector<std::string>{"hid 0 00 04 00", "typed a", "bad frame"}));
}

TEST_F(Peer, DataOnOtherLinksIsCounted) {
    ASSERT_EQ(m_module.addLink(kLaptop, "a2dp", false, true), "CONNECT 0 A2DP 19\r\n");
    // The same bytes that would type on an HID link are only counted here: 2 bytes of frame and 10
    // of payload make 12.
    say("SELECT 0\n" + keyReport(0, 4, 0));
    EXPECT_EQ(m_module.takeNotes().back(), "data 0 12 bytes");
}

TEST_F(Peer, SilenceAndPowerCycles) {
    m_module.setSilent(true);
    EXPECT_EQ(say("AT\n"), "");
    // A silent module gives no READY line either, so the host cannot tell that it has started.
    EXPECT_EQ(m_module.powerChanged(true), "");
    m_module.setSilent(false);
    EXPECT_EQ(m_module.receive("AT\n", false, m_now), "") << "no supply: nothing answers";
    // Sets up one of each kind of state before the power is cut: the name and the volume must
    // survive, the link and data mode must not.
    say("SET BT NAME OLM-TOLU\n");
    say("VOLUME 7\n");
    say("CALL 00:07:80:aa:bb:01 11 HID\n");
    later(50);
    say("SELECT 0\n");
    // Losing the supply sends nothing, not even a NO CARRIER for the open link.
    EXPECT_EQ(m_module.powerChanged(false), "");
    EXPECT_EQ(m_module.powerChanged(true), "WT32i READY\r\n");
    EXPECT_FALSE(m_module.dataMode());
    EXPECT_EQ(say("LIST\n"), "LIST 0\r\n") << "links do not survive a power cycle";
    EXPECT_EQ(say("SET\n"), "SET BT NAME OLM-TOLU\r\n");
    EXPECT_EQ(m_module.volume(), 7);
    EXPECT_EQ(m_module.addLink(kLaptop, "hid", false, false), "") << "no supply";
    // Leaves a call waiting for its 50 ms, so that the reset comes before the CONNECT would.
    say("CALL 00:07:80:aa:bb:01 11 HID\n");
    EXPECT_EQ(say("RESET\n"), "RESET\r\nWT32i READY\r\n");
    EXPECT_EQ(later(50), "") << "a reset forgets the call under way";
    EXPECT_EQ(say("LIST\n"), "LIST 0\r\n");
    EXPECT_EQ(say("SET\n"), "SET BT NAME OLM-TOLU\r\n");
    // Unlike RESET, this clears the stored settings as well, so the SET after it lists nothing.
    EXPECT_EQ(say("SET RESET\n"), "SET RESET\r\nWT32i READY\r\n");
    EXPECT_EQ(say("SET\n"), "");
}

// A computer's serial link: its RING now or later, the text written on it noted as one line.
TEST_F(Peer, ARingOpensAnIncomingSerialLink) {
    // With no delay the RING is returned at once; with 500 the call returns nothing and the line
    // comes out of due() when its time is reached.
    EXPECT_EQ(m_module.ring(kLaptop, true, m_now, 0), "RING 0 00:07:80:aa:bb:01 1 RFCOMM\r\n");
    EXPECT_EQ(m_module.ring(kLaptop, true, m_now, 500), "");
    EXPECT_EQ(later(500), "RING 1 00:07:80:aa:bb:01 1 RFCOMM\r\n");
    EXPECT_NE(say("LIST\n").find("LIST 0 CONNECTED RFCOMM 667 0 0 3 8d 8d 00:07:80:aa:bb:01 1 "
                                 "INCOMING"),
              std::string::npos);
    m_module.takeNotes();
    // The whole write becomes one note: quotes, CR, LF and the control byte are escaped, so the
    // text cannot break the note into several lines.
    say("SELECT 0\nAla \"ma\"\r\n\x01");
    EXPECT_EQ(m_module.takeNotes(),
              std::vector<std::string>{"spp 0 \"Ala \\\"ma\\\"\\r\\n\\x01\""});
    EXPECT_EQ(m_module.ring(kLaptop, false, m_now, 0), "") << "no supply";
}

// An "a2dp1" remote brings A2DP up with one link, and one at a time.
TEST_F(Peer, AnA2dpRemoteWithOneLink) {
    // Adding the same address again replaces the A2DP profile given in SetUp, with which the call
    // would bring up two links.
    ASSERT_TRUE(m_module.addDevice(kLaptop, {"a2dp1"}, "Glosnik"));
    say("CALL 00:07:80:aa:bb:01 19 A2DP\n");
    EXPECT_EQ(later(50), "CONNECT 0 A2DP 19\r\n");
    EXPECT_EQ(say("LIST\n").substr(0, 8), "LIST 1\r\n");
    // The call still gets an id, 1, and is refused only after the usual 50 ms because link 0 is
    // up.
    say("CALL 00:07:80:aa:bb:01 19 A2DP\n");
    EXPECT_EQ(later(50), "NO CARRIER 1 ERROR 406\r\n");
}

TEST_F(Peer, ARemoteThatLeaves) {
    m_module.addLink(kLaptop, "a2dp", false, true);
    // Closes both A2DP links and also takes the remote out of range, so the call after it fails.
    EXPECT_EQ(m_module.dropDevice(kLaptop), "NO CARRIER 0 ERROR 0\r\nNO CARRIER 1 ERROR 0\r\n");
    say("CALL 00:07:80:aa:bb:01 19 A2DP\n");
    EXPECT_EQ(later(50), "NO CARRIER 0 ERROR 406\r\n") << "out of range now";
    EXPECT_FALSE(m_module.addDevice(kLaptop, {"fax"}, "Fax"));
}

TEST(BluetoothScriptLines, GoodLinesParseAndBadOnesSayWhy) {
    for (const char* good :
         {"bt device 00:07:80:aa:bb:01 hid,a2dp Laptop Ani", "bt device 00:07:80:AA:BB:01 spp X",
          "bt link 00:07:80:aa:bb:01 hid", "bt link 00:07:80:aa:bb:01 RFCOMM in",
          "bt drop 00:07:80:aa:bb:01", "bt silent on", "bt silent off", "bt send OK\\r\\n",
          "bt send \\x00\\xfF\\\\ x", "bt device 00:07:80:aa:bb:01 a2dp1,hid Glosnik",
          "bt ring 00:07:80:aa:bb:01", "bt ring 00:07:80:aa:bb:01 after 2500"}) {
        std::function<void()> action;
        std::string reason;
        // Parsing only hands back the action, which is not run here. Both variables are new in
        // each round, so nothing left by an earlier line can pass the checks.
        EXPECT_TRUE(platform::internal::parseBluetoothScriptLine(good, action, reason)) << good;
        EXPECT_TRUE(action) << good;
    }
    // Near misses of the good lines: an escape needs a known letter or two hex digits, a delay may
    // not be negative, and a device needs a name.
    for (const char* bad :
         {"bt", "bt device 00:07:80:aa:bb:01 hid", "bt device 00:07:80:aa:bb:01 fax Name",
          "bt device 00:07:80:aa:bb hid Name", "bt link 00:07:80:aa:bb:01",
          "bt link 00:07:80:aa:bb:01 hid out", "bt drop", "bt silent maybe", "bt send",
          "bt send \\q", "bt send \\x4", "bt fly", "bt ring", "bt ring 00:07:80:aa:bb:01 after",
          "bt ring 00:07:80:aa:bb:01 after -5", "bt ring 00:07:80:aa:bb:01 later 5"}) {
        std::function<void()> action;
        std::string reason;
        EXPECT_FALSE(platform::internal::parseBluetoothScriptLine(bad, action, reason)) << bad;
        EXPECT_FALSE(reason.empty()) << bad;
    }
}

}  // namespace
