// The colour recognizer's costs: a match over a full table, reading 600 lines, and a taught
// colour's pair save (Release build: build/tests/shell/tools/bench_colours).

#include <benchmark/benchmark.h>

#include <VStrings>

#include <string>

#include "shell/core/shell_state.h"
#include "shell/tools/colour_files.h"
#include "shell/tools/colour_names.h"
#include "shell/tools/colour_table.h"
#include "tests/support/temp_device_root.h"

namespace {

using namespace shell;

// One line for each record the table can hold, every colour different. Red climbs by 5 and blue
// falls by 4 a step, so at i = 599 they are 3095 and 604 and no value goes below zero.
std::string fullTableText() {
    std::string text;
    for (int i = 0; i < kMaxColours; ++i)
        text += colourLine(
            colourOf(static_cast<float>(100 + i * 5), 2000, static_cast<float>(3000 - i * 4)));
    return text;
}

void BM_MatchOverAFullTable(benchmark::State& state) {
    ColourTable table;
    readColourTable(fullTableText(), table);
    // Green is 200 of 4000 here, or 5 percent, while in the table it is 2000 of 5100 + i, about 35
    // percent or more.
    const ColourRecord measured = colourOf(3000, 200, 800);  // no record near: every one looked at
    for (auto _ : state)
        benchmark::DoNotOptimize(nearestColour(table, table.count, measured, 10));
}
BENCHMARK(BM_MatchOverAFullTable);

void BM_ReadSixHundredLines(benchmark::State& state) {
    // Built before the loop, so that only the parsing is timed.
    const std::string text = fullTableText();
    ColourTable table;
    for (auto _ : state)
        benchmark::DoNotOptimize(readColourTable(text, table));
}
BENCHMARK(BM_ReadSixHundredLines);

void BM_LoadColoursFromTheDevice(benchmark::State& state) {
    test::TempDeviceRoot root;
    root.writeFile("FlashDisk/Lang/colors.ini", fullTableText());
    // loadColours finds its file through this global folder, so it has to name the folder written
    // just above.
    shellState().speech.languageFolder = u"\\FlashDisk\\Lang\\";
    for (auto _ : state)
        benchmark::DoNotOptimize(loadColours());
}
BENCHMARK(BM_LoadColoursFromTheDevice);

// A taught colour saved and then deleted again, so every round saves the same pair sizes.
void BM_TeachAndDeleteAColour(benchmark::State& state) {
    test::TempDeviceRoot root;
    std::string table;
    std::u16string nameText = u"\xFEFF";
    // Names belong to records by their line position, so one loop gives both files the same number
    // of lines.
    for (int i = 0; i < kFactoryColours; ++i) {
        table += colourLine(colourOf(static_cast<float>(100 + i), 2000, 1000));
        nameText += u"#0001\tszary.\r\n";
    }
    root.writeFile("FlashDisk/Lang/colors.ini", table);
    root.writeFile("FlashDisk/Lang/colors_names.vdl", utf16ToUtf16le(nameText));
    shellState().speech.languageFolder = u"\\FlashDisk\\Lang\\";
    loadColours();
    loadColourNames();
    // saveTaughtColour takes the colour from here; its argument is only the name.
    colourState().lastMeasured = colourOf(3000, 200, 800);
    for (auto _ : state) {
        // The taught record goes to the end, so its zero-based index is the old count,
        // kFactoryColours. The delete is tried only after a good save, and a round times both.
        if (!saveTaughtColour(u"fiolet") || !deleteColour(kFactoryColours))
            state.SkipWithError("the pair was not saved");
    }
    colourState() = ColourState{};
}
BENCHMARK(BM_TeachAndDeleteAColour)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
