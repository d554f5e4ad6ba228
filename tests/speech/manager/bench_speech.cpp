// Timings of the speech manager (Release flavour): rh_initialize with the image's voices, the
// delay from rh_stopAndSpeak to the first buffer the wave-out device gets (espeak-ng's Polish
// voice and the built-in voice), idle and during speech (how long the call takes, and when the
// new text's first buffer follows), filtering 2,000 characters on the caller's thread,
// allocations while speaking, the CPU three idle streams take, and przeczytaj_komentarz taking
// the last line of the image's Polish messages.

#include <Rhodal.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/base/library_loader.h"
#include "platform/base/settings.h"
#include "tests/support/build_paths.h"

namespace {

std::atomic<long long> g_allocations{0};
std::atomic<long long> g_bytes{0};  // every byte ever allocated: an upper bound of what is held

platform::LibraryHandle g_rhodal = nullptr;
template <typename Fn>
Fn rh(const char* name) {
    return reinterpret_cast<Fn>(platform::librarySymbol(g_rhodal, name));
}
#define RH(name) rh<decltype(&::name)>(#name)

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Device milliseconds of the first "write" event among the log's entries from `from` on, or -1.
double firstWriteFrom(std::size_t from) {
    const std::vector<std::string> events = platform::sim::audioEvents();
    for (std::size_t i = from; i < events.size(); ++i) {
        if (events[i].find(" write") != std::string::npos)
            return std::atof(events[i].c_str());
    }
    return -1;
}

// Device milliseconds of the first "write" after the first reset among the entries from `from`
// on, or -1: a stop's reset takes back the old text's buffers, what follows is the new text's.
double firstWriteAfterResetFrom(std::size_t from) {
    const std::vector<std::string> events = platform::sim::audioEvents();
    for (std::size_t i = from; i < events.size(); ++i) {
        if (events[i].find(" reset returned=") != std::string::npos)
            return firstWriteFrom(i + 1);
    }
    return -1;
}

void firstBufferDelay(int voice, const char* name) {
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(voice);
    if (!stream) {
        std::printf("%s: no stream\n", name);
        return;
    }
    std::vector<double> delays;
    for (int i = 0; i < 20; ++i) {
        platform::sim::clearAudioEvents();
        // The log stamps whole milliseconds, rounded down: the start is taken the same way, or a
        // write in the start's own millisecond would be missed and the next buffer's taken for
        // it. Entries already logged (the last request's closing silence) are not this request's.
        const std::size_t from = platform::sim::audioEvents().size();
        const double start = std::floor(platform::deviceElapsedMs());
        RH(rh_stopAndSpeak)(stream, u"Dzień dobry, oto wiadomość.");
        double first = -1;
        for (int wait = 0; wait < 2000 && first < 0; ++wait) {
            platform::sleep(1);
            first = firstWriteFrom(from);
        }
        if (first >= 0)
            delays.push_back(first - start);
        RH(rh_stop)(stream);
        while (RH(rh_isSpeaking)(stream))
            platform::sleep(1);
    }
    if (!delays.empty())
        std::printf("first buffer after rh_stopAndSpeak, %s: median %.0f ms of %zu (whole ms)\n",
                    name, median(delays), delays.size());
    RH(rh_destroySpeechStream)(stream);
}

// rh_stopAndSpeak while a long text is being heard: how long the call takes (host time), and
// (an outside voice: the built-in one writes a closing silence after its stop) the device
// milliseconds from the call to the new text's first buffer.
void stopAndSpeakDuringSpeech(int voice, const char* name, bool firstBuffer) {
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(voice);
    if (!stream) {
        std::printf("%s: no stream\n", name);
        return;
    }
    const std::u16string longText(170, u'a');
    std::vector<double> calls, firsts;
    for (int i = 0; i < 20; ++i) {
        RH(rh_speak)(stream, longText.c_str());
        // Speaking, and its sound reaching the device.
        platform::sim::clearAudioEvents();
        for (int wait = 0; wait < 2000 && firstWriteFrom(0) < 0; ++wait)
            platform::sleep(1);
        platform::sleep(50);
        const std::size_t from = platform::sim::audioEvents().size();
        const double start = std::floor(platform::deviceElapsedMs());
        const auto called = Clock::now();
        RH(rh_stopAndSpeak)(stream, u"Dzień dobry, oto wiadomość.");
        calls.push_back(std::chrono::duration<double, std::milli>(Clock::now() - called).count());
        double first = -1;
        for (int wait = 0; firstBuffer && wait < 2000 && first < 0; ++wait) {
            platform::sleep(1);
            first = firstWriteAfterResetFrom(from);
        }
        if (first >= 0)
            firsts.push_back(first - start);
        RH(rh_stop)(stream);
        while (RH(rh_isSpeaking)(stream))
            platform::sleep(1);
    }
    std::printf("rh_stopAndSpeak during speech, %s: returns in median %.2f ms of %zu\n", name,
                median(calls), calls.size());
    if (!firsts.empty())
        std::printf("  the new text's first buffer: median %.0f ms after the call (whole ms)\n",
                    median(firsts));
    RH(rh_destroySpeechStream)(stream);
}

// przeczytaj_komentarz on line 887 of the shipped system_comments.vdl: the line feeds of the
// whole text counted, the line queued on the test voice (host time of the call).
void messageLine887(const std::string& root) {
    FILE* file = std::fopen(
        (root + "/FlashDisk/Vondrel/Languages/Polish/system_comments.vdl").c_str(), "rb");
    if (!file) {
        std::printf("przeczytaj_komentarz: no system_comments.vdl\n");
        return;
    }
    std::u16string text;
    int low = 0;
    for (int c, i = 0; (c = std::fgetc(file)) != EOF; ++i) {
        if (i % 2 == 0)
            low = c;
        else
            text += static_cast<char16_t>(low | c << 8);
    }
    std::fclose(file);
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(3);
    std::vector<double> calls;
    int spoken = 1;
    for (int i = 0; i < 20; ++i) {
        const auto called = Clock::now();
        spoken &= RH(przeczytaj_komentarz)(stream, text.c_str(), 887);
        calls.push_back(std::chrono::duration<double, std::milli>(Clock::now() - called).count());
        RH(rh_stop)(stream);
        while (RH(rh_isSpeaking)(stream))
            platform::sleep(1);
    }
    std::printf("przeczytaj_komentarz, line 887 of the Polish messages: median %.3f ms of %zu%s\n",
                median(calls), calls.size(), spoken ? "" : " (a call failed)");
    RH(rh_destroySpeechStream)(stream);
}

void allocationsWhileSpeaking() {
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(3);  // the test voice
    // Each batch waits for its last text's handler: a batch queued on top of another deepens
    // the queue (its requests are allocated once, then reused).
    std::atomic<bool> spoken{false};
    auto speakBatch = [&](int count, const char16_t* text) {
        spoken = false;
        for (int i = 1; i < count; ++i)
            RH(rh_speak)(stream, text);
        RH(rh_speakWithHandler)
        (
            stream, text,
            [](int, int, void* user) {
                static_cast<std::atomic<bool>*>(user)->store(true);
                return 1;
            },
            &spoken);
        while (!spoken)
            platform::sleep(1);
    };
    speakBatch(100, u"rozgrzewka");
    while (RH(rh_isSpeaking)(stream) || RH(rh_isProcessing)(stream))
        platform::sleep(1);
    const long long before = g_allocations.load();
    for (int batch = 0; batch < 200; ++batch)
        speakBatch(50, u"tekst");
    while (RH(rh_isSpeaking)(stream))
        platform::sleep(1);
    std::printf("allocations for 10,000 requests after 100 warm-up ones: %lld\n",
                g_allocations.load() - before);
    RH(rh_destroySpeechStream)(stream);
}

void idleStreams() {
    SpeechStreamInfo* streams[3];
    for (auto& stream : streams) {
        stream = RH(rh_createSpeechStream)(3);
        RH(rh_speak)(stream, u"start");
    }
    platform::sleep(500);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    platform::sleep(5000);
    getrusage(RUSAGE_SELF, &after);
    const double cpu = (after.ru_utime.tv_sec - before.ru_utime.tv_sec) * 1000.0 +
                       (after.ru_utime.tv_usec - before.ru_utime.tv_usec) / 1000.0 +
                       (after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1000.0 +
                       (after.ru_stime.tv_usec - before.ru_stime.tv_usec) / 1000.0;
    std::printf("three idle streams: %.2f ms CPU in 5 s\n", cpu);
    for (auto* stream : streams)
        RH(rh_destroySpeechStream)(stream);
}

void BM_FilterTwoThousandCharacters(benchmark::State& state) {
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(3);
    std::u16string text;
    while (text.size() < 2000)
        text += u"Zażółć gęślą jaźń, ONZ i NATO (raz, dwa: trzy) – „cytat”! ";
    text.resize(2000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            RH(rh_speakTextWithFiltering)(stream, text.c_str(), 3, 1, nullptr, nullptr));
        state.PauseTiming();
        RH(rh_stop)(stream);
        state.ResumeTiming();
    }
    RH(rh_destroySpeechStream)(stream);
}
BENCHMARK(BM_FilterTwoThousandCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    g_bytes += static_cast<long long>(size);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    // A root of the image with the test voice beside the image's voices.
    const std::string root = std::filesystem::temp_directory_path() / "bench_speech_root";
    std::filesystem::remove_all(root);
    std::filesystem::copy(DEVICE_IMAGE, root, std::filesystem::copy_options::recursive);
    FILE* voice = std::fopen((root + "/FlashDisk/TTS-DATA/Acapela_voices/Zz.voice").c_str(), "w");
    std::fputs("name=Zz\nlcid=1045\nlanguage=Polish\nengine=test\n", voice);
    std::fclose(voice);
    platform::sim::setRoot(root);
    platform::sim::setAudioSink("null:paced");
    if (!loadCommonLibrary())
        return 1;
    g_ulmet.ul_initReporting(0, "\\FlashDisk\\Vondrel\\Reports.log",
                             "\\FlashDisk\\Vondrel\\Errors.log");
    platform::LibraryHandle nivla = platform::loadLibrary(u"\\Flashdisk\\Vondrel\\Nivla.dll");
    g_rhodal = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Rhodal.dll");
    if (!nivla || !g_rhodal)
        return 1;
    RH(set_g_hNivlaInstance)(nivla);
    auto init = [] {
        return RH(rh_initialize)(u"\\Flashdisk\\TTS-DATA\\NVL\\",
                                 u"\\FlashDisk\\TTS-DATA\\Acapela_voices",
                                 u"\\FlashDisk\\Vondrel\\Languages", u"character_filtering.vdl",
                                 u"character_dictionary.vdl");
    };
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        RH(rh_release)();
        const auto start = Clock::now();
        init();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("rh_initialize (NVL, Ania, Will, Zz; Polish and English files): median %.2f ms\n",
                median(times));
    RH(rh_release)();
    const long long bytesBefore = g_bytes.load();
    init();
    std::printf("heap taken by rh_initialize (four voices, two descriptors): at most %lld bytes\n",
                g_bytes.load() - bytesBefore);
    // Voices: 0 NVL, 1 Ania (espeak-ng), 2 Will, 3 Zz (test voice).
    firstBufferDelay(1, "Ania (espeak-ng)");
    firstBufferDelay(0, "NVL");
    stopAndSpeakDuringSpeech(1, "Ania (espeak-ng)", true);
    stopAndSpeakDuringSpeech(0, "NVL", false);
    messageLine887(root);
    platform::sim::setAudioSink("null");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    allocationsWhileSpeaking();
    idleStreams();
    RH(rh_release)();
    return 0;
}
