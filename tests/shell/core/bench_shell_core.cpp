// Benchmarks of the shell core (Release build): binding every library of a test root as
// start-up does, and the export lookups alone. Run as bench_shell_core.

#include <benchmark/benchmark.h>

#include <vector>

#include "TambloBinding.h"
#include "UlmetBinding.h"
#include "platform/base/library_loader.h"
#include "platform/board/board.h"
#include "shell/core/shell_state.h"
#include "shell/core/library_binding.h"
#include "tests/device/test_device.h"

namespace {

using namespace shell;

void bindAll() {
    loadCommonLibrary();
    loadBookPlayerLibrary();
    loadMp3Engine(u"\\FlashDisk\\Vondrel\\Tamblo.dll", "\\FlashDisk\\Vondrel\\Errors_TMB.log");
    loadBluetoothLibrary();
    loadCalculatorLibrary();
    bindKeyboardLibrary(platform::moduleType());
    bindGamesLibrary();
    bindWifiLibrary();
    loadSpeechLibraries();
}

void releaseAll() {
    releaseLibraries(u"");
    releaseCommonLibrary();
}

// Every binder of start-up on a test root, and the releases (median of 20 runs).
void BindEveryLibrary(benchmark::State& state) {
    test::TestDevice device;
    for (auto _ : state) {
        bindAll();
        state.PauseTiming();
        releaseAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BindEveryLibrary)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);

// The binders' export lookups alone, over libraries already loaded: every name of every list.
void LookUpEveryExport(benchmark::State& state) {
    test::TestDevice device;
    bindAll();
    BoundFunctionTable& t = shellState().boundFunctions;
    std::vector<std::pair<void*, const char*>> lookups;
    auto add = [&](void* module, std::initializer_list<const char*> names) {
        for (const char* name : names)
            lookups.emplace_back(module, name);
    };
#define NAME_OF(name) #name,
    add(g_ulmet.module, {ULMET_BOUND_EXPORTS(NAME_OF)});
    add(t.bookPlayer.module, {FAROVEN_BOUND_EXPORTS(NAME_OF)});
    add(g_tamblo.module, {TAMBLO_BOUND_EXPORTS(NAME_OF)});
    add(t.bluetooth.module, {HALVIC_BOUND_EXPORTS(NAME_OF)});
    add(t.calculator.module, {ZEFFAN_BOUND_EXPORTS(NAME_OF)});
    add(t.keyboard.module, {KEYBOARD_BOUND_EXPORTS(NAME_OF)});
    add(t.speech.module, {RHODAL_BOUND_EXPORTS(NAME_OF)});
#undef NAME_OF
    for (auto _ : state) {
        int found = 0;
        for (const auto& [module, name] : lookups)
            found += platform::librarySymbol(module, name) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["lookups"] = static_cast<double>(lookups.size());
    releaseAll();
}
BENCHMARK(LookUpEveryExport)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
