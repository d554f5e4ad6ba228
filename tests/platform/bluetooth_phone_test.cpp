// The simulated module's phone side: hands-free commands on an HFP link, a ringing call, and the
// phone book read after the HFP link was selected, with the phone's line ends escaped.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/board/bluetooth_module_internal.h"

namespace {

using platform::internal::BluetoothModule;

const char kPhone[] = "00:1a:7d:00:00:01";

// Holds a module with a laptop's HID links and a phone's HFP link already up. HID takes ids 0 and
// 1, so the phone has id 2, which the commands and answers below rely on; adding the links in
// another order would change it. Time stays at 0, as these tests use only immediate answers.
class PhoneSide : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_module.addDevice(kPhone, {"hfp"}, "Telefon"));
        ASSERT_TRUE(m_module.addDevice("00:07:80:aa:bb:01", {"hid"}, "Laptop"));
        m_module.addLink("00:07:80:aa:bb:01", "hid", false, true);  // ids 0 and 1
        m_module.addLink(kPhone, "hfp", false, true);               // id 2
    }
    std::string say(const std::string& bytes) { return m_module.receive(bytes, true, 0); }

    BluetoothModule m_module;
};

TEST_F(PhoneSide, CallsAreAnsweredDialledAndEnded) {
    EXPECT_EQ(say("@2 AT+CHUP\n"), "HFP 2 ERROR\r\n") << "no call";
    EXPECT_EQ(say("@2 ATA\n"), "HFP 2 ERROR\r\n");
    // The @2 prefix reaches the phone's link from command mode with no SELECT. The ringing call is
    // what makes the same ATA succeed below.
    EXPECT_EQ(m_module.incomingCall(kPhone, "+48601234567", 145),
              "HFP 2 RING\r\nHFP 2 CALLERID \"+48601234567\" 145\r\n");
    EXPECT_EQ(m_module.incomingCall("00:07:80:aa:bb:01", "1", 129), "") << "no HFP link";
    EXPECT_EQ(say("@2 ATA\n"), "HFP 2 OK\r\n");
    // C++ does not fix which of the two say() calls runs first; it makes no difference, as both
    // answers are the same.
    EXPECT_EQ(say("@2 AT+VGS=15\n") + say("@2 AT+VGM=15\n"), "HFP 2 OK\r\nHFP 2 OK\r\n");
    // Ending a call is answered with a status line instead of OK, for an answered call and for a
    // dialled one alike.
    EXPECT_EQ(say("@2 AT+CHUP\n"), "HFP 2 STATUS \"call\" 0\r\n");
    EXPECT_EQ(say("@2 ATD60123;\n"), "HFP 2 OK\r\n");
    EXPECT_EQ(say("@2 AT+CHUP\n"), "HFP 2 STATUS \"call\" 0\r\n");
    EXPECT_EQ(say("@0 ATA\n"), "SYNTAX ERROR\r\n") << "not an HFP link";
    const std::vector<std::string> notes = m_module.takeNotes();
    // The noted number lacks the semicolon that ends the ATD command.
    EXPECT_NE(std::find(notes.begin(), notes.end(), "dial 60123"), notes.end());
    EXPECT_EQ(notes.back(), "call 2 ended");
}

TEST_F(PhoneSide, ThePhoneBookAnswersOnceItsLinkWasSelected) {
    // Index 2 is left empty on purpose for the range checks below.
    m_module.setPhoneBookEntry(kPhone, 1, "601234567", 129, "Jan Kowalski");
    m_module.setPhoneBookEntry(kPhone, 3, "112", 129, "Alarmowy");
    EXPECT_EQ(say("at+cpbr=?\n"), "SYNTAX ERROR\r\n") << "before the selection";
    EXPECT_EQ(say("SELECT 2\n"), "");
    EXPECT_TRUE(m_module.dataMode());
    // Back in command mode the module still remembers the selected link, so the at+ lines need no
    // @2 prefix.
    m_module.commandBack(true);
    EXPECT_EQ(say("at+cscs=\"UTF-8\"\n"), "HFP 2 OK\r\n");
    EXPECT_EQ(say("at+cpbs=\"ME\"\n"), "HFP 2 OK\r\n");
    // The range ends at 3, the highest index in use. The \r\n inside the answer are typed-out
    // backslash escapes, so each answer still ends at its one real CR LF.
    EXPECT_EQ(say("at+cpbr=?\n"), "HFP 2 UNKNOWN (0): \\r\\n+CPBR: (1-3),40,60\r\nHFP 2 OK\r\n");
    // The empty index 2 is passed over without an error. A range holding no entries, such as 4,9,
    // gives a plain OK, and only a malformed one gives ERROR.
    EXPECT_EQ(say("at+cpbr=1,3\n"),
              "HFP 2 UNKNOWN (0): \\r\\n+CPBR: 1,\"601234567\",129,\"Jan Kowalski\"\r\n"
              "HFP 2 UNKNOWN (0): \\r\\n+CPBR: 3,\"112\",129,\"Alarmowy\"\r\n"
              "HFP 2 OK\r\n");
    EXPECT_EQ(say("at+cpbr=4,9\n"), "HFP 2 OK\r\n");
    EXPECT_EQ(say("at+cpbr=x\n"), "HFP 2 ERROR\r\n");
}

TEST(PhoneScript, LinesParse) {
    std::function<void()> action;
    std::string reason;
    // The number type may be left out of a call line, but a phone book line needs all its fields,
    // the name included.
    for (const char* good :
         {"bt phonebook 00:1a:7d:00:00:01 1 601234567 129 Jan Kowalski",
          "bt call 00:1a:7d:00:00:01 +48601234567", "bt call 00:1a:7d:00:00:01 601234567 129"})
        EXPECT_TRUE(platform::internal::parseBluetoothScriptLine(good, action, reason)) << good;
    for (const char* bad : {"bt phonebook 00:1a:7d:00:00:01 x 601 129 Jan",
                            "bt phonebook 00:1a:7d:00:00:01 1 601 129", "bt call 00:1a:7d 601",
                            "bt call 00:1a:7d:00:00:01 601 abc"})
        EXPECT_FALSE(platform::internal::parseBluetoothScriptLine(bad, action, reason)) << bad;
}

}  // namespace
