// keyreader: reads keys through a keyboard library as the shell does and prints each code with
// its press time: "0x%04X <ms>".

#include <Gorsen>
#include <cstdio>
#include <string>
#include <vector>

#include "drivers/tools/driver_tool.h"
#include "platform/base/options.h"

namespace {

const char kUsage[] =
    "usage: keyreader --library Gorsen61|Gorsen [--keys FILE|-] [--mode 0|1|2]\n"
    "                 [--read getc|getb|audio] [--count N] [--limit L] [common options]\n"
    "Loads the library, opens its GPIO, reads the chord table of the Polish language folder and\n"
    "reads N keys (default 1), each printed as the 16-bit code and the press time in ms.\n"
    "Gorsen runs on a type 17 board unless --module-type says otherwise.\n";

bool intOption(const std::string& name, long low, long high, long& target, const std::string& value,
               std::string& error) {
    long parsed = 0;
    if (!drivertool::parseInt(value, parsed) || parsed < low || parsed > high) {
        error = name + " needs a number " + std::to_string(low) + "-" + std::to_string(high) +
                ", not '" + value + "'";
        return false;
    }
    target = parsed;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string library, read = "getc";
    long mode = 0, count = 1, limit = 1000;
    platform::Options options;
    options.add("--library", "Gorsen61|Gorsen", "the keyboard library to load",
                [&](const std::string& value, std::string& error) {
                    library = value;
                    if (value == "Gorsen61" || value == "Gorsen")
                        return true;
                    error = "--library needs Gorsen61 or Gorsen, not '" + value + "'";
                    return false;
                });
    options.add("--mode", "0|1|2", "keyboard mode: two-hand, one-hand left, one-hand right",
                [&](const std::string& v, std::string& e) {
                    return intOption("--mode", 0, 2, mode, v, e);
                });
    options.add("--read", "getc|getb|audio", "which read to call (default getc)",
                [&](const std::string& value, std::string& error) {
                    read = value;
                    if (value == "getc" || value == "getb" || value == "audio")
                        return true;
                    error = "--read needs getc, getb or audio, not '" + value + "'";
                    return false;
                });
    options.add("--count", "N", "how many reads (default 1)",
                [&](const std::string& v, std::string& e) {
                    return intOption("--count", 0, 1000000, count, v, e);
                });
    options.add("--limit", "L", "the reads' poll limit (default 1000)",
                [&](const std::string& v, std::string& e) {
                    return intOption("--limit", 0, 1000000, limit, v, e);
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
    if (!rest.empty() || library.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    platform::LibraryHandle handle = drivertool::loadDriver(library);
    if (!handle)
        return 1;
    auto openGpio =
        reinterpret_cast<decltype(&Open_GPIO)>(platform::librarySymbol(handle, "Open_GPIO"));
    auto initKlaw =
        reinterpret_cast<decltype(&Init_klaw)>(platform::librarySymbol(handle, "Init_klaw"));
    auto getc =
        reinterpret_cast<decltype(&getc_klaw)>(platform::librarySymbol(handle, "getc_klaw"));
    auto getb =
        reinterpret_cast<decltype(&getb_klaw)>(platform::librarySymbol(handle, "getb_klaw"));
    auto audio =
        reinterpret_cast<decltype(&getc_audio)>(platform::librarySymbol(handle, "getc_audio"));
    auto pressTime = reinterpret_cast<decltype(&getc_klaw_press_time)>(
        platform::librarySymbol(handle, "getc_klaw_press_time"));
    if (!openGpio || !initKlaw || !getc || !getb || !audio || !pressTime) {
        std::fprintf(stderr, "%s: keyboard exports missing\n", library.c_str());
        return 1;
    }
    openGpio();
    initKlaw(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\");
    for (long i = 0; i < count; ++i) {
        int code;
        if (read == "getc")
            code = getc(static_cast<int>(limit), static_cast<int>(mode));
        else if (read == "getb")
            code = getb(static_cast<int>(limit), static_cast<int>(mode));
        else
            code = audio(static_cast<unsigned>(limit));
        std::printf("0x%04X %d\n", static_cast<unsigned>(code) & 0xFFFF, pressTime());
        std::fflush(stdout);
    }
    return 0;
}
