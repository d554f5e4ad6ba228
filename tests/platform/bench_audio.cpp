// Throughput of the wave-out device: an hour of 22,050 Hz mono speech in 4,096-byte buffers
// through the null and the instant WAV capture sinks. Built with the Release flavour; not a test.

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/base/event.h"
#include "platform/audio/wave_out.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace platform;

constexpr std::size_t kBufferBytes = 4096;
constexpr std::size_t kHourBytes = 3600u * 22050u * 2u;
constexpr std::size_t kRing = 8;

struct Feed {
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> done{0};
    std::size_t total = kHourBytes / kBufferBytes;
    Event finished{Event::Reset::Manual};
};

// Rewrites each buffer from its own done callback until the hour has been written.
void refill(WaveOutHandle device, uint32_t message, uintptr_t instance, uintptr_t param1,
            uintptr_t) {
    if (message != kWaveOutDone)
        return;
    auto* feed = reinterpret_cast<Feed*>(instance);
    if (++feed->done == feed->total) {
        feed->finished.set();
        return;
    }
    if (feed->written.fetch_add(1) < feed->total)
        writeWaveOut(device, reinterpret_cast<WaveHeader*>(param1));
}

void playHour(benchmark::State& state, const std::string& sink) {
    sim::setAudioSink(sink);
    WaveFormat format = WaveFormat::pcm(22050, 1, 16);
    std::vector<std::vector<char>> data(kRing, std::vector<char>(kBufferBytes, 1));
    for (auto _ : state) {
        Feed feed;
        std::vector<WaveHeader> headers(kRing);
        WaveOutHandle device = nullptr;
        openWaveOut(&device, kWaveMapper, &format, refill, reinterpret_cast<uintptr_t>(&feed));
        for (std::size_t i = 0; i < kRing; ++i) {
            headers[i].data = data[i].data();
            headers[i].length = kBufferBytes;
            prepareWaveOutHeader(device, &headers[i]);
            feed.written++;
            writeWaveOut(device, &headers[i]);
        }
        feed.finished.wait(kInfinite);
        resetWaveOut(device);
        closeWaveOut(device);
    }
    sim::setAudioSink("null");
}

void HourOnNull(benchmark::State& state) {
    playHour(state, "null");
}
BENCHMARK(HourOnNull)->Unit(benchmark::kMillisecond)->Iterations(3);

void HourOnWavInstant(benchmark::State& state) {
    test::TempDeviceRoot root;
    playHour(state, "wav:" + root.host("captures") + ",instant");
}
BENCHMARK(HourOnWavInstant)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
