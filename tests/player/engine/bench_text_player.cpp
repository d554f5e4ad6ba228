// Timings of the plain-text player (Release build): opening a 10 MB UTF-16 book and the heap it
// takes, opening a 4,000,000-character UTF-8 book, a sentence and a paragraph search, one chunk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "player/engine/book_host.h"
#include "player/engine/text_book_player.h"
#include "tests/support/heap_counter.h"
#include "tests/support/temp_device_root.h"

namespace {

using faroven::TextBookPlayer;

constexpr char16_t kFolder[] = u"\\FlashDisk\\Books\\";

// One device root for the whole run, with both books.
test::TempDeviceRoot& bookRoot() {
    static test::TempDeviceRoot* root = [] {
        auto* made = new test::TempDeviceRoot;
        made->makeFolder("FlashDisk/Books");
        std::u16string sentence = u"Zażółć gęślą jaźń, powiedział kot. Potem poszedł spać!\n";
        std::string utf16 = "\xFF\xFE";
        while (utf16.size() < 10u * 1024 * 1024)
            for (char16_t c : sentence) {
                utf16 += static_cast<char>(c & 0xFF);
                utf16 += static_cast<char>(c >> 8);
            }
        made->writeFile("FlashDisk/Books/big16.txt", utf16);
        const std::string line = "Zażółć gęślą jaźń, powiedział kot. Potem poszedł spać!\n";
        std::string utf8 = "\xEF\xBB\xBF";
        std::size_t characters = 0;
        while (characters < 4000000) {
            utf8 += line;
            characters += 55;
        }
        made->writeFile("FlashDisk/Books/big8.txt", utf8);
        return made;
    }();
    return *root;
}

void BM_OpenUtf16Book10MB(benchmark::State& state) {
    bookRoot();
    long long peak = 0;
    for (auto _ : state) {
        test::startHeapPeak();
        TextBookPlayer player(kFolder, u"big16.txt", u"big16.txt.bmk");
        if (player.openBook(u"Zakładki") != 0)
            state.SkipWithError("open failed");
        peak = std::max(peak, test::heapPeakSince());
        benchmark::DoNotOptimize(player.getTextLength());
    }
    state.counters["heap_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_OpenUtf16Book10MB)->Unit(benchmark::kMillisecond);

void BM_OpenUtf8Book4M(benchmark::State& state) {
    bookRoot();
    for (auto _ : state) {
        TextBookPlayer player(kFolder, u"big8.txt", u"big8.txt.bmk");
        if (player.openBook(u"Zakładki") != 0)
            state.SkipWithError("open failed");
        state.counters["characters"] = player.getTextLength();
    }
}
BENCHMARK(BM_OpenUtf8Book4M)->Unit(benchmark::kMillisecond);

// Alternating backward and forward searches in the middle of the UTF-16 book (pages loaded on
// demand, as reading would).
void searchBench(benchmark::State& state, bool paragraphs) {
    bookRoot();
    TextBookPlayer player(kFolder, u"big16.txt", u"big16.txt.bmk");
    if (player.openBook(u"Zakładki") != 0) {
        state.SkipWithError("open failed");
        return;
    }
    player.moveToTimePosition(200000000);
    bool forward = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(paragraphs
                                     ? (forward ? player.nextParagraph() : player.prevParagraph())
                                     : (forward ? player.nextSentence() : player.prevSentence()));
        forward = !forward;
    }
}
void BM_SentenceSearch(benchmark::State& state) {
    searchBench(state, false);
}
void BM_ParagraphSearch(benchmark::State& state) {
    searchBench(state, true);
}
BENCHMARK(BM_SentenceSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParagraphSearch)->Unit(benchmark::kMicrosecond);

void BM_OneChunk(benchmark::State& state) {
    bookRoot();
    faroven::setBookHostCallbacks({});
    TextBookPlayer player(kFolder, u"big16.txt", u"big16.txt.bmk");
    if (player.openBook(u"Zakładki") != 0) {
        state.SkipWithError("open failed");
        return;
    }
    player.resume();
    for (auto _ : state) {
        faroven::chunkSpeechGate().cancel();  // as if the chunk had been spoken
        if (player.readNextTextChunk() != 0) {
            state.PauseTiming();
            player.moveToBegin(true);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_OneChunk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
