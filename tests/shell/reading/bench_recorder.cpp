// Benchmark of the recorder's work per 10-second buffer at 44.1 kHz (Release build): the
// filter with both click rules and the gain, then the buffer appended to a file on the device.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/storage/files.h"
#include "shell/reading/recording_filter.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr std::size_t kSamples = kRate * 10;

// A quiet tone with a click every 1000 samples: both the rules and the gain have work.
std::vector<int16_t> sourceBuffer() {
    std::vector<int16_t> samples(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        samples[i] = static_cast<int16_t>((i % 200) * 50 - 5000 + (i % 1000 == 0 ? 9000 : 0));
    return samples;
}

void RecorderBufferFilterAndWrite(benchmark::State& state) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk");
    const std::vector<int16_t> source = sourceBuffer();
    std::vector<int16_t> buffer;
    platform::File file = platform::File::open(u"\\FlashDisk\\bench.wav", platform::Access::Write,
                                               platform::Disposition::CreateAlways);
    if (!file.isOpen()) {
        state.SkipWithError("the file could not be created");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        buffer = source;
        if (!file.seek(0, platform::SeekFrom::Begin)) {
            state.SkipWithError("seek failed");
            return;
        }
        state.ResumeTiming();
        shell::filterRecordedBuffer(buffer.data(), buffer.size(), kRate, true);
        uint32_t done = 0;
        if (!file.write(buffer.data(), static_cast<uint32_t>(buffer.size() * 2), &done)) {
            state.SkipWithError("write failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSamples * 2));
}
BENCHMARK(RecorderBufferFilterAndWrite)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
