// Hot paths of the common services: one log line (open, append, close) and the conversions.
// Run the Release build: build/tests/bench/bench_ulmet.

#include <benchmark/benchmark.h>

#include "Ulmet.h"
#include "tests/support/temp_device_root.h"

namespace {

void BM_LogLine(benchmark::State& state) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/Vondrel");
    ul_initReporting(2, "\\FlashDisk\\Vondrel\\Reports.log", "\\FlashDisk\\Vondrel\\Errors.log");
    int line = 0;
    for (auto _ : state)
        ul_log2_println("fv_openDTBook: smil file %d of %s", ++line, "ncc.html");
    ul_initReporting(0, nullptr, nullptr);
}
// The budget is a median: a stray slow write (the host's disk) must not hide the typical line.
BENCHMARK(BM_LogLine)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConvertInt(benchmark::State& state) {
    const char16_t* texts[] = {u" -42 ", u"2147483647", u"42x", u"7"};
    int32_t value = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ul_convertTcsToInt(texts[i++ & 3], &value, 1));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertInt);

void BM_ConvertDouble(benchmark::State& state) {
    const char16_t* texts[] = {u"3,5", u"-.5", u"2.0E-3", u"1,25 kg"};
    double value = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ul_convertTcsToDouble(texts[i & 3], &value, int(i & 1)));
        ++i;
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertDouble);

}  // namespace

BENCHMARK_MAIN();
