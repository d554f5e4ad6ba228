// Times the key path on the simulated board: how soon a chord's code is returned after its keys
// are up, over 100 scripted chords (Release flavour; prints the numbers).

#include <Gorsen>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/board/board.h"
#include "platform/base/clock.h"
#include "platform/board/key_source.h"
#include "tests/drivers/driver_fixture.h"
#include "tests/support/temp_device_root.h"

int main() {
    using namespace drivertest;
    test::TempDeviceRoot root;
    installDevice(root.path());
    for (const char* name : {"Gorsen61", "Gorsen"}) {
        platform::sim::setModuleType(std::string(name) == "Gorsen" ? "17" : "za61");
        void* library = openLibrary(name);
        symbol<decltype(&Open_GPIO)>(library, "Open_GPIO")();
        symbol<decltype(&Init_klaw)>(library,
                                     "Init_klaw")(u"\\FlashDisk\\Vondrel\\Languages\\Polish\\");
        auto getc = symbol<decltype(&getc_klaw)>(library, "getc_klaw");
        std::string script = "wait 40\n";
        for (int i = 0; i < 100; ++i)
            script += "press 1\n";
        std::string error;
        platform::sim::setKeyScript(script, error);
        platform::sim::clearBoardLog();
        std::vector<double> returned;
        int wrong = 0;
        for (int i = 0; i < 100; ++i) {
            int code = getc(1000, 0);
            returned.push_back(platform::deviceElapsedMs());
            wrong += code != 0x61;
        }
        // The keys' real up times, from the board log (a stalled reader moves the script).
        std::vector<double> ups;
        for (const std::string& line : platform::sim::boardLog()) {
            if (line.find(" keys up") != std::string::npos)
                ups.push_back(std::stod(line));
        }
        std::vector<double> late;
        for (std::size_t i = 0; i < returned.size() && i < ups.size(); ++i)
            late.push_back(returned[i] - ups[i]);
        std::sort(late.begin(), late.end());
        if (late.size() != 100) {
            std::printf("%s: %zu key-up lines for 100 chords\n", name, late.size());
            continue;
        }
        std::printf(
            "%-8s 100 chords: %d wrong; code after keys up: median %.2f ms, max %.2f ms "
            "(the board log's ms are whole)\n",
            name, wrong, late[50], late.back());
    }
    return 0;
}
