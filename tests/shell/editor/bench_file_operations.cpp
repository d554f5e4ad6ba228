// Timings of the file manager's operations, each beside the host's own tool on the same files in
// the same run: a 100 MB file copied from the flash disk to the SD card and read back equal (as
// a move across drives checks it) beside `cp`, a move within a drive, and a tree of 10,000
// files removed beside `rm -rf` of a copy of it. Built with the Release flavour; not a test.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/editor/file_operations.h"
#include "tests/support/temp_device_root.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kBigFileBytes = 100u * 1000 * 1000;
constexpr int kTreeFiles = 10000;

// A root holding the flash disk and the SD card, and a 100 MB file on the flash disk.
test::TempDeviceRoot& bigFileRoot() {
    static test::TempDeviceRoot root;
    static const bool made = [] {
        root.makeFolder("FlashDisk/Notes");
        root.makeFolder("SD Card");
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 7 + i / 4096);
        std::ofstream out(root.host("FlashDisk/Notes/big.bin"), std::ios::binary);
        for (std::size_t written = 0; written < kBigFileBytes; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(
                                        std::min(block.size(), kBigFileBytes - written)));
        return true;
    }();
    (void)made;
    return root;
}

int shellCommand(const std::string& command) {
    return std::system(command.c_str());
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

void CopyHundredMegabytesAcrossDrives(benchmark::State& state) {
    test::TempDeviceRoot& root = bigFileRoot();
    for (auto _ : state) {
        if (!shell::copyEntryTo(u"\\FlashDisk\\Notes\\big.bin", u"\\SD Card\\big.bin", true) ||
            !shell::sameContents(u"\\FlashDisk\\Notes\\big.bin", u"\\SD Card\\big.bin"))
            state.SkipWithError("the copy failed or differs");
        state.PauseTiming();
        fs::remove(root.host("SD Card/big.bin"));
        state.ResumeTiming();
    }
}
BENCHMARK(CopyHundredMegabytesAcrossDrives)->Unit(benchmark::kMillisecond)->Iterations(3);

void CpHundredMegabytes(benchmark::State& state) {
    test::TempDeviceRoot& root = bigFileRoot();
    const std::string command = "cp " + quoted(root.host("FlashDisk/Notes/big.bin")) + " " +
                                quoted(root.host("SD Card/cp.bin"));
    for (auto _ : state) {
        if (shellCommand(command) != 0)
            state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove(root.host("SD Card/cp.bin"));
        state.ResumeTiming();
    }
}
BENCHMARK(CpHundredMegabytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// There and back within the flash disk: each move is one rename.
void MoveWithinADrive(benchmark::State& state) {
    bigFileRoot().makeFolder("FlashDisk/Other");
    bool there = false;
    for (auto _ : state) {
        const bool moved = there ? shell::moveEntryTo(u"\\FlashDisk\\Other\\big.bin",
                                                      u"\\FlashDisk\\Notes\\big.bin", false)
                                 : shell::moveEntryTo(u"\\FlashDisk\\Notes\\big.bin",
                                                      u"\\FlashDisk\\Other\\big.bin", false);
        if (!moved)
            state.SkipWithError("the move failed");
        there = !there;
    }
    if (there)
        shell::moveEntryTo(u"\\FlashDisk\\Other\\big.bin", u"\\FlashDisk\\Notes\\big.bin", false);
}
BENCHMARK(MoveWithinADrive)->Unit(benchmark::kMillisecond);

// A tree of 10,000 small files in 100 folders.
void makeTree(const std::string& host) {
    char name[32];
    for (int folder = 0; folder < 100; ++folder) {
        std::snprintf(name, sizeof name, "/f%03d", folder);
        const std::string dir = host + name;
        fs::create_directories(dir);
        for (int file = 0; file < kTreeFiles / 100; ++file) {
            std::snprintf(name, sizeof name, "/p%03d.txt", file);
            std::ofstream(dir + name) << "tekst " << file << "\r\n";
        }
    }
}

void RemoveTreeOfTenThousand(benchmark::State& state) {
    test::TempDeviceRoot root;
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(root.host("SD Card/Drzewo"));
        state.ResumeTiming();
        if (!shell::removeEntry(u"\\SD Card\\Drzewo"))
            state.SkipWithError("the tree was not removed");
    }
}
BENCHMARK(RemoveTreeOfTenThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

void RmRfTreeOfTenThousand(benchmark::State& state) {
    test::TempDeviceRoot root;
    const std::string tree = root.host("SD Card/Drzewo");
    for (auto _ : state) {
        state.PauseTiming();
        makeTree(tree);
        state.ResumeTiming();
        if (shellCommand("rm -rf " + quoted(tree)) != 0)
            state.SkipWithError("rm -rf failed");
    }
}
BENCHMARK(RmRfTreeOfTenThousand)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
