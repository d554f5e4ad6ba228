// shell-harness params on a test root: the parameter files as start-up reads them, and a save
// that writes them back whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

constexpr char kDefaults[] =
    "0,100,50,50,0,0,1,0,0,0,0,32,1,300,1,-1,0,0,100,50,50,0,5400,16000,0,40,0,2056,15,0,0,4,"
    "2000,0,0,29,0,0,5,1,1,10,100,100";

test::ProgramRun runParams(const test::TestDevice& device, bool save) {
    const std::string folder = device.path() + "/.run";
    std::filesystem::create_directories(folder);
    std::vector<std::string> args = {SHELL_HARNESS, "--root", device.path(), "params"};
    if (save)
        args.push_back("--save");
    return test::runProgram(args, folder);
}

TEST(ShellParams, NoFilesGiveTheDefaultsAndASaveWritesThemOnce) {
    test::TestDevice device({.languageFolder = false});
    const test::ProgramRun run = runParams(device, true);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kDefaults) +
                           "\ncurrentFolder=\\Flashdisk\\Notes\\\ncurrentFileName=*.*\n"
                           "lastBookPath=\nlastDocumentName=\nlastDocumentFolder=\n");
    EXPECT_EQ(device.root().readFile("FlashDisk/Vondrel_parametry/parametry.vdl"), kDefaults);
    EXPECT_EQ(device.root().readFile("FlashDisk/Vondrel_parametry/ksiazki.vdl").size(), 1300u);
}

TEST(ShellParams, ASavedFileReadsBackNormalised) {
    test::TestDevice device({.languageFolder = false});
    // Field 8 (rawKeyMode) out of range, field 22 differing from field 6: both normalised.
    std::string line = kDefaults;
    line.replace(line.find("1,0,0,0,0,32"), 3, "1,4");
    device.root().writeFile("FlashDisk/Vondrel_parametry/parametry.vdl", line);
    const test::ProgramRun run = runParams(device, false);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), kDefaults);
}

// A damaged settings file is read for what it holds, its bytes kept once as parametry.vdl.bad
// before the save writes the line over it (the log entry is parameter_files_test's).
TEST(ShellParams, ADamagedFileIsKeptAsBadBeforeTheSaveWritesOverIt) {
    test::TestDevice device({.languageFolder = false});
    const std::string damaged = std::string(kDefaults).substr(0, 40) + "\x01\xFFzepsute";
    device.root().writeFile("FlashDisk/Vondrel_parametry/parametry.vdl", damaged);
    const test::ProgramRun run = runParams(device, true);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(device.root().readFile("FlashDisk/Vondrel_parametry/parametry.vdl"), kDefaults);
    EXPECT_EQ(device.root().readFile("FlashDisk/Vondrel_parametry/parametry.vdl.bad"), damaged);
}

}  // namespace
