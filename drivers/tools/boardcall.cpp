// boardcall: calls exports of the driver libraries one after another, as a caller would, and
// prints "NAME = VALUE" per call ("-" for none, three numbers for the sensor, 0xHH for i2c).
// CALL is export[:arg,...], sleep:MS or i2c:ADDR,REG (the simulated chip's register).

#include <VStrings>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "drivers/tools/driver_tool.h"
#include "platform/board/board.h"
#include "platform/base/clock.h"
#include "platform/base/options.h"

namespace {

const char kUsage[] =
    "usage: boardcall --library L [--library L2] [common options] CALL...\n"
    "CALL is EXPORT[:ARG,...] (numbers; text for WT32i_send_data/_RAW with \\n \\r \\\\ \\xHH;\n"
    "a device folder for Init_klaw), sleep:MS or i2c:ADDR,REG. Gorsen runs on a type 17 board "
    "unless\n"
    "--module-type says otherwise.\n";

enum class Kind { Void, Int, Sensor, Text, Raw, Wide, Receive };

struct Signature {
    const char* name;
    Kind kind;
    int numbers;  // int arguments
};

const Signature kSignatures[] = {
    {"Open_GPIO", Kind::Void, 0},
    {"Close_GPIO", Kind::Void, 0},
    {"power_off", Kind::Void, 0},
    {"audio_power_on", Kind::Void, 0},
    {"audio_power_off", Kind::Void, 0},
    {"BLUETOOTH_POWER_OFF", Kind::Void, 0},
    {"BLUETOOTH_POWER_ON", Kind::Void, 0},
    {"BLUETOOTH_COMMAND_BACK", Kind::Void, 0},
    {"Init_klaw", Kind::Wide, 0},
    {"getc_klaw", Kind::Int, 2},
    {"getb_klaw", Kind::Int, 2},
    {"getc_klaw_press_time", Kind::Int, 0},
    {"status_klaw", Kind::Int, 0},
    {"getc_audio", Kind::Int, 1},
    {"Close_klaw", Kind::Int, 1},
    {"TOLU_PLUS_DET", Kind::Int, 0},
    {"RTC_odczyt", Kind::Int, 1},
    {"RTC_zapis", Kind::Int, 6},
    {"RTC_alarm_set", Kind::Int, 4},
    {"battery_get", Kind::Int, 1},
    {"battery_set", Kind::Int, 0},
    {"battery_set_100", Kind::Int, 0},
    {"battery_set_2", Kind::Int, 0},
    {"USB_POWER_OFF", Kind::Int, 1},
    {"USB_POWER_ON", Kind::Int, 1},
    {"RGB_get", Kind::Sensor, 1},
    {"Light_get", Kind::Sensor, 1},
    {"WT32i_create_comm_connection", Kind::Int, 0},
    {"WT32i_close_comm_connection", Kind::Int, 0},
    {"WT32i_A2DP_HID_SET", Kind::Int, 0},
    {"WT32i_HFP_HID_SET", Kind::Int, 0},
    {"WT32i_send_data", Kind::Text, 0},
    {"WT32i_send_data_RAW", Kind::Raw, 0},
    {"WT32i_receive_data", Kind::Receive, 1},
};

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 'x' && i + 2 < text.size() &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

struct Call {
    std::string name;
    std::vector<long> numbers;
    std::string text;
    const Signature* signature = nullptr;
    void* function = nullptr;
};

bool parseNumbers(const std::string& list, std::vector<long>& out) {
    std::size_t start = 0;
    while (start <= list.size() && !list.empty()) {
        std::size_t comma = list.find(',', start);
        long value = 0;
        if (!drivertool::parseInt(list.substr(start, comma - start), value))
            return false;
        out.push_back(value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return true;
}

// Checks a call against the libraries; false with the message for a bad one.
bool prepare(const std::string& text, const std::vector<platform::LibraryHandle>& libraries,
             Call& call, std::string& error) {
    std::size_t colon = text.find(':');
    call.name = text.substr(0, colon);
    std::string args = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (call.name == "sleep" || call.name == "i2c") {
        if (!parseNumbers(args, call.numbers) ||
            call.numbers.size() != (call.name == "sleep" ? 1u : 2u) || call.numbers[0] < 0) {
            error = text + ": " + (call.name == "sleep" ? "needs sleep:MS" : "needs i2c:ADDR,REG");
            return false;
        }
        return true;
    }
    for (platform::LibraryHandle library : libraries) {
        if (!call.function)
            call.function = platform::librarySymbol(library, call.name.c_str());
    }
    for (const Signature& s : kSignatures) {
        if (call.name == s.name)
            call.signature = &s;
    }
    if (!call.function || !call.signature) {
        error = call.name + ": no such export";
        return false;
    }
    Kind kind = call.signature->kind;
    if (kind == Kind::Text || kind == Kind::Raw || kind == Kind::Wide) {
        call.text = kind == Kind::Wide ? args : unescape(args);  // a device path keeps its '\'
        return true;
    }
    if (!parseNumbers(args, call.numbers) ||
        static_cast<int>(call.numbers.size()) != call.signature->numbers) {
        error = text + ": needs " + std::to_string(call.signature->numbers) + " numbers";
        return false;
    }
    return true;
}

int callInt(void* f, const std::vector<long>& n) {
    auto a = [&](std::size_t i) { return static_cast<int>(n[i]); };
    switch (n.size()) {
        case 0:
            return reinterpret_cast<int (*)()>(f)();
        case 1:
            return reinterpret_cast<int (*)(int)>(f)(a(0));
        case 2:
            return reinterpret_cast<int (*)(int, int)>(f)(a(0), a(1));
        case 4:
            return reinterpret_cast<int (*)(int, int, int, int)>(f)(a(0), a(1), a(2), a(3));
        default:
            return reinterpret_cast<int (*)(int, int, int, int, int, int)>(f)(a(0), a(1), a(2),
                                                                              a(3), a(4), a(5));
    }
}

std::string run(const Call& call) {
    if (call.name == "sleep") {
        platform::sleep(static_cast<uint32_t>(call.numbers[0]));
        return "-";
    }
    if (call.name == "i2c") {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X",
                      platform::sim::chipRegister(static_cast<uint8_t>(call.numbers[0]),
                                                  static_cast<uint8_t>(call.numbers[1])));
        return hex;
    }
    switch (call.signature->kind) {
        case Kind::Void:
            reinterpret_cast<void (*)()>(call.function)();
            return "-";
        case Kind::Int:
            return std::to_string(callInt(call.function, call.numbers));
        case Kind::Sensor: {
            int v[3] = {0, 0, 0};
            reinterpret_cast<void (*)(int, int*, int*, int*)>(call.function)(
                static_cast<int>(call.numbers[0]), &v[0], &v[1], &v[2]);
            return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
        }
        case Kind::Text:
            return std::to_string(
                reinterpret_cast<int (*)(const char*)>(call.function)(call.text.c_str()));
        case Kind::Raw:
            return std::to_string(reinterpret_cast<int (*)(const void*, int)>(call.function)(
                call.text.data(), static_cast<int>(call.text.size())));
        case Kind::Wide: {
            std::u16string folder = utf8ToUtf16(call.text);
            reinterpret_cast<void (*)(const char16_t*)>(call.function)(folder.c_str());
            return "-";
        }
        case Kind::Receive: {
            std::vector<char> buffer(static_cast<std::size_t>(std::max(call.numbers[0], 1L)), '\0');
            return std::to_string(reinterpret_cast<int (*)(void*, int)>(call.function)(
                buffer.data(), static_cast<int>(call.numbers[0])));
        }
    }
    return "-";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
    platform::Options options;
    options.add("--library", "NAME", "a driver library to load (repeatable)",
                [&](const std::string& value, std::string& error) {
                    names.push_back(value);
                    return true;
                });
    drivertool::defaultPxaBoard(argc, argv);
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (options.helpRequested()) {
        std::printf("%s%s", kUsage, options.usage().c_str());
        return 0;
    }
    if (names.empty() || rest.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    std::vector<platform::LibraryHandle> libraries;
    for (const std::string& name : names) {
        platform::LibraryHandle handle = drivertool::loadDriver(name);
        if (!handle)
            return 1;
        libraries.push_back(handle);
    }
    std::vector<Call> calls(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (!prepare(rest[i], libraries, calls[i], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    for (const Call& call : calls) {
        std::string value = run(call);
        std::printf("%s = %s\n", call.name.c_str(), value.c_str());
        std::fflush(stdout);
    }
    return 0;
}
