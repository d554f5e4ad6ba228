// Timings of the built-in voice's front end: the speech manager's largest request (179
// characters) and a 50,000-character Polish text with numbers and abbreviations, each through
// conversion, tokens, words and letter-to-sound rules. ctest runs it briefly; the figures that
// count come from the Release flavour.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "synth/front/phrase_reader.h"
#include "tests/synth/bench_requests.h"

namespace {

const char* const kParagraph =
    "W poniedziałek 12 maja o godzinie 7 rano pociąg PKP z Krakowa do Warszawy spóźnił się o 25 "
    "minut. Pasażerowie czekali na peronie, a konduktor przepraszał każdego z osobna. Dzień był "
    "chłodny, wiał silny wiatr i padał drobny deszcz. Bilet kosztował 129 zł, czyli o 15 zł "
    "więcej niż w zeszłym roku. Mgr Nowak przeczytał w gazecie, że w 2024 roku przewieziono "
    "ponad 3500000 osób, a na trasie ustawiono 480 nowych znaków. ";

std::vector<std::u16string> requests(std::size_t totalChars, std::size_t size) {
    return benchRequests(kParagraph, totalChars, size);
}

int runFrontEnd(nvl::PhraseReader& reader, const std::u16string& text) {
    std::uint8_t phonemes[nvl::kPhonemeBuffer];
    nvl::Phrase phrase;
    int total = 0;
    reader.start(text.c_str());
    while (reader.next(&phrase))
        total += nvl::lettersToPhonemes(phrase.words, phrase.stop, phonemes);
    return total;
}

void BM_LargestRequest(benchmark::State& state) {
    const std::u16string request = requests(179, 179).front();
    nvl::PhraseReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(runFrontEnd(reader, request));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(request.size()));
}
BENCHMARK(BM_LargestRequest)->Unit(benchmark::kMicrosecond);

void BM_FiftyThousandCharacters(benchmark::State& state) {
    const std::vector<std::u16string> texts = requests(50000, 179);
    nvl::PhraseReader reader;
    for (auto _ : state) {
        int total = 0;
        for (const std::u16string& text : texts)
            total += runFrontEnd(reader, text);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 50000);
}
BENCHMARK(BM_FiftyThousandCharacters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
