// Timings of the tone synthesiser (Release build): building the table of 36 sine periods, and
// filling the longest note, a dotted 3000 ms one.

#include <benchmark/benchmark.h>

#include <vector>

#include "shell/core/tone_output.h"

namespace {

void BuildToneTable(benchmark::State& state) {
    static shell::ToneTable table;
    for (auto _ : state) {
        shell::fillToneTable(table);
        benchmark::DoNotOptimize(table.notes[35].sample[0]);
    }
}
BENCHMARK(BuildToneTable);

void FillDottedNote3000Ms(benchmark::State& state) {
    static shell::ToneTable table;
    shell::fillToneTable(table);
    std::vector<int16_t> samples(shell::kToneBufferBytes / 2);
    const uint32_t bytes = shell::toneBytes(shell::kToneMaxMs, 1);
    for (auto _ : state) {
        shell::fillToneSamples(table, 0, bytes, samples.data());
        benchmark::DoNotOptimize(samples[bytes / 2 - 1]);
    }
}
BENCHMARK(FillDottedNote3000Ms);

}  // namespace
