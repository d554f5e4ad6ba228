// The tools' hot paths: a calculator result formatted into the pieces it is said in.

#include <benchmark/benchmark.h>

#include "shell/tools/calculator_speech.h"

namespace {

void BM_FormatCalculatorResult(benchmark::State& state) {
    const double values[] = {5, 2.5, -0.25, 1e20, 1e308, 3.14159265358979};
    for (auto _ : state)
        for (double value : values)
            benchmark::DoNotOptimize(shell::calculatorResultPieces(value));
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_FormatCalculatorResult);

}  // namespace

BENCHMARK_MAIN();
