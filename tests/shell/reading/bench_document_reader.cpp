// Timings of the document reader's text (Release build): opening a 10 MB UTF-16 document and the
// heap it takes, opening a 4,000,000-character UTF-8 document, and a page step or a mark jump
// across the 10 MB document up to its first portion collected.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "shell/reading/document_portion.h"
#include "shell/reading/document_text.h"
#include "tests/support/heap_counter.h"
#include "tests/support/temp_device_root.h"

namespace {

using shell::DocumentOpening;
using shell::DocumentText;

constexpr char16_t kUtf16Path[] = u"\\FlashDisk\\Docs\\big16.txt";
constexpr char16_t kUtf8Path[] = u"\\FlashDisk\\Docs\\big8.txt";

// One device root for the whole run, with both documents.
void makeDocuments() {
    static test::TempDeviceRoot* root = [] {
        auto* made = new test::TempDeviceRoot;
        made->makeFolder("FlashDisk/Docs");
        const std::u16string sentence = u"Zażółć gęślą jaźń, powiedział kot. Potem poszedł spać!\n";
        std::string utf16 = "\xFF\xFE";
        while (utf16.size() < 10u * 1024 * 1024)
            for (char16_t c : sentence) {
                utf16 += static_cast<char>(c & 0xFF);
                utf16 += static_cast<char>(c >> 8);
            }
        made->writeFile("FlashDisk/Docs/big16.txt", utf16);
        const std::string line = "Zażółć gęślą jaźń, powiedział kot. Potem poszedł spać!\n";
        std::string utf8 = "\xEF\xBB\xBF";
        for (std::size_t characters = 0; characters < 4000000; characters += 55)
            utf8 += line;
        made->writeFile("FlashDisk/Docs/big8.txt", utf8);
        return made;
    }();
    benchmark::DoNotOptimize(root);
}

// Letters and digits kept, the sentence ends end a portion (the speech manager's classes are
// not bound here).
const shell::PortionRules kRules{
    [](char16_t c) { return c > u' ' && c != u',' && c != u'.' && c != u'!'; },
    [](char16_t c) { return c == u',' || c == u'.' || c == u'!'; }};

void BM_OpenUtf16Document10MB(benchmark::State& state) {
    makeDocuments();
    long long peak = 0;
    for (auto _ : state) {
        test::startHeapPeak();
        DocumentText document;
        if (document.open(kUtf16Path) != DocumentOpening::Opened)
            state.SkipWithError("open failed");
        peak = std::max(peak, test::heapPeakSince());
        benchmark::DoNotOptimize(document.size());
    }
    state.counters["heap_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_OpenUtf16Document10MB)->Unit(benchmark::kMillisecond);

void BM_OpenUtf8Document4M(benchmark::State& state) {
    makeDocuments();
    for (auto _ : state) {
        DocumentText document;
        if (document.open(kUtf8Path) != DocumentOpening::Opened)
            state.SkipWithError("open failed");
        state.counters["characters"] = static_cast<double>(document.size());
    }
}
BENCHMARK(BM_OpenUtf8Document4M)->Unit(benchmark::kMillisecond);

// From one place to another of the 10 MB document, then its first portion, as a reading after
// the move starts; every move lands outside the blocks held: page after page forward (back to
// the start at the end), or a mark jump among three far marks.
void moveBench(benchmark::State& state, bool pageStep) {
    makeDocuments();
    DocumentText document;
    if (document.open(kUtf16Path) != DocumentOpening::Opened) {
        state.SkipWithError("open failed");
        return;
    }
    const int64_t size = document.size();
    const int64_t marks[] = {100, size / 2, size - 100};
    int64_t position = 1;
    std::size_t mark = 0;
    for (auto _ : state) {
        if (pageStep) {
            position += 2000;
            if (position > size)
                position = 1;
        } else {
            position = marks[mark];
            mark = (mark + 1) % 3;
        }
        const shell::Portion portion = shell::collectPortion(document, position - 1, size, kRules);
        benchmark::DoNotOptimize(portion.next);
    }
}
void BM_PageStep10MB(benchmark::State& state) {
    moveBench(state, true);
}
void BM_MarkJump10MB(benchmark::State& state) {
    moveBench(state, false);
}
BENCHMARK(BM_PageStep10MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkJump10MB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
