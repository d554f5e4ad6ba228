// Timings of the language data: a Polish descriptor built with both of its files (start-up
// builds up to five), readNext through a 20 MB UTF-16 file and the same text in Windows-1250,
// and the heap one loaded descriptor keeps. Built with the Release flavour; not a test.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "VStrings"
#include "speech/language/language_descriptor.h"
#include "speech/language/text_file_reader.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace {

constexpr std::size_t kTextCharacters = 10 * 1024 * 1024;  // 20 MB as UTF-16

// One root for all cases: the image's language folders and the two forms of one long text.
test::TempDeviceRoot& benchRoot() {
    static test::TempDeviceRoot root;
    static bool made = false;
    if (!made) {
        made = true;
        root.makeFolder("FlashDisk/Vondrel/Languages");
        std::filesystem::copy(std::string(DEVICE_IMAGE) + "/FlashDisk/Vondrel/Languages",
                              root.host("FlashDisk/Vondrel/Languages"),
                              std::filesystem::copy_options::recursive);
        const std::u16string line = u"Zażółć gęślą jaźń, powiedział pies; a kot — nic.\r\n";
        std::u16string text;
        text.reserve(kTextCharacters);
        while (text.size() + line.size() <= kTextCharacters)
            text += line;
        text.resize(kTextCharacters, u' ');
        root.writeFile("FlashDisk/utf16.txt", "\xFF\xFE" + utf16ToUtf16le(text));
        root.writeFile("FlashDisk/cp1250.txt", utf16ToCp1250(text));
    }
    return root;
}

void PolishDescriptorWithBothFiles(benchmark::State& state) {
    benchRoot();
    for (auto _ : state) {
        CLanguageDescriptor language(CLanguageDescriptor::kPolish);
        language.loadLanguageFiles(u"\\FlashDisk\\Vondrel\\Languages", u"character_filtering.vdl",
                                   u"character_dictionary.vdl");
        if (!language.getValue(LanguageValue::AllPunctuationSet))
            state.SkipWithError("the Polish files did not load");
        benchmark::DoNotOptimize(language.getCharDescription(0x2013));
    }
}
BENCHMARK(PolishDescriptorWithBothFiles)->Unit(benchmark::kMicrosecond);

void ReadNextThrough(benchmark::State& state, const char16_t* path) {
    benchRoot();
    for (auto _ : state) {
        CTextFileReader reader(path, 1, 16384);
        if (!reader.open())
            state.SkipWithError("cannot open the text");
        std::size_t count = 0;
        char16_t c = 0;
        uint32_t sum = 0;
        while (reader.readNext(&c)) {
            sum += c;
            ++count;
        }
        benchmark::DoNotOptimize(sum);
        if (count != kTextCharacters)
            state.SkipWithError("the text was not read whole");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTextCharacters));
}

void ReadNextUtf16TwentyMegabytes(benchmark::State& state) {
    ReadNextThrough(state, u"\\FlashDisk\\utf16.txt");
}
BENCHMARK(ReadNextUtf16TwentyMegabytes)->Unit(benchmark::kMillisecond);

void ReadNextCp1250SameText(benchmark::State& state) {
    ReadNextThrough(state, u"\\FlashDisk\\cp1250.txt");
}
BENCHMARK(ReadNextCp1250SameText)->Unit(benchmark::kMillisecond);

// The heap a loaded Polish descriptor keeps (bytes in use after minus before), as a counter.
void HeapOfALoadedDescriptor(benchmark::State& state) {
    benchRoot();
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto* language = new CLanguageDescriptor(CLanguageDescriptor::kPolish);
        language->loadLanguageFiles(u"\\FlashDisk\\Vondrel\\Languages", u"character_filtering.vdl",
                                    u"character_dictionary.vdl");
        const std::size_t after = mallinfo2().uordblks;
        state.counters["heap_bytes"] = static_cast<double>(after - before);
        delete language;
    }
}
BENCHMARK(HeapOfALoadedDescriptor)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
