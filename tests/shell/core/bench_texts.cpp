// Timings of the shell's language texts (Release build): the eleven texts of the generated test
// folder and of the image's Polish folder loaded and freed, the last message line taken out of
// the shipped messages, and short_keys.vdl of 192 entries loaded into the key map.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "shell/core/key_map.h"
#include "shell/core/menu_files.h"
#include "shell/core/text_lines.h"
#include "tests/shell/core/bench_language_root.h"
#include "tests/support/build_paths.h"

namespace {

using test::kBenchLanguageFolder;

void LoadMenuFiles(benchmark::State& state) {
    test::benchLanguageRoot();
    shell::MenuTexts texts;
    for (auto _ : state) {
        if (!shell::loadMenuFiles(texts, kBenchLanguageFolder))
            state.SkipWithError("loadMenuFiles failed");
        shell::freeMenuFiles(texts);
    }
}
BENCHMARK(LoadMenuFiles)->Unit(benchmark::kMicrosecond);

// The image's Polish folder copied beside the test folder once, as "Shipped".
const std::u16string& shippedFolder() {
    static const std::u16string folder = [] {
        test::TempDeviceRoot& root = test::benchLanguageRoot();
        std::filesystem::copy(std::string(DEVICE_IMAGE) + "/FlashDisk/Vondrel/Languages/Polish",
                              root.host("FlashDisk/Vondrel/Languages/Shipped"),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        return std::u16string(u"\\FlashDisk\\Vondrel\\Languages\\Shipped\\");
    }();
    return folder;
}

void LoadShippedMenuFiles(benchmark::State& state) {
    shell::MenuTexts texts;
    for (auto _ : state) {
        if (!shell::loadMenuFiles(texts, shippedFolder()))
            state.SkipWithError("loadMenuFiles failed on the shipped folder");
        shell::freeMenuFiles(texts);
    }
}
BENCHMARK(LoadShippedMenuFiles)->Unit(benchmark::kMicrosecond);

// Line 887 of the shipped messages: the whole text's line feeds counted up to it.
void CopyShippedLine887(benchmark::State& state) {
    shell::MenuTexts texts;
    if (!shell::loadMenuFiles(texts, shippedFolder()))
        state.SkipWithError("loadMenuFiles failed on the shipped folder");
    shell::MessageLineBuffer line{};
    const shell::CharClassTest isLetter = [](void*, char16_t c) { return c > u'@' ? 1 : 0; };
    for (auto _ : state)
        benchmark::DoNotOptimize(
            shell::copyTextLine(texts.systemComments.get(), 887, line, isLetter, nullptr));
    shell::freeMenuFiles(texts);
}
BENCHMARK(CopyShippedLine887)->Unit(benchmark::kMicrosecond);

void LoadKeyMap(benchmark::State& state) {
    test::benchLanguageRoot();
    shell::KeyMap map;
    for (auto _ : state) {
        map.load(kBenchLanguageFolder);
        benchmark::DoNotOptimize(map.slot(shell::KeySlot::kmPower));
    }
    if (map.entry(191) != 0x1000 + 191)
        state.SkipWithError("short_keys.vdl not read");
}
BENCHMARK(LoadKeyMap)->Unit(benchmark::kMicrosecond);

}  // namespace
