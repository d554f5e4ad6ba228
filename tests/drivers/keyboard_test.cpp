// The keyboard exports of both libraries driven as the shell drives them: a key script on the
// simulated board, then getc/getb/getc_audio calls, checked against the chord table's codes.

#include <gtest/gtest.h>

#include <Gorsen>
#include <KeyCode.h>
#include <cstdint>

#include "platform/board/board.h"
#include "platform/base/clock.h"
#include "platform/board/key_source.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace drivertest;

enum class Read { Getc, Getb, Audio };

struct KeyCase {
    const char* name;
    const char* only;  // one library, or null for both
    int mode;
    Read read;
    const char* script;
    std::vector<int> codes;  // 16-bit
};

const KeyCase kCases[] = {
    {"single_dot", nullptr, 0, Read::Getc, "press 1", {0x61}},
    {"chord_is_everything_held",
     nullptr,
     0,
     Read::Getc,
     "down 1\nwait 30\ndown 2\nwait 30\nup 1\nwait 30\nup all",
     {0x62}},
    {"dots_apart_or_together", nullptr, 0, Read::Getc, "press 1 2\npress 21", {0x62, 0x62}},
    {"mode1_two_halves", nullptr, 1, Read::Getc, "press 12\npress 1", {0x66}},
    {"mode2_two_halves", nullptr, 2, Read::Getc, "press 4\npress 45", {0x64}},
    {"mode1_two_hand_chord_whole",
     nullptr,
     1,
     Read::Getc,
     "press 14\npress 12\npress 1",
     {0x63, 0x66}},
    {"mode1_extra_ends_at_once", nullptr, 1, Read::Getc, "press 1 next", {kExtraKeyNext | 'a'}},
    {"extras_alone",
     nullptr,
     0,
     Read::Getc,
     "press next\npress pause\npress prev\npress power",
     {kExtraKeyNext, kExtraKeyPause, kExtraKeyPrevious, kExtraKeyPower}},
    {"getb_number_sign",
     nullptr,
     0,
     Read::Getb,
     "press 3456\npress 1\npress 12\npress 245\npress 36\npress 1",
     {0, '1', '2', '0', ' ', 'a'}},
    {"getb_capital_sign", nullptr, 0, Read::Getb, "press 46\npress 1\npress 1", {'A', 'a'}},
    {"modifier_then_two_half_letter",
     "Gorsen61",
     1,
     Read::Getc,
     "press 78 for 500\npress 1\npress 1\npress 1",
     {0x1063}},
    {"short_lone_dot8_is_a_key", nullptr, 1, Read::Getc, "press 8\npress 14", {0, 0x63}},
    // Long holds well past the 400 ms bound, so a reader that sees the press late still
    // counts them long.
    {"long_lone_dot8_starts_second_half",
     "Gorsen61",
     1,
     Read::Getc,
     "press 8 for 900\npress 1",
     {0x5A}},
    {"long_lone_dot8_is_a_key", "Gorsen", 1, Read::Getc, "press 8 for 900\npress 14", {0, 0x63}},
    {"audio_keys_in_pin_order",
     nullptr,
     0,
     Read::Audio,
     "press next for 100\nwait 100\npress pause for 100\nwait 100\npress prev for 100",
     {kExtraKeyNext, kExtraKeyPrevious, kExtraKeyPause}},  // second and third swapped
};

class Keyboard : public ::testing::TestWithParam<std::tuple<const char*, KeyCase>> {
protected:
    void SetUp() override {
        installDevice(m_root.path());
        // The stepped clock: a host busy with other tests can neither stall a read past a
        // scripted chord nor stretch a hold.
        platform::sim::setSteppedClock(true);
    }
    void TearDown() override {
        platform::sim::clearKeyScript();
        platform::sim::setTimeScale(1);
    }

    // Opens the library on its own board with the fixture's chord table.
    void* open(const std::string& name) {
        platform::sim::setModuleType(name == "Gorsen" ? "17" : "za61");
        void* library = openLibrary(name);
        symbol<decltype(&Close_GPIO)>(library, "Close_GPIO")();
        symbol<decltype(&Open_GPIO)>(library, "Open_GPIO")();
        symbol<decltype(&Init_klaw)>(library,
                                     "Init_klaw")(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\");
        return library;
    }

    test::TempDeviceRoot m_root;
};

TEST_P(Keyboard, ScriptGivesCodes) {
    const std::string library = std::get<0>(GetParam());
    const KeyCase& c = std::get<1>(GetParam());
    if (c.only && library != c.only)
        GTEST_SKIP() << "only " << c.only;
    void* lib = open(library);
    std::string error;
    ASSERT_TRUE(platform::sim::setKeyScript(std::string("wait 40\n") + c.script, error)) << error;
    auto getc = symbol<decltype(&getc_klaw)>(lib, "getc_klaw");
    auto getb = symbol<decltype(&getb_klaw)>(lib, "getb_klaw");
    auto audio = symbol<decltype(&getc_audio)>(lib, "getc_audio");
    std::vector<int> codes;
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
        int code = c.read == Read::Getc   ? getc(1000, c.mode)
                   : c.read == Read::Getb ? getb(1000, c.mode)
                                          : audio(300);
        if (c.read != Read::Audio) {
            EXPECT_EQ(code, static_cast<int16_t>(code)) << "sign-extended 16-bit code";
        }
        codes.push_back(code & 0xFFFF);
    }
    EXPECT_EQ(codes, c.codes);
}

std::string caseName(const ::testing::TestParamInfo<Keyboard::ParamType>& info) {
    return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, Keyboard,
                         ::testing::Combine(::testing::Values("Gorsen61", "Gorsen"),
                                            ::testing::ValuesIn(kCases)),
                         caseName);

// The hold poll is paced on the device clock, so the press time is in ms on both libraries,
// and status_klaw sees what is held now without waiting.
TEST_F(Keyboard, PressTimeIsMillisecondsAndStatusIsImmediate) {
    for (const char* name : {"Gorsen61", "Gorsen"}) {
        void* lib = open(name);
        std::string error;
        ASSERT_TRUE(platform::sim::setKeyScript("wait 40\npress 12 for 1500", error));
        EXPECT_EQ(symbol<decltype(&getc_klaw)>(lib, "getc_klaw")(1000, 0), 0x62);
        int held = symbol<decltype(&getc_klaw_press_time)>(lib, "getc_klaw_press_time")();
        // Milliseconds of a 1.5 s hold; the reader sees press and release late on a loaded
        // machine, so the bound is wide, still far from any other unit.
        EXPECT_GE(held, 1000) << name;
        EXPECT_LE(held, 2500) << name;
        ASSERT_TRUE(platform::sim::setKeyScript("down 12 pause", error));
        auto status = symbol<decltype(&status_klaw)>(lib, "status_klaw");
        EXPECT_EQ(status() & 0xFFFF, kExtraKeyPause | 'b') << name;
        ASSERT_TRUE(platform::sim::setKeyScript("up all", error));
        EXPECT_EQ(status(), 0) << name;
    }
}

// A stuck key ends the read after a minute of holding, with no key and the last press time
// kept; the next read waits for its release within the caller's limit.
TEST_F(Keyboard, StuckKeyEndsTheReadAfterAMinute) {
    for (const char* name : {"Gorsen61", "Gorsen"}) {
        SCOPED_TRACE(name);
        void* lib = open(name);
        // Scaled time here: a minute of holding is thousands of polls, slower stepped than at
        // 100, where it is 0.6 s of host time and the upper bound leaves a loaded host 1.2 s.
        platform::sim::setTimeScale(100);
        std::string error;
        ASSERT_TRUE(
            platform::sim::setKeyScript("wait 40\npress 1 for 100\nwait 100\ndown 2", error))
            << error;
        auto getc = symbol<decltype(&getc_klaw)>(lib, "getc_klaw");
        auto pressTime = symbol<decltype(&getc_klaw_press_time)>(lib, "getc_klaw_press_time");
        EXPECT_EQ(getc(1000, 0), 0x61);
        const int pressed = pressTime();
        const double start = platform::deviceElapsedMs();
        KeyRead stuck(lib, 1000);
        EXPECT_EQ(stuck.result(30000), std::optional<int>(0));
        const double held = platform::deviceElapsedMs() - start;
        EXPECT_GE(held, 60000);
        EXPECT_LT(held, 180000);
        EXPECT_EQ(pressTime(), pressed);
        EXPECT_EQ(getc(20, 0), 0);
        platform::sim::clearKeyScript();
    }
}

// Short reads back to back, as the shell's key poller makes them, take every chord once:
// one that goes down as a read runs out, or between two reads, is the next read's.
TEST_F(Keyboard, BackToBackShortReadsLoseNoChord) {
    // Enough chords that the old loss (about one in forty in real time) shows in a run.
    constexpr int kChords = 100;
    void* lib = open("Gorsen61");
    std::string script = "wait 40\n";
    for (int i = 0; i < kChords; ++i)
        script += "press 1\nwait " + std::to_string(7 + (i * 13) % 50) + "\n";
    std::string error;
    ASSERT_TRUE(platform::sim::setKeyScript(script, error)) << error;
    auto getc = symbol<decltype(&getc_klaw)>(lib, "getc_klaw");
    int keys = 0;
    const double end = platform::deviceElapsedMs() + kChords * 200;
    while (keys < kChords && platform::deviceElapsedMs() < end)
        keys += getc(25, 0) == 0x61;
    EXPECT_EQ(keys, kChords);
}

// A table that cannot be read changes nothing.
TEST_F(Keyboard, MissingTableKeepsTheTable) {
    void* lib = open("Gorsen61");
    auto init = symbol<decltype(&Init_klaw)>(lib, "Init_klaw");
    init(u"\\FlashDisk\\Nowhere\\");
    init(nullptr);
    std::string error;
    ASSERT_TRUE(platform::sim::setKeyScript("down 1", error));
    EXPECT_EQ(symbol<decltype(&status_klaw)>(lib, "status_klaw")(), 0x61);
}

// A wait that runs out returns 0: the caller's limit counts 2 ms cycles.
TEST_F(Keyboard, NothingPressedTimesOut) {
    void* lib = open("Gorsen");
    double start = platform::deviceElapsedMs();
    EXPECT_EQ(symbol<decltype(&getc_klaw)>(lib, "getc_klaw")(50, 0), 0);
    double waited = platform::deviceElapsedMs() - start;
    EXPECT_GE(waited, 99);
    EXPECT_LT(waited, 250) << "a loaded host may stretch it, never by much";
    // A key held past the limit is never released within it: 0 again. (Held from before: one
    // that went down the moment the last read gave up would be read as a new press.)
    std::string error;
    ASSERT_TRUE(platform::sim::setKeyScript("down 1", error));
    EXPECT_EQ(symbol<decltype(&status_klaw)>(lib, "status_klaw")(), 0x61);
    platform::sleep(20);
    EXPECT_EQ(symbol<decltype(&getc_klaw)>(lib, "getc_klaw")(20, 0), 0);
}

}  // namespace
