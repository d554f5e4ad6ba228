// The simulated module's pairing side: a remote asking for its PIN, pairings remembered and
// forgotten, the inquiry and the names, and the script's "bt pair" line.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/board/bluetooth_module_internal.h"

namespace {

using platform::internal::BluetoothModule;
using Set = std::set<std::string>;

const char kLaptop[] = "00:07:80:aa:bb:01";
// Sorts after kLaptop, which the order of the inquiry's answer depends on.
const char kPhone[] = "00:07:80:aa:bb:02";

// Puts no remote in range by itself: the inquiry test adds its own, and the pairing test needs
// none, because a request names just an address. As the clock is moved by hand, the moment a
// question or a result appears can be checked to the millisecond.
class PairingPeer : public ::testing::Test {
protected:
    std::string say(const std::string& bytes) { return m_module.receive(bytes, true, m_now); }
    std::string later(double ms) {
        m_now += ms;
        return m_module.due(m_now);
    }

    BluetoothModule m_module;
    double m_now = 1000;
};

TEST_F(PairingPeer, TheRemoteAsksThePinIsGivenAndThePairingIsKept) {
    EXPECT_EQ(say("AUTH 00:07:80:aa:bb:01 5862\n"), "SYNTAX ERROR\r\n") << "nobody asked";
    // The time is absolute: asked for at 1000 + 300, the question is absent at 1299 and there at
    // 1300. The address comes back in lower case.
    m_module.requestPairing("00:07:80:AA:BB:01", m_now + 300);
    EXPECT_EQ(later(299), "");
    EXPECT_EQ(later(1), "AUTH 00:07:80:aa:bb:01?\r\n");
    EXPECT_EQ(say("AUTH 00:07:80:aa:bb:01 5862\n"), "PAIR 00:07:80:aa:bb:01 OK\r\n");
    EXPECT_EQ(m_module.pairings(), Set{kLaptop});
    // The pairing is kept among the stored settings together with its PIN, and it outlives the
    // power cycle below as they do.
    EXPECT_EQ(say("SET\n"), "SET BT PAIR 00:07:80:aa:bb:01 5862\r\n");
    m_module.powerChanged(false);
    m_module.powerChanged(true);
    EXPECT_EQ(m_module.pairings(), Set{kLaptop}) << "pairings survive a power cycle";

    // Due at the current time, so later(0) fetches the question without moving the clock. It has
    // to be out before the AUTH below is accepted.
    m_module.requestPairing(kPhone, m_now);
    later(0);
    say("AUTH 00:07:80:aa:bb:02 5862\n");
    // An address without a PIN removes that one pairing, in either case of letters; the asterisk
    // further down removes them all.
    EXPECT_EQ(say("SET BT PAIR 00:07:80:AA:BB:01\n"), "");
    EXPECT_EQ(m_module.pairings(), Set{kPhone}) << "one pairing forgotten";
    EXPECT_EQ(say("SET BT PAIR *\n"), "");
    EXPECT_TRUE(m_module.pairings().empty());
    EXPECT_EQ(say("SET\n"), "") << "no line is stored for it";
}

TEST_F(PairingPeer, InquiryReportsTheRemotesInRangeAndTheirNames) {
    // The phone is added first but reported second: the answer follows the order of the addresses,
    // not of the adding.
    ASSERT_TRUE(m_module.addDevice(kPhone, {"hfp"}, "Telefon"));
    ASSERT_TRUE(m_module.addDevice(kLaptop, {"hid"}, "Bardzo długa nazwa laptopa"));
    EXPECT_EQ(say("INQUIRY 5 NAME\n"), "");
    EXPECT_EQ(later(1499), "");
    // Everything arrives together 1500 ms after the command: a line for each remote, their count,
    // then the names that the word NAME asked for.
    EXPECT_EQ(later(1),
              "INQUIRY_PARTIAL 00:07:80:aa:bb:01 240404\r\n"
              "INQUIRY_PARTIAL 00:07:80:aa:bb:02 240404\r\n"
              "INQUIRY 2\r\n"
              "NAME 00:07:80:aa:bb:01 \"Bardzo długa nazwa laptopa\"\r\n"
              "NAME 00:07:80:aa:bb:02 \"Telefon\"\r\n");
    // A single name is answered at once, and the space before the line end does no harm.
    EXPECT_EQ(say("NAME 00:07:80:AA:BB:02 \n"), "NAME 00:07:80:aa:bb:02 \"Telefon\"\r\n");
    EXPECT_EQ(say("NAME 00:07:80:aa:bb:09\n"), "NAME ERROR 00:07:80:aa:bb:09\r\n");
    EXPECT_EQ(say("INQUIRY NAME\n"), "SYNTAX ERROR\r\n");
}

TEST(BluetoothPairScriptLines, PairLinesParse) {
    for (const char* good : {"bt pair 00:07:80:aa:bb:01", "bt pair 00:07:80:aa:bb:01 after 1500"}) {
        std::function<void()> action;
        std::string reason;
        EXPECT_TRUE(platform::internal::parseBluetoothScriptLine(good, action, reason)) << good;
    }
    for (const char* bad :
         {"bt pair", "bt pair 00:07:80:aa:bb", "bt pair 00:07:80:aa:bb:01 after",
          "bt pair 00:07:80:aa:bb:01 after x", "bt pair 00:07:80:aa:bb:01 at 5"}) {
        std::function<void()> action;
        std::string reason;
        EXPECT_FALSE(platform::internal::parseBluetoothScriptLine(bad, action, reason)) << bad;
        // A reason that is merely not empty is not enough here: it must contain the word pair, so
        // a general complaint about the line would fail.
        EXPECT_NE(reason.find("pair"), std::string::npos) << bad;
    }
}

}  // namespace
