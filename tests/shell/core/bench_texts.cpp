// Timings of the shell's language texts (Release build): the eleven texts of the generated test
// folder loaded and freed, and short_keys.vdl of 192 entries loaded into the key map.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/core/key_map.h"
#include "shell/core/menu_files.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr const char16_t* kFolder = u"\\FlashDisk\\Vondrel\\Languages\\Polish\\";

// One generated root for the whole run.
test::TempDeviceRoot& root() {
    static test::TempDeviceRoot root;
    static const bool made = [] {
        const auto run = test::runProgram({MAKE_TEST_LANGUAGE, "--root", root.path()}, root.path());
        if (run.status != 0) {
            std::fprintf(stderr, "make-test-language failed: %s\n", run.out.c_str());
            std::exit(1);
        }
        std::string keys;
        char entry[8];
        for (int k = 0; k < shell::kKeyMapEntries; ++k) {
            std::snprintf(entry, sizeof entry, "#%04X", 0x1000 + k);
            keys += std::string(entry) + "\r\n";
        }
        root.writeFile("FlashDisk/Vondrel/Languages/Polish/short_keys.vdl", keys);
        return true;
    }();
    (void)made;
    return root;
}

void LoadMenuFiles(benchmark::State& state) {
    root();
    shell::MenuTexts texts;
    for (auto _ : state) {
        if (!shell::loadMenuFiles(texts, kFolder))
            state.SkipWithError("loadMenuFiles failed");
        shell::freeMenuFiles(texts);
    }
}
BENCHMARK(LoadMenuFiles)->Unit(benchmark::kMicrosecond);

void LoadKeyMap(benchmark::State& state) {
    root();
    shell::KeyMap map;
    for (auto _ : state) {
        map.load(kFolder);
        benchmark::DoNotOptimize(map.slot(shell::KeySlot::kmPower));
    }
    if (map.entry(191) != 0x1000 + 191)
        state.SkipWithError("short_keys.vdl not read");
}
BENCHMARK(LoadKeyMap)->Unit(benchmark::kMicrosecond);

}  // namespace
