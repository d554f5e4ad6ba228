// Building SMIL elements: 100,000 par+text+audio triples from prepared start-tag attributes,
// created, given their attributes and attached as a parse would; and the clock-value parser.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "player/documents/smil_clock.h"
#include "player/documents/smil_document.h"
#include "player/documents/smil_element_start.h"
#include "player/documents/smil_elements.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"
#include "tools/fv-doc/smil_build.h"

namespace {

constexpr int kTriples = 100000;

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

std::u16string u16(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The attributes of every start tag of the book, made once.
struct PreparedTags {
    std::vector<std::unique_ptr<fvdoc::AttributeRecord>> par, text, audio;
    PreparedTags() {
        for (int i = 0; i < kTriples; ++i) {
            const std::string n = std::to_string(i);
            par.push_back(std::make_unique<fvdoc::AttributeRecord>(Pairs{{u"id", u16("p" + n)}}));
            text.push_back(std::make_unique<fvdoc::AttributeRecord>(
                Pairs{{u"id", u16("t" + n)}, {u"src", u16("content.html#s" + n)}}));
            const std::string begin = std::to_string(i % 400 * 2) + ".250s";
            const std::string end = std::to_string(i % 400 * 2 + 1) + ".750s";
            audio.push_back(std::make_unique<fvdoc::AttributeRecord>(
                Pairs{{u"id", u16("a" + n)},
                      {u"src", u16("s" + std::to_string(i / 250) + ".mp3")},
                      {u"clip-begin", u16("npt=" + begin)},
                      {u"clip-end", u16("npt=" + end)}}));
        }
    }
};

void BM_BuildTriples(benchmark::State& state) {
    test::TempDeviceRoot root;
    root.makeFolder("FlashDisk/Vondrel");
    std::filesystem::copy_file(ULMET_LIBRARY, root.host("FlashDisk/Vondrel/libUlmet.so"));
    if (!loadCommonLibrary()) {
        state.SkipWithError("no common services");
        return;
    }
    g_ulmet.ul_initReporting(1, "\\FlashDisk\\Vondrel\\Reports.log",
                             "\\FlashDisk\\Vondrel\\Errors.log");
    static const PreparedTags tags;
    for (auto _ : state) {
        FileEntries textFiles{}, audioFiles{};
        SmilOpenState open;
        open.documentPath = u"book.smil";
        open.textFiles = &textFiles;
        open.audioFiles = &audioFiles;
        auto* document = new SmilDocument(u"book.smil");
        document->setOpenState(&open);
        SmilElement* smil = startSmilElement(document, nullptr, kSmilRoot, u"smil", nullptr);
        SmilElement* body = startSmilElement(document, smil, kSmilBody, u"body", nullptr);
        for (int i = 0; i < kTriples; ++i) {
            SmilElement* par =
                startSmilElement(document, body, kSmilPar, u"par", tags.par[i]->get());
            startSmilElement(document, par, kSmilText, u"text", tags.text[i]->get());
            startSmilElement(document, par, kSmilAudio, u"audio", tags.audio[i]->get());
        }
        benchmark::DoNotOptimize(document->audioCount());
        state.PauseTiming();
        if (document->audioCount() != kTriples || document->textCount() != kTriples)
            state.SkipWithError("elements were refused");
        document->setOpenState(nullptr);
        delete document;
        g_ulmet.ul_freeFileEntries(&textFiles);
        g_ulmet.ul_freeFileEntries(&audioFiles);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTriples);
    g_ulmet.ul_closeReporting();
    releaseCommonLibrary();
}
BENCHMARK(BM_BuildTriples)->Unit(benchmark::kMillisecond);

void BM_ParseClockValue(benchmark::State& state) {
    const char16_t* values[] = {u"npt=12.5s",    u"1:02:03.5", u"250ms", u"npt=1234.567s",
                                u"0:00:01.2345", u"1.5min",    u"12:30", u"bad"};
    std::size_t i = 0;
    int32_t ms = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseClockValue(values[i++ & 7], &ms));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseClockValue);

}  // namespace

BENCHMARK_MAIN();
