// The HID keyboard's key tables and reports: the rows of each layout, the lookup's limits, the
// report bytes and their timing, and every Polish row typed back through the simulated host.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/board/bluetooth_module_internal.h"
#include "shell/connect/hid_key_table.h"
#include "shell/connect/hid_reports.h"
#include "shell/core/polish_letters.h"
#include "shell/core/shell_state.h"
#include "tests/shell/connect/bluetooth_fakes.h"

namespace {

using shell::HidLanguage;

// Takes ints so that values above 0x7F, such as 0x9F, can be listed without a cast. Appending one
// char at a time also keeps zero bytes, where building from a C string would stop at the first
// one: the released consumer report ends in 0x00 and must still compare at its full length of 5.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

// Twelve bytes in all. The second one counts what follows it: 0x0A is ten, from 0xA1 to the last
// zero. The modifiers land at index 4 and the first key at index 6.
std::string keyReport(int modifiers, int key1, int key2) {
    return bytes({0x9F, 0x0A, 0xA1, 0x01, modifiers, 0, key1, key2, 0, 0, 0, 0});
}

// The three reports of one key: pressed, keys released, all released.
std::vector<std::string> keyPress(int modifiers, int key1, int key2) {
    // The keys go up before the modifiers. For 'A' (0x02, 0x04) the middle report still carries
    // 0x02 with both keys zero, and the third clears that as well.
    return {keyReport(modifiers, key1, key2), keyReport(modifiers, 0, 0), keyReport(0, 0, 0)};
}

// A usage of 0 is how the lookup says "no entry", and the modifiers must then be 0 too, so misses
// are checked with the same two comparisons as hits.
TEST(HidKeyTable, RowsOfTheLayouts) {
    struct Case {
        int hostKind;
        HidLanguage language;
        int code;
        int usage;
        int modifiers;
    };
    // Polish letters are looked up both as Unicode and as their Windows-1250 byte: 0x0105 and 185
    // must give the same row. Modifiers combine as bits, so capital Ą is 0x40 | 0x02 = 0x42. The
    // last rows cover codes outside the tables: unknown host kind, no language, a negative code,
    // and codes over 255 that must not be cut to their low byte.
    const Case cases[] = {
        {0, HidLanguage::Polish, 'a', 0x04, 0x00},
        {0, HidLanguage::Polish, 'A', 0x04, 0x02},
        {0, HidLanguage::Polish, '1', 0x1E, 0x00},
        {0, HidLanguage::Polish, '!', 0x1E, 0x02},
        {0, HidLanguage::Polish, ' ', 0x2C, 0x00},
        {0, HidLanguage::Polish, 5, 0x28, 0x00},
        {0, HidLanguage::Polish, 0x0105, 0x04, 0x40},  // ą as the key reader gives it
        {0, HidLanguage::Polish, 185, 0x04, 0x40},     // and as its Windows-1250 byte
        {0, HidLanguage::Polish, 0x0104, 0x04, 0x42},  // Ą
        {0, HidLanguage::Polish, 0x017C, 0x1D, 0x40},  // ż
        {0, HidLanguage::Polish, 'x', 0x1B, 0x00},
        {0, HidLanguage::English, 0x0105, 0, 0},  // no Polish letters on a US host
        {0, HidLanguage::English, '?', 0x38, 0x02},
        {0, HidLanguage::Spanish, 0x00F1, 0x33, 0x00},  // ñ
        {0, HidLanguage::Spanish, '?', 0x2D, 0x02},
        {0, HidLanguage::Spanish, '@', 0x1F, 0x40},
        {0, HidLanguage::Portuguese, 0x00E7, 0x33, 0x00},  // ç
        {1, HidLanguage::Portuguese, 'a', 0, 0},           // only host kind 0 has Portuguese
        {0, HidLanguage::Polish, 10, 0, 0},
        {1, HidLanguage::Polish, 10, 0x0D, 0x10},  // Control+J
        {1, HidLanguage::Polish, 13, 0x10, 0x10},  // Control+M
        {1, HidLanguage::Spanish, 13, 0x10, 0x10},
        {2, HidLanguage::Polish, 0x0105, 0x04, 0x40},
        {3, HidLanguage::Polish, 'a', 0, 0},
        {0, HidLanguage::None, 'a', 0, 0},
        {0, HidLanguage::Polish, 0x1061, 0, 0},  // volume up: 256 and up, not its low byte 'a'
        {0, HidLanguage::Polish, 0x0161, 0, 0},
        {0, HidLanguage::Polish, -1, 0, 0},
        {0, HidLanguage::Polish, 1, 0, 0},  // a key without an entry
    };
    for (const Case& c : cases) {
        const shell::HidKey key = shell::hidKeyFor(c.hostKind, c.language, c.code);
        // The host kind and code are printed because a loop over a table would otherwise not show
        // which row failed.
        EXPECT_EQ(key.usage, c.usage) << "kind " << c.hostKind << " code " << c.code;
        EXPECT_EQ(key.modifiers, c.modifiers) << "kind " << c.hostKind << " code " << c.code;
    }
}

TEST(HidKeyTable, LanguageFolderAndPrefixKeys) {
    EXPECT_EQ(shell::hidLanguageOf(u"\\Flashdisk\\Vondrel\\Polish\\"), HidLanguage::Polish);
    EXPECT_EQ(shell::hidLanguageOf(u"\\Flashdisk\\Vondrel\\English\\"), HidLanguage::English);
    EXPECT_EQ(shell::hidLanguageOf(u"\\X\\Portuguese\\"), HidLanguage::Portuguese);
    EXPECT_EQ(shell::hidLanguageOf(u"\\X\\EnglishPolish\\"), HidLanguage::Polish)
        << "the first language in the tables' order wins";
    // A folder that names no known language, like an empty one, gives None, and the key table
    // above shows that None has no rows.
    EXPECT_EQ(shell::hidLanguageOf(u"\\X\\Test\\"), HidLanguage::None);
    EXPECT_EQ(shell::hidLanguageOf(u""), HidLanguage::None);

    // The usages run in step with the letters: 'a' is 0x3A and 'l', eleven further on, is 0x45.
    // The neighbour 'm' and the capital 'A' fall outside the range and give 0.
    EXPECT_EQ(shell::functionKeyUsage('a'), 0x3A);
    EXPECT_EQ(shell::functionKeyUsage('c'), 0x3C);
    EXPECT_EQ(shell::functionKeyUsage('l'), 0x45);
    EXPECT_EQ(shell::functionKeyUsage('m'), 0);
    EXPECT_EQ(shell::functionKeyUsage('A'), 0);

    // Arrow codes depend on the language: 236 is the down arrow in the Polish rows but nothing in
    // the Spanish ones, where 151 takes its place. A usage of 0 means the key has no arrow.
    const shell::HidArrow up = shell::hidArrowFor(1, HidLanguage::Polish, 226);
    EXPECT_EQ(up.usage, 0x52);
    EXPECT_TRUE(up.withAlt);
    EXPECT_EQ(shell::hidArrowFor(1, HidLanguage::Spanish, 151).usage, 0x51);
    EXPECT_EQ(shell::hidArrowFor(1, HidLanguage::Spanish, 236).usage, 0);
    EXPECT_EQ(shell::hidArrowFor(0, HidLanguage::Polish, 226).usage, 0) << "host kind 1 only";
}

// Every row of the Polish host kind 0 table, typed on the simulated host's own Polish layout,
// gives back its character; and every character a Polish user types has a row.
TEST(HidKeyTable, PolishRowsTypeTheirCharactersOnThePolishHost) {
    const shell::HidKeyTable* table = shell::hidKeyTable(0, HidLanguage::Polish);
    // Has to be an ASSERT: the loop dereferences the pointer, so the test must stop here if the
    // table is absent.
    ASSERT_NE(table, nullptr);
    int rows = 0;
    for (int code = 0; code < 256; ++code) {
        const shell::HidKey key = (*table)[static_cast<std::size_t>(code)];
        // Empty rows are skipped, not failed, which is why the rows are counted and the total
        // checked after the loop.
        if (key.usage == 0)
            continue;
        ++rows;
        // The index is a key code, not always a character: 5 stands for the new line and 9 for the
        // tab. Other codes are read as Windows-1250, so 185 becomes U+0105.
        const char16_t expected = code == 5   ? u'\n'
                                  : code == 9 ? u'\t'
                                              : shell::cp1250ToUnicode(static_cast<char16_t>(code));
        EXPECT_EQ(platform::internal::hostTypedCharacter(key.modifiers, key.usage), expected)
            << "code " << code;
    }
    // Without this count a table that lost its rows would pass the loop unnoticed. 95 is the codes
    // 32 to 126 and 18 is nine Polish letters in two cases, 115 rows together.
    EXPECT_EQ(rows, 2 + 95 + 18) << "new line, tab, printable ASCII and the Polish letters";
    // Goes through the lookup by Unicode value, while the loop above read the table directly by
    // byte, so the conversion between the two is covered here.
    for (const char16_t c : std::u16string(u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ")) {
        EXPECT_NE(shell::hidKeyFor(0, HidLanguage::Polish, c).usage, 0) << int(c);
    }
    // The US host shares the Polish programmer layout's ASCII.
    const shell::HidKeyTable* english = shell::hidKeyTable(0, HidLanguage::English);
    // In this range the code is itself the expected character, so no conversion is needed.
    for (int code = 32; code < 127; ++code) {
        const shell::HidKey key = (*english)[static_cast<std::size_t>(code)];
        EXPECT_EQ(platform::internal::hostTypedCharacter(key.modifiers, key.usage), code);
    }
}

class HidReports : public ::testing::Test {
protected:
    test::ClockDriver clock;
    test::FakeRadio radio;
};

TEST_F(HidReports, KeysPressAndRelease) {
    // Does the table lookup and the sending together, as one ordinary key press with the second
    // key left at 0.
    const auto send = [](int code) {
        const shell::HidKey key = shell::hidKeyFor(0, HidLanguage::Polish, code);
        shell::sendHidKeyReport(key.usage, 0, key.modifiers);
    };
    send('a');
    send('A');
    send(0x0105);
    // Three presses of three reports each are laid end to end, so the comparison checks the order
    // and the count of all nine.
    std::vector<std::string> expected;
    for (const auto& press :
         {keyPress(0x00, 0x04, 0), keyPress(0x02, 0x04, 0), keyPress(0x40, 0x04, 0)})
        expected.insert(expected.end(), press.begin(), press.end());
    EXPECT_EQ(radio.raw, expected);
    EXPECT_TRUE(radio.sent.empty()) << "reports go raw, not as commands";

    radio.raw.clear();
    shell::sendHidKeyReport(shell::functionKeyUsage('c'), 0, 0);  // the function prefix
    EXPECT_EQ(radio.raw, keyPress(0, 0x3C, 0));
    radio.raw.clear();
    const shell::HidKey x = shell::hidKeyFor(0, HidLanguage::Polish, 'x');
    // The prefix key takes the first key position and the letter the second, so the host sees both
    // down in one report: 0x49, then 0x1B.
    shell::sendHidKeyReport(shell::kHidInsertUsage, x.usage, x.modifiers);  // the Insert prefix
    EXPECT_EQ(radio.raw, keyPress(0, 0x49, 0x1B));
    radio.raw.clear();
    shell::sendHidKeyReport(shell::kHidCapsLockUsage, 0, 0);
    EXPECT_EQ(radio.raw, keyPress(0, 0x39, 0));
    radio.raw.clear();
    // Usage 0 is not filtered out by the sender: the three reports still go out, all with zero
    // keys.
    shell::sendHidKeyReport(0, 0, 0);  // a key without an entry
    EXPECT_EQ(radio.raw, keyPress(0, 0, 0));
}

TEST_F(HidReports, ConsumerButtonsAndTheModuleOff) {
    shell::sendConsumerPress1();
    shell::sendConsumerPress2();
    // Each consumer press is two reports, the button value and then zero, so the same released
    // report is expected after either button.
    const std::string released = bytes({0x9F, 0x03, 0xA1, 0x02, 0x00});
    EXPECT_EQ(radio.raw,
              (std::vector<std::string>{bytes({0x9F, 0x03, 0xA1, 0x02, 0x01}), released,
                                        bytes({0x9F, 0x03, 0xA1, 0x02, 0x02}), released}));
    radio.raw.clear();
    shell::ShellState& state = shell::shellState();
    // The two conditions are tried one at a time: first the module off, then the module on again
    // but Bluetooth unavailable. Each must silence both key and consumer reports by itself.
    state.globalKeys.bluetooth.moduleOn = 0;
    shell::sendHidKeyReport(0x04, 0, 0);
    shell::sendConsumerPress1();
    state.globalKeys.bluetooth.moduleOn = 1;
    state.parameters.bluetoothUnavailable = 1;
    shell::sendConsumerPress2();
    shell::sendHidKeyReport(0x04, 0, 0);
    EXPECT_TRUE(radio.raw.empty());
}

// The hold, on a clock that moves only when the test moves it: the keys-released report must
// come exactly `hold` ms after the press, the all-released one 20 ms later.
class HidKeyHold : public ::testing::Test {
protected:
    // With the manual clock, time stands still between the test's own advances, so the report
    // ticks can be compared exactly.
    void SetUp() override { platform::sim::setManualClock(true); }
    // The clock mode, the press-time function and the hold flag are shared state outside the
    // fixture; left set, they would change the timing of later tests.
    void TearDown() override {
        platform::sim::setManualClock(false);
        shell::shellState().boundFunctions.keyboard.getc_klaw_press_time = nullptr;
        shell::shellState().neighbours.flags.hidKeyHold = 0;
    }
    // Polls in real time, since the device clock is stopped. It gives up after 100000 sleeps of
    // 100 microseconds, about ten seconds or more, and returns false instead of hanging.
    static bool waitsReach(uint64_t count) {
        for (int i = 0; i < 100000 && platform::sim::manualWaitsBegun() < count; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        return platform::sim::manualWaitsBegun() >= count;
    }
    // Sends one key whose press lasted `pressed` ms; the gaps between its three reports.
    std::vector<uint32_t> gaps(int pressed, bool keyHold, uint32_t expectedHold) {
        s_pressed = pressed;
        shell::ShellState& state = shell::shellState();
        // The lambda captures nothing, so the press length reaches it through the static
        // s_pressed, which is atomic because the sender thread may read it.
        state.boundFunctions.keyboard.getc_klaw_press_time = []() -> int {
            return s_pressed.load();
        };
        state.neighbours.flags.hidKeyHold = keyHold ? 1 : 0;
        radio.raw.clear();
        radio.rawTicks.clear();
        // The count of waits runs on from earlier calls, so it is read before the thread starts;
        // read later, it might already include the sender's first wait.
        const uint64_t base = platform::sim::manualWaitsBegun();
        std::atomic<bool> done{false};
        // The send blocks on the stopped clock between its reports, so it needs a thread of its
        // own while this one moves the time.
        std::thread sender([&done] {
            shell::sendHidKeyReport(0x04, 0, 0);
            done = true;
        });
        // The clock may move only once the sender is waiting. Moved earlier, the time would pass
        // before the wait began and the sender would go on waiting.
        EXPECT_TRUE(waitsReach(base + 1));
        // Stops one tick short and then adds the last: 1499 + 1 = 1500. If the real hold is
        // longer, the second wait does not begin and the check after this fails.
        platform::sim::advanceClock(expectedHold - 1);
        platform::sim::advanceClock(1);
        EXPECT_TRUE(waitsReach(base + 2));
        platform::sim::advanceClock(shell::kHidReportWaitMs);
        for (int i = 0; i < 100000 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (!done)
            platform::sim::advanceClock(60000);  // a wrong hold: free the sender all the same
        // Joining comes before the ticks are read, so the sender has finished recording, and a
        // thread still joinable at its destruction would end the program.
        sender.join();
        // Any other number of reports gives an empty vector, which fails the caller's comparison
        // without indexing past the end.
        if (radio.rawTicks.size() != 3)
            return {};
        return {radio.rawTicks[1] - radio.rawTicks[0], radio.rawTicks[2] - radio.rawTicks[1]};
    }

    static inline std::atomic<int> s_pressed{0};
    test::FakeRadio radio;
};

TEST_F(HidKeyHold, AKeyHeldLongIsHeldOnTheHostOnlyWithKeyHold) {
    // With the flag on, a press of 1500 ms is held for its full length. With it off, or with a
    // press of 900 ms, the hold is the plain 20 ms; the second gap is 20 in all three cases.
    EXPECT_EQ(gaps(1500, true, 1500), (std::vector<uint32_t>{1500, 20}));
    EXPECT_EQ(gaps(1500, false, 20), (std::vector<uint32_t>{20, 20}));
    EXPECT_EQ(gaps(900, true, 20), (std::vector<uint32_t>{20, 20})) << "a second or less taps";
}

}  // namespace
