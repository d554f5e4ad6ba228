// Timings of the platform's hot paths: a large folder search, case-insensitive path
// resolution (exact, mis-cased and missing names in a 10,000-entry folder), a safe save of a
// settings file, a registry value set and the tick count. Built with the Release flavour; not a
// test.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/base/clock.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/file_search.h"
#include "platform/storage/registry.h"
#include "platform/storage/safe_file_writer.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;

// One root for all cases: 10,000 files (a tenth of them MP3s) and five nested folders of
// 1,000 entries each.
test::TempDeviceRoot& benchRoot() {
    static test::TempDeviceRoot root;
    static bool made = false;
    if (!made) {
        made = true;
        root.makeFolder("FlashDisk/Big");
        for (int i = 0; i < 10000; ++i) {
            std::ofstream(
                root.host("FlashDisk/Big/track" + std::to_string(i) + (i % 10 ? ".txt" : ".mp3")));
        }
        std::string folder = "FlashDisk";
        for (int level = 0; level < 5; ++level) {
            for (int i = 0; i < 999; ++i)
                std::ofstream(root.host(folder + "/entry" + std::to_string(i)));
            folder += "/Level" + std::to_string(level);
            root.makeFolder(folder);
        }
        root.makeFolder("FlashDisk/Settings");
        // Folders changed a moment ago are read afresh on every lookup; let them settle.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return root;
}

void SearchTenThousandForMp3(benchmark::State& state) {
    benchRoot();
    for (auto _ : state) {
        platform::FileSearch search;
        platform::FindData entry;
        int count = 0;
        for (bool more = search.start(u"\\FlashDisk\\Big\\*.mp3", entry); more;
             more = search.next(entry))
            ++count;
        if (count != 1000)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(SearchTenThousandForMp3)->Unit(benchmark::kMillisecond);

void ResolveFiveComponentsAllInOtherCase(benchmark::State& state) {
    benchRoot();
    for (auto _ : state) {
        auto path =
            platform::resolveDevicePath(u"\\flashdisk\\level0\\LEVEL1\\level2\\LEVEL3\\level4");
        if (!path || !path->exists)
            state.SkipWithError("not resolved");
    }
}
BENCHMARK(ResolveFiveComponentsAllInOtherCase)->Unit(benchmark::kMicrosecond);

void ResolveFiveComponentsExactCase(benchmark::State& state) {
    benchRoot();
    for (auto _ : state) {
        auto path =
            platform::resolveDevicePath(u"\\FlashDisk\\Level0\\Level1\\Level2\\Level3\\Level4");
        if (!path || !path->exists)
            state.SkipWithError("not resolved");
    }
}
BENCHMARK(ResolveFiveComponentsExactCase)->Unit(benchmark::kMicrosecond);

// A name in another case, and one that is not there, in the 10,000-entry folder: each asks the
// folder for names that match without regard to case.
void LookUpInTenThousand(benchmark::State& state, const char16_t* path, bool exists) {
    benchRoot();
    for (auto _ : state) {
        auto resolved = platform::resolveDevicePath(path);
        if (!resolved || resolved->exists != exists)
            state.SkipWithError("wrong answer");
    }
}
BENCHMARK_CAPTURE(LookUpInTenThousand, MisCased, u"\\FlashDisk\\Big\\TRACK5001.TXT", true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LookUpInTenThousand, Missing, u"\\FlashDisk\\Big\\nothing.txt", false)
    ->Unit(benchmark::kMicrosecond);

// A 4 KB settings file saved whole: temporary, both syncs, rename.
void ReplaceSettingsFile4K(benchmark::State& state) {
    benchRoot();
    std::string text;
    while (text.size() < 4096)
        text += "Setting" + std::to_string(text.size()) + "=value\r\n";
    text.resize(4096);
    for (auto _ : state) {
        if (!platform::replaceFile(u"\\FlashDisk\\Settings\\settings.ini", text))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(ReplaceSettingsFile4K)->Unit(benchmark::kMillisecond)->UseRealTime();

// One value set in a registry of 40 values: the store read-modify-written under its lock,
// with both syncs of the save.
void SetRegistryValue(benchmark::State& state) {
    benchRoot();
    for (uint32_t i = 0; i < 40; ++i) {
        if (!platform::setRegistryDword(
                u"HKLM\\Bench",
                u"Value" + std::u16string(1, u'A' + i % 26) + std::u16string(1, u'a' + i / 26), i))
            state.SkipWithError("set failed");
    }
    uint32_t n = 0;
    for (auto _ : state) {
        if (!platform::setRegistryDword(u"HKLM\\Bench", u"Counter", ++n))
            state.SkipWithError("set failed");
    }
}
BENCHMARK(SetRegistryValue)->Unit(benchmark::kMillisecond)->UseRealTime();

void TickCount(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::tickCount());
}
BENCHMARK(TickCount);

}  // namespace

BENCHMARK_MAIN();
