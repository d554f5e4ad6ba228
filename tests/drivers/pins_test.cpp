// Every key input of every module type's wiring, pressed through the key source, comes out as
// its own bit in the library that serves that module. A table with one code per single dot
// shows which dot the library saw.

#include <gtest/gtest.h>

#include <Gorsen>
#include <KeyCode.h>
#include <array>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/board/board.h"
#include "platform/board/key_source.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace drivertest;

struct Board {
    const char* library;
    const char* moduleType;
};

class Pins : public ::testing::TestWithParam<Board> {};

TEST_P(Pins, EveryKeyGivesItsBit) {
    test::TempDeviceRoot root;
    root.writeFile("FlashDisk/Vondrel/Pins/braille_table.vdl",
                   "#01011\n#01022\n#01033\n#01044\n#01055\n#01066\n#01077\n#01088\n");
    const Board& b = GetParam();
    platform::sim::setModuleType(b.moduleType);
    void* library = openLibrary(b.library);
    symbol<decltype(&Close_GPIO)>(library, "Close_GPIO")();
    symbol<decltype(&Open_GPIO)>(library, "Open_GPIO")();
    symbol<decltype(&Init_klaw)>(library, "Init_klaw")(u"\\FlashDisk\\Vondrel\\Pins\\");
    auto status = symbol<decltype(&status_klaw)>(library, "status_klaw");
    const struct {
        const char* keys;
        int code;
    } kKeys[] = {{"1", 0x101},
                 {"2", 0x102},
                 {"3", 0x103},
                 {"4", 0x104},
                 {"5", 0x105},
                 {"6", 0x106},
                 {"7", 0x107},
                 {"8", 0x108},
                 {"next", kExtraKeyNext},
                 {"pause", kExtraKeyPause},
                 {"prev", kExtraKeyPrevious},
                 {"power", kExtraKeyPower}};
    for (const auto& key : kKeys) {
        std::string error;
        ASSERT_TRUE(platform::sim::setKeyScript(std::string("down ") + key.keys, error)) << error;
        EXPECT_EQ(status() & 0xFFFF, key.code)
            << b.library << " type " << b.moduleType << " key " << key.keys;
    }
    platform::sim::clearKeyScript();
    EXPECT_EQ(status(), 0);
}

// A colour reading waits out its gate on the device clock and nothing else: the clock pulses and
// settle times of the bit-banged sensor cost no device time on the simulated port, and the
// counts are those of the gate the sensor saw.
TEST_P(Pins, AColourReadingWaitsOnlyItsGate) {
    const Board& b = GetParam();
    platform::sim::setModuleType(b.moduleType);
    void* library = openLibrary(b.library);
    symbol<decltype(&Close_GPIO)>(library, "Close_GPIO")();
    symbol<decltype(&Open_GPIO)>(library, "Open_GPIO")();
    platform::sim::setColour(150, 300, 450, 10);
    platform::sim::setManualClock(true);
    const uint64_t waits = platform::sim::manualWaitsBegun();
    auto get = symbol<decltype(&RGB_get)>(library, "RGB_get");
    std::future<std::array<int, 3>> reading = std::async(std::launch::async, [get] {
        std::array<int, 3> values{};
        get(20, &values[0], &values[1], &values[2]);
        return values;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (platform::sim::manualWaitsBegun() == waits &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    platform::sim::advanceClock(20);
    const bool ended = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    const uint64_t begun = platform::sim::manualWaitsBegun() - waits;
    platform::sim::setManualClock(false);  // a reading still waiting ends in device time
    EXPECT_TRUE(ended) << b.library << " " << b.moduleType;
    EXPECT_EQ(begun, 1u);
    EXPECT_EQ(reading.get(), (std::array<int, 3>{300, 600, 900}))
        << b.library << " " << b.moduleType;
    platform::sim::resetBoard();
}

// The command-back pulse holds both command lines high for the library's length of device time,
// 200 ms on the later board and 100 ms on the others, however loaded the host is.
TEST(PinsCommandBack, BothLinesAreHeldHighForThePulse) {
    const struct {
        const char* library;
        const char* moduleType;
        std::array<int, 2> pins;
        double ms;
    } kCases[] = {
        {"Gorsen61", "za61", {69, 67}, 200},
        {"Gorsen", "17", {17, 20}, 100},
        {"Gorsen", "9", {45, 8}, 100},
    };
    for (const auto& c : kCases) {
        platform::sim::setModuleType(c.moduleType);
        void* library = openLibrary(c.library);
        symbol<decltype(&Close_GPIO)>(library, "Close_GPIO")();
        symbol<decltype(&Open_GPIO)>(library, "Open_GPIO")();
        platform::sim::clearBoardLog();
        platform::sim::setManualClock(true);
        const uint64_t waits = platform::sim::manualWaitsBegun();
        auto pulse = symbol<decltype(&BLUETOOTH_COMMAND_BACK)>(library, "BLUETOOTH_COMMAND_BACK");
        std::future<void> done = std::async(std::launch::async, pulse);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (platform::sim::manualWaitsBegun() == waits &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        platform::sim::advanceClock(static_cast<uint32_t>(c.ms) - 1);
        const bool early =
            done.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready;
        platform::sim::advanceClock(1);
        const bool ended = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        platform::sim::setManualClock(false);  // a pulse still waiting ends in device time
        EXPECT_FALSE(early) << c.library << " " << c.moduleType;
        ASSERT_TRUE(ended) << c.library << " " << c.moduleType;
        for (int pin : c.pins) {
            std::vector<double> high, low;
            const std::string tag = " gpio " + std::to_string(pin) + " ";
            for (const std::string& line : platform::sim::boardLog()) {
                if (line.find(tag + "high") != std::string::npos)
                    high.push_back(std::stod(line));
                if (line.find(tag + "low") != std::string::npos)
                    low.push_back(std::stod(line));
            }
            ASSERT_EQ(high.size(), 1u) << c.library << " " << c.moduleType << " pin " << pin;
            ASSERT_EQ(low.size(), 1u) << c.library << " " << c.moduleType << " pin " << pin;
            EXPECT_DOUBLE_EQ(low[0] - high[0], c.ms) << c.library << " " << pin;
        }
        platform::sim::resetBoard();
    }
}

INSTANTIATE_TEST_SUITE_P(ModuleTypes, Pins,
                         ::testing::Values(Board{"Gorsen61", "za61"}, Board{"Gorsen", "2"},
                                           Board{"Gorsen", "8"}, Board{"Gorsen", "9"},
                                           Board{"Gorsen", "17"}),
                         [](const ::testing::TestParamInfo<Board>& info) {
                             return std::string(info.param.library) + "_" + info.param.moduleType;
                         });

// Type 9 has a second power-key input; either one is the key.
TEST(PinsType9, SecondPowerInput) {
    platform::sim::setModuleType("9");
    void* library = openLibrary("Gorsen");
    symbol<decltype(&Close_GPIO)>(library, "Close_GPIO")();
    symbol<decltype(&Open_GPIO)>(library, "Open_GPIO")();
    platform::sim::setInputPin(31, true);
    EXPECT_EQ(symbol<decltype(&status_klaw)>(library, "status_klaw")() & 0xFFFF, kExtraKeyPower);
}

}  // namespace
