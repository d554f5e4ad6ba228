// Speed of the speech engine stand-in and the speech audio output: espeak-ng Polish through the
// engine, the delay to the first PCM block, the test voice, and CAudioWinManager into the null
// sink. Counters give times real time (x_realtime). Built with the Release flavour; not a test.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "nscube.h"
#include "platform/audio/audio_settings.h"
#include "speech/audio/audio_win_manager.h"
#include "tests/platform/standins/nscube/nscube_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::u16string kSentence = u"Zażółć gęślą jaźń. Dzień dobry, jak się masz? ";  // 46 units

std::u16string polishText(std::size_t units) {
    std::u16string text;
    while (text.size() < units)
        text += kSentence;
    text.resize(units);
    return text;
}

// One engine with an espeak voice and the test voice, shared by the benchmarks.
test::EngineFixture& engine() {
    static test::EngineFixture fixture(
        {{"Ania.voice", test::voiceFile("Ania", "espeak", 1045, "pl")},
         {"Test.voice", test::voiceFile("Test", "test")}});
    return fixture;
}

NscChannel* channelFor(const char* voice) {
    static NscChannel* ania = engine().openChannel("Ania");
    static NscChannel* testVoice = engine().openChannel("Test");
    return std::string(voice) == "Ania" ? ania : testVoice;
}

// What a caller that only plays the PCM costs: a count of the bytes.
struct Counted {
    long long bytes = 0;
    bool done = false;
};

int countData(const void*, int32_t bytes, void* user) {
    static_cast<Counted*>(user)->bytes += bytes;
    return bytes;
}

int countEvent(int32_t event, const NscEvent*, void* user) {
    if (event == 1)
        static_cast<Counted*>(user)->done = true;
    return 0;
}

void speakThroughEngine(benchmark::State& state, const char* voice, std::size_t units) {
    std::u16string text = polishText(units);
    NscChannel* channel = channelFor(voice);
    std::vector<char> buffer(10000);
    double audioSeconds = 0;
    for (auto _ : state) {
        Counted counted;
        nscExitChannel(channel);
        nscAddTextW(channel, text.c_str(), nullptr);
        NscExecRecord record{countData, countEvent, 160, 1, 10000, buffer.data(), &counted};
        nscStartChannel(channel, &record);
        while (!counted.done)
            nscGetandProcess(engine().dispatcher(), 10);
        audioSeconds += counted.bytes / 44100.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}

void BM_EspeakPolish2000Characters(benchmark::State& state) {
    speakThroughEngine(state, "Ania", 2000);
}
BENCHMARK(BM_EspeakPolish2000Characters)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TestVoice2000Characters(benchmark::State& state) {
    speakThroughEngine(state, "Test", 2000);
}
BENCHMARK(BM_TestVoice2000Characters)->Unit(benchmark::kMillisecond)->UseRealTime();

// From nscStartChannel to the first data callback for a 179-character request: median of 20.
struct FirstBlock {
    Clock::time_point started;
    double ms = -1;
    bool done = false;
};

int onFirstData(const void*, int32_t bytes, void* user) {
    auto* first = static_cast<FirstBlock*>(user);
    if (first->ms < 0)
        first->ms =
            std::chrono::duration<double, std::milli>(Clock::now() - first->started).count();
    return bytes;
}

int onFirstEvent(int32_t event, const NscEvent*, void* user) {
    if (event == 1)
        static_cast<FirstBlock*>(user)->done = true;
    return 0;
}

void BM_FirstBlockOf179Characters(benchmark::State& state) {
    std::u16string text = polishText(179);
    NscChannel* channel = channelFor("Ania");
    std::vector<char> buffer(10000);
    double median = 0;
    for (auto _ : state) {
        std::vector<double> delays;
        for (int i = 0; i < 20; ++i) {
            FirstBlock first;
            nscExitChannel(channel);
            nscAddTextW(channel, text.c_str(), nullptr);
            NscExecRecord record{onFirstData, onFirstEvent, 160, 1, 10000, buffer.data(), &first};
            first.started = Clock::now();
            nscStartChannel(channel, &record);
            while (!first.done)
                nscGetandProcess(engine().dispatcher(), 10);
            delays.push_back(first.ms);
        }
        std::sort(delays.begin(), delays.end());
        median = (delays[9] + delays[10]) / 2;
    }
    state.counters["first_block_ms_median"] = median;
}
BENCHMARK(BM_FirstBlockOf179Characters)->Unit(benchmark::kMillisecond)->Iterations(1);

// An hour of 22,050 Hz mono in 10,000-byte blocks through CAudioWinManager into the null sink.
void BM_AudioWinManagerNullSink(benchmark::State& state) {
    platform::sim::setAudioSink("null");
    std::vector<char> block(10000, 3);
    const std::size_t blocks = 3600u * 44100u / block.size();
    double audioSeconds = 0;
    for (auto _ : state) {
        CAudioWinManager audio;
        audio.initAudio(0, nullptr);
        audio.configAudio(1, 22050, 16);
        audio.resetAudio();
        for (std::size_t i = 0; i < blocks; ++i)
            audio.playAudio(block.data(), static_cast<int32_t>(block.size()), 0);
        audio.drainAudio();
        audio.finishAudio();
        audioSeconds += blocks * block.size() / 44100.0;
    }
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AudioWinManagerNullSink)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
