// Times the parameter files at start-up and at every save: loadParameters of a full pair of
// files, and saveParameters with its flush and renames. Run the Release build.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "shell/core/parameter_files.h"
#include "tests/support/temp_device_root.h"

namespace {

// A saved pair of files with every path in use, as a device that has been used for a while.
void saveFullPair(shell::Parameters& parameters) {
    shell::setDefaultParameters(parameters);
    parameters.gamesVolume = -123456;
    parameters.lastHolidayGreetingDay = 2512;
    shell::setPathField(parameters.currentFolder, u"\\SD Card\\Dokumenty\\Listy\\2024\\");
    shell::setPathField(parameters.currentFileName, u"do urzędu skarbowego.txt");
    shell::setPathField(parameters.lastBookPath, u"\\SD Card\\Książki\\Pan Tadeusz\\ncc.html");
    shell::setPathField(parameters.lastDocumentName, u"notatki z zebrania.docx");
    shell::setPathField(parameters.lastDocumentFolder, u"\\SD Card\\Dokumenty\\");
    if (!shell::saveParameters(parameters))
        throw std::runtime_error("cannot save the parameters");
}

void BM_LoadParameters(benchmark::State& state) {
    test::TempDeviceRoot root;
    shell::Parameters parameters;
    saveFullPair(parameters);
    for (auto _ : state) {
        shell::loadParameters(parameters);
        benchmark::DoNotOptimize(parameters.masterVolume);
    }
}
BENCHMARK(BM_LoadParameters)->Unit(benchmark::kMicrosecond);

void BM_SaveParameters(benchmark::State& state) {
    test::TempDeviceRoot root;
    shell::Parameters parameters;
    saveFullPair(parameters);
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::saveParameters(parameters));
}
BENCHMARK(BM_SaveParameters)->Unit(benchmark::kMillisecond);

}  // namespace
