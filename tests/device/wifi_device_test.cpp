// The WiFi networks as a user sets them up: orlam's settings item on a test root whose WiFi
// stand-in sees the networks of .platform/wifi_networks.txt, the keys typed by their chords;
// and shell-harness wifi reconnect for the editor's rejoin. Checked on the transcript ("mN."
// for message N), wifi_net.vdl and the board log.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using test::inOrder;
using test::press;
using test::typed;
using Texts = std::vector<std::string>;

constexpr const char* kStart = test::kEverydayStart;
using test::kParameterFile;
constexpr char kNetworksFile[] = "FlashDisk/Vondrel_parametry/wifi_net.vdl";
constexpr char kVisibleFile[] = ".platform/wifi_networks.txt";
constexpr char kVisible[] =
    "Dom\ttajne123\tWPA2PSK\nBiuro\thaslo\tPSK\n\xC5\x81\xC4\x85ka\t\topen\n";
constexpr int kRunLimitExit = 3;
constexpr int kAfterScriptMs = 12000;
constexpr int kTypeMs = 400;

constexpr uint16_t kSettings = 0x75;
constexpr uint16_t kBack = 0x1A;
constexpr uint16_t kConfirm = 0x05;
constexpr uint16_t kPrevious = 0x82;
constexpr uint16_t kNext = 0x9E;
constexpr uint16_t kSpace = 0x20;

// One wifi_net.vdl record, the port 9100.
std::string record(const std::string& name, const std::string& key, const std::string& security,
                   const std::string& peer) {
    return test::wifiNetworkRecord(name, key, security, peer, 9100);
}

std::string emptyRecords(int count) {
    return std::string(static_cast<std::size_t>(count) * 166, '\0');
}

class Wifi : public ::testing::Test {
protected:
    Wifi() {
        device.root().writeFile(kParameterFile, test::kTestVoiceParameters);
        device.root().writeFile(kVisibleFile, kVisible);
    }

    test::HarnessRun orlam(const std::string& keys) {
        const std::string script = std::string(kStart) + "wait 3000\n" + keys;
        return test::runHarness(
            device, ORLAM,
            {"--run-for", std::to_string(test::scriptMs(script) + kAfterScriptMs), "--time-scale",
             "5", "--board-log", device.path() + "/.board.log"},
            script, 120000);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }

    const test::TestDevice device{{.testVoice = true}};
};

std::string entryText(const std::string& text) {
    return typed(text, kTypeMs) + press(kConfirm);
}

// From the settings' WiFi item: Space, `nexts` steps over the visible networks, Space.
std::string chooseNetwork(int nexts) {
    std::string keys = press(kSpace, 4000);
    for (int i = 0; i < nexts; ++i)
        keys += press(kNext, 1500);
    return keys + press(kSpace);
}

// One run: a network joined with PSK and stored, the same one chosen again (its own entry), a
// wrong key, and a peer address too long; each ends in the settings' own message.
TEST_F(Wifi, SettingsJoinAndStoreTheChosenNetwork) {
    const std::string sixteen = "1234567890123456";
    const test::HarnessRun r =
        orlam(press(kSettings) + press(kPrevious, 1500) + press(kNext, 1500) + chooseNetwork(1) +
              entryText("haslo") + entryText("127.0.0.1") + chooseNetwork(1) + entryText("haslo") +
              entryText("10.0.0.9") + chooseNetwork(1) + entryText("zle") + chooseNetwork(0) +
              entryText("tajne123") + entryText(sixteen) + press(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(
        inOrder(r.spoken, {"m642.", "m3. 3 m646.", "m645.", "Dom", "Biuro", "m639.", "m640.",
                           "m641.", "m644.",       "m645.", "Dom", "Biuro", "m640.", "m644.",
                           "Biuro", "m648.",       "m643.", "Dom", "m640.", "m641.", "m643."}))
        << testing::PrintToString(r.spoken);
    // Entry 0 holds Biuro with the security it took and the second peer; nothing else is stored.
    EXPECT_EQ(file(kNetworksFile), record("Biuro", "haslo", "PSK", "10.0.0.9") + emptyRecords(9));
    EXPECT_FALSE(test::linesWith(file(".board.log"), "wifi connect Biuro PSK 0").empty());
    EXPECT_FALSE(test::linesWith(file(".board.log"), "wifi connect Biuro WPA2PSK 1").empty());
}

// With no network in range the set-up says that none was found before it says it failed, and
// nothing is stored.
TEST_F(Wifi, NoNetworkInRangeIsSaidBeforeTheFailure) {
    device.root().writeFile(kVisibleFile, "");
    const test::HarnessRun r = orlam(press(kSettings) + press(kPrevious, 1500) +
                                     press(kNext, 1500) + press(kSpace, 4000) + press(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"m642.", "m3. 0 m646.", "m643."}))
        << testing::PrintToString(r.spoken);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m645."), 0);
    EXPECT_FALSE(device.root().exists(kNetworksFile));
}

TEST_F(Wifi, WithTenOtherNetworksTheUserPicksTheEntryToReplace) {
    std::string stored;
    for (int i = 0; i < 10; ++i)
        stored += record("Siec" + std::to_string(i), "k", "PSK", "10.0.0.1");
    device.root().writeFile(kNetworksFile, stored);
    const test::HarnessRun r =
        orlam(press(kSettings) + press(kPrevious, 1500) + press(kNext, 1500) + chooseNetwork(1) +
              press(kNext, 1500) + press(kSpace) + entryText("haslo") + entryText("127.0.0.1") +
              press(kBack));
    ASSERT_EQ(r.program.status, kRunLimitExit) << r.program.err;
    EXPECT_TRUE(inOrder(r.spoken, {"Biuro", "m638.", "Siec0", "Siec1", "m639.", "m640.", "m644."}))
        << testing::PrintToString(r.spoken);
    std::string expected = stored;
    expected.replace(166, 166, record("Biuro", "haslo", "PSK", "127.0.0.1"));
    EXPECT_EQ(file(kNetworksFile), expected);
}

TEST_F(Wifi, ReconnectJoinsOnlyAKnownNetworkInSight) {
    device.root().writeFile(kNetworksFile, record("Sklep", "k", "PSK", "10.0.0.1") +
                                               record("Biuro", "haslo", "PSK", "127.0.0.1") +
                                               emptyRecords(8));
    device.root().writeFile(kVisibleFile, "Dom\ttajne123\tWPA2PSK\nSklep2\tk\tPSK\n");
    test::HarnessRun r = test::runHarness(device, SHELL_HARNESS, {"wifi", "reconnect"}, "");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out, "0\n");
    device.root().writeFile(kVisibleFile, kVisible);
    r = test::runHarness(device, SHELL_HARNESS, {"wifi", "reconnect"}, "");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out, "1 1\n");
    EXPECT_TRUE(inOrder(r.spoken, {"m640. Biuro"})) << testing::PrintToString(r.spoken);
}

// A file the device could not read whole is kept beside it as wifi_net.vdl.bad, and logged,
// before a network is saved over it: a cut file (read as empty) and a full one whose fourth
// record's name is control characters (left out, so its entry is free and never read aloud).
TEST_F(Wifi, AFileNotReadWholeIsKeptAsBadBeforeANetworkIsSaved) {
    std::string full;
    for (int i = 0; i < 10; ++i)
        full += record(i == 3 ? std::string("\x07\x1b\x01", 3) : "Siec" + std::to_string(i), "k",
                       "PSK", "10.0.0.1");
    const std::string biuro = record("Biuro", "haslo", "PSK", "127.0.0.1");
    std::string fullSaved = full;
    fullSaved.replace(3 * 166, 166, biuro);
    const struct {
        const char* what;
        std::string old, saved;
    } cases[] = {
        {"cut",
         (record("Dom", "k", "PSK", "10.0.0.1") + record("Siec1", "k", "PSK", "10.0.0.1"))
             .substr(0, 300),
         biuro + emptyRecords(9)},
        {"a name not text", full, fullSaved},
    };
    const std::string bad = std::string(kNetworksFile) + ".bad";
    for (const auto& c : cases) {
        device.root().writeFile(kNetworksFile, c.old);
        device.root().writeFile("FlashDisk/Vondrel/Errors.log", "");
        const test::HarnessRun r =
            orlam(press(kSettings) + press(kPrevious, 1500) + press(kNext, 1500) +
                  chooseNetwork(1) + entryText("haslo") + entryText("127.0.0.1") + press(kBack));
        ASSERT_EQ(r.program.status, kRunLimitExit) << c.what << r.program.err;
        EXPECT_TRUE(inOrder(r.spoken, {"Biuro", "m639.", "m640.", "m644."}))
            << c.what << testing::PrintToString(r.spoken);
        for (const std::string& text : r.spoken)
            EXPECT_EQ(text.find_first_of(std::string("\x07\x1b\x01", 3)), std::string::npos)
                << c.what << ": " << text;
        EXPECT_EQ(file(kNetworksFile), c.saved) << c.what;
        EXPECT_EQ(file(bad), c.old) << c.what;
        EXPECT_EQ(test::linesWith(file("FlashDisk/Vondrel/Errors.log"),
                                  "wifi_net.vdl could not be read whole")
                      .size(),
                  1u)
            << c.what;
    }
}

}  // namespace
