// The libraries as a binder sees them: exactly their export lists, and sane answers when loaded
// into a plain program that has set up no board and opened no port.

#include <gtest/gtest.h>

#include <Gorsen>
#include <Halvic>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include "platform/base/clock.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/support/build_paths.h"

namespace {

using namespace drivertest;

std::set<std::string> definedExports(const std::string& path) {
    std::set<std::string> names;
    FILE* nm = ::popen(("nm -D --defined-only " + path).c_str(), "r");
    if (!nm)
        return names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        char address[64], type[8], name[256];
        if (std::sscanf(line, "%63s %7s %255s", address, type, name) == 3)
            names.insert(name);
    }
    ::pclose(nm);
    return names;
}

const std::set<std::string> kKeyboardAndBoard = {GORSEN_BOUND_EXPORTS, "getc_audio"};

TEST(DriverExports, ExactlyTheListedNames) {
    std::set<std::string> gorsen61 = kKeyboardAndBoard;
    gorsen61.insert("Close_klaw");
    EXPECT_EQ(gorsen61.size(), 27u);
    EXPECT_EQ(definedExports(GORSEN61_LIBRARY), gorsen61);
    EXPECT_EQ(kKeyboardAndBoard.size(), 26u);
    EXPECT_EQ(definedExports(GORSEN_LIBRARY), kKeyboardAndBoard);
    std::set<std::string> halvic = {HALVIC_EXPORTS};
    EXPECT_EQ(halvic.size(), 7u);
    EXPECT_EQ(definedExports(HALVIC_LIBRARY), halvic);
}

// Bound in the shell's order, every name resolves in both libraries.
TEST(DriverExports, ShellBindingOrderResolves) {
    for (const char* name : {"Gorsen61", "Gorsen"}) {
        void* library = openLibrary(name);
        for (const char* exportName : {GORSEN_BOUND_EXPORTS})
            EXPECT_NE(platform::librarySymbol(library, exportName), nullptr)
                << name << " " << exportName;
    }
}

TEST(DriverExports, PlainProgramWithoutBoard) {
    for (const std::string name : {"Gorsen61", "Gorsen"}) {
        void* library = openLibrary(name);
        EXPECT_EQ(symbol<decltype(&battery_get)>(library, "battery_get")(1), 65535) << name;
        EXPECT_EQ(symbol<decltype(&status_klaw)>(library, "status_klaw")(), 0) << name;
        EXPECT_EQ(symbol<decltype(&getc_klaw_press_time)>(library, "getc_klaw_press_time")(), 0);
        EXPECT_EQ(symbol<decltype(&USB_POWER_ON)>(library, "USB_POWER_ON")(5), 5) << name;
        double start = platform::deviceElapsedMs();
        EXPECT_EQ(symbol<decltype(&getc_klaw)>(library, "getc_klaw")(50, 0), 0) << name;
        double waited = platform::deviceElapsedMs() - start;
        EXPECT_GE(waited, 99) << name;
        EXPECT_LT(waited, 250) << name;
    }
    void* gorsen61 = openLibrary("Gorsen61");
    EXPECT_EQ(symbol<decltype(&Close_klaw)>(gorsen61, "Close_klaw")(7), 7);
    EXPECT_EQ(symbol<decltype(&RTC_odczyt)>(gorsen61, "RTC_odczyt")(3), 0);
    EXPECT_EQ(symbol<decltype(&RTC_zapis)>(gorsen61, "RTC_zapis")(1, 2, 3, 4, 5, 6), -1);

    void* halvic = openLibrary("Halvic");
    char buffer[16] = {};
    EXPECT_EQ(
        symbol<decltype(&WT32i_close_comm_connection)>(halvic, "WT32i_close_comm_connection")(), 0);
    EXPECT_EQ(symbol<decltype(&WT32i_send_data)>(halvic, "WT32i_send_data")("AT\n"), 0);
    EXPECT_EQ(symbol<decltype(&WT32i_send_data_RAW)>(halvic, "WT32i_send_data_RAW")("AT", 2), 0);
    EXPECT_EQ(symbol<decltype(&WT32i_receive_data)>(halvic, "WT32i_receive_data")(buffer, 16), 0);
    EXPECT_EQ(symbol<decltype(&WT32i_A2DP_HID_SET)>(halvic, "WT32i_A2DP_HID_SET")(), 0);
    EXPECT_EQ(symbol<decltype(&WT32i_HFP_HID_SET)>(halvic, "WT32i_HFP_HID_SET")(), 0);
}

}  // namespace
