// Timings of the built-in voice end to end: 50,000 characters of Polish spoken as 179-character
// requests into the null sink (how many times faster than real time), the delay to the first
// word's samples, and the peak memory of nvl-say. ctest runs it briefly; the figures that count
// come from the Release flavour.
#include <Nivla.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include <VStrings>

#include "platform/audio/audio_settings.h"
#include "platform/base/settings.h"
#include "synth/engine/binding.h"
#include "tests/support/build_paths.h"
#include "tests/synth/bench_requests.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kParagraph =
    "W poniedziałek 12 maja o godzinie 7 rano pociąg PKP z Krakowa do Warszawy spóźnił się o 25 "
    "minut. Pasażerowie czekali na peronie, a konduktor przepraszał każdego z osobna. Dzień był "
    "chłodny, wiał silny wiatr i padał drobny deszcz. Bilet kosztował 129 zł, czyli o 15 zł "
    "więcej niż w zeszłym roku. ";

std::vector<std::u16string> requests(std::size_t totalChars, std::size_t size) {
    return benchRequests(kParagraph, totalChars, size);
}

long long bytesWritten() {
    long long bytes = 0;
    for (const std::string& line : platform::sim::audioEvents()) {
        std::size_t at = line.find(" write ");
        if (at != std::string::npos)
            bytes += std::stoll(line.substr(line.find("bytes=") + 6));
    }
    platform::sim::clearAudioEvents();
    return bytes;
}

// The device image's libNivla.so, bound by name once for the whole run.
const nvl::NivlaBinding& voice() {
    static nvl::NivlaBinding binding;
    static bool bound = false;
    if (!bound) {
        platform::sim::setRoot(NVL_DEVICE_DIR);
        platform::LibraryHandle library = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Nivla.dll");
        bound = library && nvl::bindNivla(library, &binding);
    }
    return binding;
}

NvlEngine* openEngine() {
    if (!voice().init)
        return nullptr;
    platform::sim::setAudioSink("null");
    return voice().init(0, u"\\Flashdisk\\TTS-DATA\\NVL\\");
}

void BM_SpeakFiftyThousandCharacters(benchmark::State& state) {
    NvlEngine* engine = openEngine();
    if (!engine) {
        state.SkipWithError("no unit set");
        return;
    }
    const std::vector<std::u16string> texts = requests(50000, 179);
    double audioSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        long long bytes = 0;
        for (const std::u16string& text : texts) {
            voice().speak(engine, text.c_str(), nullptr, nullptr);
            bytes += bytesWritten();
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        audioSeconds += bytes / 2.0 / 14000.0;
    }
    state.counters["audio_s"] = audioSeconds / state.iterations();
    state.counters["x_real_time"] = wallSeconds > 0 ? audioSeconds / wallSeconds : 0;
    voice().terminate(engine);
}
BENCHMARK(BM_SpeakFiftyThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(1);

struct FirstWord {
    Clock::time_point start, first;
    bool seen = false;
};

int noteFirstWord(int event, int, void* user) {
    auto* f = static_cast<FirstWord*>(user);
    if (event == 2 && !f->seen) {
        f->first = Clock::now();
        f->seen = true;
    }
    return 1;
}

void BM_FirstWordOfALargestRequest(benchmark::State& state) {
    NvlEngine* engine = openEngine();
    if (!engine) {
        state.SkipWithError("no unit set");
        return;
    }
    const std::u16string request = requests(179, 179).front();
    double worstMs = 0;
    for (auto _ : state) {
        FirstWord first;
        first.start = Clock::now();
        voice().speak(engine, request.c_str(), noteFirstWord, &first);
        platform::sim::clearAudioEvents();
        worstMs = std::max(
            worstMs, std::chrono::duration<double, std::milli>(first.first - first.start).count());
    }
    state.counters["first_word_ms_worst"] = worstMs;
    voice().terminate(engine);
}
BENCHMARK(BM_FirstWordOfALargestRequest)->Unit(benchmark::kMillisecond);

void BM_NvlSayPeakMemory(benchmark::State& state) {
    const std::string text = utf16ToUtf8(requests(179, 179).front());
    long maxKb = 0;
    for (auto _ : state) {
        std::vector<std::string> args = {NVL_SAY,   "--root", NVL_DEVICE_DIR,
                                         "--audio", "null",   text};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, NVL_SAY, nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start nvl-say");
            return;
        }
        int status = 0;
        struct rusage usage = {};
        wait4(pid, &status, 0, &usage);
        maxKb = std::max(maxKb, usage.ru_maxrss);
    }
    state.counters["peak_rss_mb"] = maxKb / 1024.0;
}
BENCHMARK(BM_NvlSayPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
