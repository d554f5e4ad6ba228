// Benchmark of the WAV editor on a one-hour 16 kHz mono recording (115 MB, Release build):
// rebuilding the segment list from 1499 edit records (the goal 1 ms; over the pair tree about
// 0.15 ms of CPU on the development machine, where a walk of the list per record took 1.7 ms),
// and saving a cut under a new name.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/files.h"
#include "shell/reading/wav_header.h"
#include "shell/reading/wav_save.h"
#include "shell/reading/wav_segments.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr uint32_t kByteRate = 32000;
constexpr uint32_t kAudioBytes = 3600 * kByteRate;
constexpr uint32_t kEnd = 44 + kAudioBytes;

// Alternating copies of a second into the middle and cuts of half a second: every record
// splits pairs, so the list grows towards its limit.
std::vector<shell::WavEditRecord> manyRecords() {
    std::vector<shell::WavEditRecord> records;
    for (uint32_t i = 0; records.size() < 1499; ++i) {
        const uint32_t at = 44 + (i * 2 + 1) * kByteRate;
        if (i % 2 == 0)
            records.push_back({at, 44 + i * kByteRate, 44 + (i + 1) * kByteRate, kByteRate});
        else
            records.push_back({0, at, at + kByteRate / 2, kByteRate / 2});
    }
    return records;
}

void WavEditorRebuild1499Records(benchmark::State& state) {
    const std::vector<shell::WavEditRecord> records = manyRecords();
    shell::WavSegmentList list;
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::buildWavSegmentList(list, records.data(), 1499, kEnd));
    state.counters["pairs"] = shell::wavSegmentCount(list);
}
BENCHMARK(WavEditorRebuild1499Records)->Unit(benchmark::kMicrosecond);

void WavEditorSaveACutOfAnHour(benchmark::State& state) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk");
    const shell::WavHeader header = shell::writeWavHeader(kAudioBytes, 1, 16000, 16);
    {
        platform::File out = platform::File::open(u"\\FlashDisk\\hour.wav", platform::Access::Write,
                                                  platform::Disposition::CreateAlways);
        const std::string second(kByteRate, '\x11');
        uint32_t done = 0;
        bool written = out.isOpen() && out.write(header.data(), 44, &done);
        for (int s = 0; written && s < 3600; ++s)
            written = out.write(second.data(), kByteRate, &done);
        if (!written) {
            state.SkipWithError("the recording could not be written");
            return;
        }
    }
    shell::WavAudio audio;
    audio.channels = 1;
    audio.sampleRate = 16000;
    audio.bitsPerSample = 16;
    audio.blockAlign = 2;
    audio.byteRate = kByteRate;
    audio.dataStart = 44;
    audio.dataBytes = kAudioBytes;
    const shell::WavEditRecord cut{0, 44 + 600 * kByteRate, 44 + 660 * kByteRate, 60 * kByteRate};
    shell::WavSegmentList list;
    shell::buildWavSegmentList(list, &cut, 1, kEnd);
    platform::File source = platform::File::open(u"\\FlashDisk\\hour.wav", platform::Access::Read,
                                                 platform::Disposition::OpenExisting);
    for (auto _ : state)
        if (!shell::saveEditedWav(source, audio, list, u"\\FlashDisk\\cut.wav")) {
            state.SkipWithError("the save failed");
            return;
        }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            (kAudioBytes - 60 * kByteRate));
}
BENCHMARK(WavEditorSaveACutOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
