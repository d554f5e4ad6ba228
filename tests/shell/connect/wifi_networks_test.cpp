// wifi_net.vdl: its 1,660-byte layout both ways, a short file, fields without their end, a save
// the drive refuses and a save cut at every byte; and WiFi_Open's list split into names.

#include "shell/connect/wifi_networks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/storage/disk_space.h"
#include "shell/connect/wifi_list.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

// Takes the ten-record table in shell::wifiState() to disk and back on a temporary device root.
// The fixture starts its tests with a cleared state; they fill the table or write raw bytes, call
// save or load, then compare the file, the return value and the table. Expected bytes also come
// from encodeWifiNetworks, so the first test pins the layout by hand. The last test needs no file
// and checks only splitWifiList.
constexpr char kFile[] = "FlashDisk/Vondrel_parametry/wifi_net.vdl";

// Copies neither a terminator nor checks a length: the end of each text must already be in the new
// record, and a text must leave room for it, so at most 31 units of name or key, 9 of security and
// 15 of peer.
shell::WifiNetwork network(const std::u16string& name, const std::u16string& key,
                           const std::u16string& security, const std::string& peer) {
    shell::WifiNetwork n;
    std::copy(name.begin(), name.end(), n.name);
    std::copy(key.begin(), key.end(), n.key);
    std::copy(security.begin(), security.end(), n.security);
    std::copy(peer.begin(), peer.end(), n.peer);
    n.port = shell::kWifiPeerPort;
    return n;
}

class WifiNetworks : public ::testing::Test {
protected:
    WifiNetworks() {
        root.makeFolder("FlashDisk/Vondrel_parametry");
        // The state outlives a test, so records left by an earlier one would otherwise be saved or
        // counted here.
        shell::wifiState() = {};
    }
    std::string stored() const { return root.readFile(kFile); }
    test::TempDeviceRoot root;
};

TEST_F(WifiNetworks, SaveWritesTheRecordsAndLoadReadsThemBack) {
    auto& networks = shell::wifiState().networks;
    networks[0] = network(u"Biuro", u"haslo", u"PSK", "127.0.0.1");
    // The peer has 15 characters, the most its 16-byte field holds with an end; the empty key must
    // not make the record count as unused.
    networks[3] = network(u"\u0141\u0105ka", u"", u"WPA2PSK", "192.168.100.200");
    ASSERT_EQ(shell::saveWifiNetworks(), 1);
    const std::string bytes = stored();
    // Ten records of 166 bytes: 64 name, 64 key, 20 security, 16 peer and 2 port.
    ASSERT_EQ(bytes.size(), 1660u);
    // Entry 0 field by field: UTF-16LE name, key, security, the 8-bit peer, the port.
    EXPECT_EQ(bytes.substr(0, 10), std::string("B\0i\0u\0r\0o\0", 10));
    EXPECT_EQ(bytes.substr(64, 10), std::string("h\0a\0s\0l\0o\0", 10));
    EXPECT_EQ(bytes.substr(128, 6), std::string("P\0S\0K\0", 6));
    EXPECT_EQ(bytes.substr(148, 10), std::string("127.0.0.1\0", 10));
    // 9100 is 0x238C, stored low byte first.
    EXPECT_EQ(bytes.substr(164, 2), std::string("\x8C\x23", 2));      // 9100
    EXPECT_EQ(bytes.substr(3 * 166, 2), std::string("\x41\x01", 2));  // Ł
    // Without this the checks below would pass on what is still in memory.
    shell::wifiState() = {};
    EXPECT_EQ(shell::loadWifiNetworks(), 2);
    EXPECT_EQ(std::u16string(networks[3].name), u"\u0141\u0105ka");
    EXPECT_EQ(std::string(networks[3].peer), "192.168.100.200");
    EXPECT_EQ(networks[0].port, 9100);
}

TEST_F(WifiNetworks, AShortFileLoadsAsNoNetworksAndFieldsEndAtTheirSize) {
    // A leftover record, so that the failed load can be seen to empty the table.
    shell::wifiState().networks[5] = network(u"Stara", u"k", u"PSK", "1.2.3.4");
    std::string bytes(1660, 'A');  // every field without its end: "AA.." as UTF-16 is U+4141
    root.writeFile(kFile, bytes.substr(0, 1659));
    EXPECT_EQ(shell::loadWifiNetworks(), 0);
    EXPECT_EQ(shell::wifiState().networks[5].name[0], 0);  // cleared first
    root.writeFile(kFile, bytes);
    EXPECT_EQ(shell::loadWifiNetworks(), 10);
    std::array<shell::WifiNetwork, shell::kWifiNetworkCount> read{};
    // All ten records load, yet the result is false because their fields had to be cut to fit an
    // end.
    EXPECT_FALSE(shell::decodeWifiNetworks(bytes, read)) << "read, but not whole";
    const shell::WifiNetwork& n = shell::wifiState().networks[9];
    // The field's 32nd unit gives way to the end, so 31 remain.
    EXPECT_EQ(std::u16string(n.name), std::u16string(31, u'\x4141'));
    EXPECT_EQ(std::u16string(n.key).size(), 31u);
    EXPECT_EQ(std::u16string(n.security).size(), 9u);
    EXPECT_EQ(std::string(n.peer), std::string(15, 'A'));
    EXPECT_EQ(n.port, 0x4141);
}

// A record that is not text is left out (never read aloud); a file not read whole is kept as
// wifi_net.vdl.bad, and logged, before the table is saved over it.
TEST_F(WifiNetworks, RecordsThatAreNotTextAreLeftOutAndTheFileKeptBeforeASave) {
    // Record 0 is good in every case, so a bad name in record 1 shows whether its neighbour
    // survives.
    const auto bytesOf = [](const std::u16string& name) {
        std::array<shell::WifiNetwork, shell::kWifiNetworkCount> table{};
        table[0] = network(u"Dom", u"k", u"PSK", "10.0.0.1");
        table[1] = network(name, u"k", u"PSK", "10.0.0.2");
        return shell::encodeWifiNetworks(table);
    };
    // Here whole is what decoding returns and used is what loading counts. The cut case holds six
    // complete records in its 1000 bytes (6 x 166 = 996) and still counts 0, as a file of the
    // wrong size gives no records.
    const struct {
        const char* what;
        std::string bytes;
        bool whole;
        int used;
    } cases[] = {
        {"text", bytesOf(u"Kawiarnia \U0001F600"), true, 2},
        {"a control character", bytesOf(u"Ka\x0007wa"), false, 1},
        {"a lone surrogate", bytesOf(u"Ka\xD800wa"), false, 1},
        {"a non-character", bytesOf(u"\xFFFF"), false, 1},
        {"cut", bytesOf(u"Kawa").substr(0, 1000), false, 0},
    };
    for (const auto& c : cases) {
        std::array<shell::WifiNetwork, shell::kWifiNetworkCount> read{};
        EXPECT_EQ(shell::decodeWifiNetworks(c.bytes, read), c.whole) << c.what;
        root.writeFile(kFile, c.bytes);
        EXPECT_EQ(shell::loadWifiNetworks(), c.used) << c.what;
        EXPECT_EQ(std::u16string(shell::wifiState().networks[0].name), c.used > 0 ? u"Dom" : u"")
            << c.what;
        // A copy kept by the previous case would make the check for this one meaningless.
        std::remove(root.host(std::string(kFile) + ".bad").c_str());
        // Capturing starts after the load, so only lines logged by the save are counted.
        test::ErrorLogCapture log;
        ASSERT_EQ(shell::saveWifiNetworks(), 1) << c.what;
        EXPECT_EQ(root.exists(std::string(kFile) + ".bad"), !c.whole) << c.what;
        EXPECT_EQ(log.lines().size(), c.whole ? 0u : 1u) << c.what;
        if (!c.whole)
            EXPECT_EQ(root.readFile(std::string(kFile) + ".bad"), c.bytes) << c.what;
    }
}

TEST_F(WifiNetworks, ARefusedSaveKeepsTheOldFileAndLogsIt) {
    // Encoded while the table is still empty, so the old file differs from what the refused save
    // would write.
    const std::string old = shell::encodeWifiNetworks(shell::wifiState().networks);
    root.writeFile(kFile, old);
    // 100 bytes cannot hold the 1660 of the table.
    platform::sim::setFreeSpace(u"FlashDisk", 100);  // a full drive
    shell::wifiState().networks[0] = network(u"Nowa", u"k", u"PSK", "1.2.3.4");
    test::ErrorLogCapture log;
    EXPECT_EQ(shell::saveWifiNetworks(), 0);
    // Lifted before the ASSERT below, which could leave the test with the drive still full.
    platform::sim::clearFreeSpace();
    EXPECT_EQ(stored(), old);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("wifi_net.vdl not saved"), std::string::npos) << log.lines()[0];
}

TEST_F(WifiNetworks, PowerCutAtAnyByteOfASaveLeavesTheOldOrTheNewFile) {
    auto& networks = shell::wifiState().networks;
    networks[1] = network(u"Dom", u"tajne123", u"WPA2PSK", "10.0.0.2");
    // Taken before record 0 is filled: the old file holds one network and the new one two, so a
    // read shows which version survived.
    const std::string oldVersion = shell::encodeWifiNetworks(networks);
    networks[0] = network(u"Biuro", u"haslo", u"PSK", "127.0.0.1");
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([] { return shell::saveWifiNetworks() == 1; });
    loop.restoreOld = [&] { root.writeFile(kFile, oldVersion); };
    loop.readBack = [] {
        return test::readDeviceFile(u"\\Flashdisk\\Vondrel_parametry\\wifi_net.vdl");
    };
    loop.oldVersion = oldVersion;
    loop.newVersion = shell::encodeWifiNetworks(networks);
    loop.listedFolders = {u"\\Flashdisk\\Vondrel_parametry"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // An empty fault list proves nothing if no cut happened or the old file was never read back,
    // so both counts must be above zero.
    EXPECT_GT(outcome.readOld, 0u);
    EXPECT_GT(outcome.cuts, 0u);
}

TEST(WifiList, SplitsTheNamesAndWidensWindows1250) {
    // In Windows-1250 0xA3 is U+0141 and 0xB9 is U+0105; plain widening would give U+00A3 and
    // U+00B9.
    EXPECT_EQ(shell::splitWifiList("Dom\r\nBiuro\r\n\xA3\xB9ka", 3),
              (std::vector<std::u16string>{u"Dom", u"Biuro", u"\u0141\u0105ka"}));
    // The count holds over the text: fewer names than lines, and no line past the text.
    EXPECT_EQ(shell::splitWifiList("Dom\r\nBiuro", 1), std::vector<std::u16string>{u"Dom"});
    EXPECT_EQ(shell::splitWifiList("Dom", 4), std::vector<std::u16string>{u"Dom"});
    const std::string longName(400, 'x');
    // A name of 400 characters is cut to 259.
    EXPECT_EQ(shell::splitWifiList(longName.c_str(), 1)[0].size(), 259u);
}

}  // namespace
