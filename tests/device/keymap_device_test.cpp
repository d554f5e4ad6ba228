// shell-harness keymap on a generated test root: the language folder's short_keys.vdl read over
// the built-in key map, as start-up reads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

// The run folder is made inside the device's own root before the child starts; create_directories
// accepts one that already exists.
test::ProgramRun runKeymap(const test::TestDevice& device) {
    const std::string folder = device.path() + "/.run";
    std::filesystem::create_directories(folder);
    return test::runProgram({SHELL_HARNESS, "--root", device.path(), "keymap"}, folder);
}

// The newline closes the match, so a printed value with further digits after the wanted ones
// doesn't pass.
bool printed(const std::string& out, const std::string& line) {
    return out.find(line + "\n") != std::string::npos;
}

TEST(ShellKeymap, TheLanguageFolderRemapsItsEntriesAndKeepsTheRest) {
    test::TestDevice device;
    device.root().writeFile("FlashDisk/Vondrel/Languages/Polish/short_keys.vdl",
                            "#008E #0071 #00a5");
    const test::ProgramRun run = runKeymap(device);
    ASSERT_EQ(run.status, 0) << run.err;
    // Entries follow the file's order: #008E gives e0, #0071 gives e1 and, with it, kmBack. The
    // lower-case #00a5 is expected as 0x0005, not 0x00A5. kmNext, beyond the three, keeps its
    // built-in 0x009E.
    for (const char* line :
         {"e0 0x008E", "e1 0x0071", "kmBack 0x0071", "e2 0x0005", "kmNext 0x009E",
          "kmLongPress 0x2012", "kmPower 0x001A", "e191 0x0018"})
        EXPECT_TRUE(printed(run.out, line)) << line << "\n" << run.out.substr(0, 400);
}

// The counterpart without short_keys.vdl: kmBack stays 0x001A, which shows that 0x0071 above came
// from the file.
TEST(ShellKeymap, NoFileKeepsTheBuiltInMap) {
    test::TestDevice device;
    const test::ProgramRun run = runKeymap(device);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"kmBack 0x001A", "kmPrevious 0x0082", "kmNext 0x009E"})
        EXPECT_TRUE(printed(run.out, line)) << line;
}

}  // namespace
