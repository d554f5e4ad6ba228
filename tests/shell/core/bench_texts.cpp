// Timings of the shell's language texts (Release build): the eleven texts of the generated test
// folder loaded and freed, and short_keys.vdl of 192 entries loaded into the key map.

#include <benchmark/benchmark.h>

#include "shell/core/key_map.h"
#include "shell/core/menu_files.h"
#include "tests/shell/core/bench_language_root.h"

namespace {

using test::kBenchLanguageFolder;

void LoadMenuFiles(benchmark::State& state) {
    test::benchLanguageRoot();
    shell::MenuTexts texts;
    for (auto _ : state) {
        if (!shell::loadMenuFiles(texts, kBenchLanguageFolder))
            state.SkipWithError("loadMenuFiles failed");
        shell::freeMenuFiles(texts);
    }
}
BENCHMARK(LoadMenuFiles)->Unit(benchmark::kMicrosecond);

void LoadKeyMap(benchmark::State& state) {
    test::benchLanguageRoot();
    shell::KeyMap map;
    for (auto _ : state) {
        map.load(kBenchLanguageFolder);
        benchmark::DoNotOptimize(map.slot(shell::KeySlot::kmPower));
    }
    if (map.entry(191) != 0x1000 + 191)
        state.SkipWithError("short_keys.vdl not read");
}
BENCHMARK(LoadKeyMap)->Unit(benchmark::kMicrosecond);

}  // namespace
