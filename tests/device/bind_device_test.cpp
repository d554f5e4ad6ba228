// shell-harness bind on test roots: the binders' lines in start-up order, one library or export
// withheld per row, what the doubles saw, and the loader's code in the error log.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/device/test_device.h"
#include "tests/support/child_process.h"

namespace {

using test::TestDevice;

// Runs the harness's bind command on a fresh test root, through runBind, and compares its whole
// output with a text built from this table by expectedOutput. Each line gives a binder's result,
// then the entries bound out of those wanted. The order is part of the expectation, since the
// output is compared as one string. bindGamesLibrary reads 0 0/14 even on a full root, and the run
// still exits with 0. Parameterised rows damage one library before the run and change one line; a
// last test compares the doubles with the device image.
const char* const kBoundLines[] = {
    "loadCommonLibrary 1 59/59",  "loadBookPlayerLibrary 1 139/139", "loadMp3Engine 1 52/52",
    "loadBluetoothLibrary 1 7/7", "loadCalculatorLibrary 1 13/13",   "bindKeyboardLibrary 1 25/25",
    "bindGamesLibrary 0 0/14",    "bindWifiLibrary 1 8/8",           "loadSpeechLibraries 1 54/54",
};

// The expected output with the line of `binder` replaced (none: all bound).
std::string expectedOutput(const std::string& binder = "", const std::string& line = "") {
    std::string out;
    // The space after the binder's name makes the match cover the whole name, not just a prefix of
    // a longer one. A binder that matches no entry leaves the all-bound text, so a misspelt name
    // in a row shows up as a failed comparison.
    for (const char* bound : kBoundLines)
        out += (!binder.empty() && std::string(bound).rfind(binder + " ", 0) == 0 ? line : bound) +
               std::string("\n");
    return out + "released\n";
}

test::ProgramRun runBind(const TestDevice& device, const std::string& doublesLog = "") {
    std::string folder = device.path() + "/.run";
    std::filesystem::create_directories(folder);
    // env puts the variable into the child's environment alone, so the test process and later runs
    // don't inherit it. With an empty doublesLog, env simply starts the harness.
    std::vector<std::string> args = {"/usr/bin/env"};
    if (!doublesLog.empty())
        args.push_back("VONDREL_DOUBLES_LOG=" + doublesLog);
    for (const char* arg : {SHELL_HARNESS, "--root", device.path().c_str(), "bind"})
        args.push_back(arg);
    return test::runProgram(args, folder);
}

std::string errorLog(const TestDevice& device) {
    return device.root().readFile("FlashDisk/Vondrel/Errors.log");
}

TEST(ShellBind, EveryLibraryOfATestRootBindsAndIsReleased) {
    TestDevice device;
    std::string log = device.path() + "/.doubles.log";
    test::ProgramRun run = runBind(device, log);
    // Status 0 goes together with the games line's 0 0/14, so that binder's failure alone doesn't
    // fail the run.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expectedOutput());
    // The log is compared whole, so one more call to a double, or the same calls in another order,
    // fails here too.
    EXPECT_EQ(test::readHostFile(log),
              "Tamblo tmb_initialize ptr \"\\FlashDisk\\Vondrel\\Errors_TMB.log\" \"VTemp\"\n"
              // The release asks whether a book is open, to close it before the speech goes.
              "Faroven fv_isOpen\n"
              "Tamblo tmb_release\n"
              "Faroven fv_closeDTBook 1 \"\"\n");
}

// One damaged root: prepare changes the device before the harness starts, line replaces binder's
// usual line, and status is the harness's exit code.
struct Withheld {
    const char* label;
    std::function<void(const TestDevice&)> prepare;
    const char* binder;
    const char* line;
    int status;
    const char* logged;  // in Errors.log, or "" for nothing required there
};

// The result isn't derived from the count: 138/139 is a success without fv_get_next_char but a
// failure without fv_pause, and 0/7 still succeeds for Halvic. In these rows the exit status is 1
// just where the result is 0. The codes are Windows loader errors: 126 module not found, 193 not a
// valid image, 127 export not found.
const Withheld kWithheld[] = {
    {"NoCalculator", [](const TestDevice& d) { d.removeLibrary("Zeffan"); },
     "loadCalculatorLibrary", "loadCalculatorLibrary 0 0/13", 1, "Zeffan.dll' (126)"},
    {"CalculatorNotASharedObject",
     [](const TestDevice& d) { d.root().writeFile("FlashDisk/Vondrel/libZeffan.so", "text"); },
     "loadCalculatorLibrary", "loadCalculatorLibrary 0 0/13", 1, "Zeffan.dll' (193)"},
    {"BookLibraryWithoutNextChar",
     [](const TestDevice& d) {
         d.replaceLibrary("Faroven", test::doublePath("without_fv_get_next_char/libFaroven.so"));
     },
     "loadBookPlayerLibrary", "loadBookPlayerLibrary 1 138/139", 0, ""},
    {"BookLibraryWithoutPause",
     [](const TestDevice& d) {
         d.replaceLibrary("Faroven", test::doublePath("without_fv_pause/libFaroven.so"));
     },
     "loadBookPlayerLibrary", "loadBookPlayerLibrary 0 138/139", 1,
     "Export 'fv_pause' not found in '\\FlashDisk\\Vondrel\\Faroven.dll' (127)"},
    {"RadioLinkWithoutExports",
     [](const TestDevice& d) { d.replaceLibrary("Halvic", test::doublePath("bare/libHalvic.so")); },
     "loadBluetoothLibrary", "loadBluetoothLibrary 1 0/7", 0, ""},
    {"NoSynthesiser", [](const TestDevice& d) { d.removeLibrary("Nivla"); }, "loadSpeechLibraries",
     "loadSpeechLibraries 0 0/54", 1, "Nivla.dll' (126)"},
    {"NoMp3Engine", [](const TestDevice& d) { d.removeLibrary("Tamblo"); }, "loadMp3Engine",
     "loadMp3Engine 0 0/52", 1, "Tamblo.dll' (126)"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Withheld's namespace;
// without it a failing row would be printed as raw bytes.
void PrintTo(const Withheld& row, std::ostream* out) {
    *out << row.label;
}

class ShellBindWithheld : public testing::TestWithParam<Withheld> {};

TEST_P(ShellBindWithheld, OnlyItsBinderFailsAndTheLoaderCodeIsLogged) {
    const Withheld& row = GetParam();
    TestDevice device;
    row.prepare(device);
    test::ProgramRun run = runBind(device);
    EXPECT_EQ(run.status, row.status) << run.err;
    // Comparing the full output also proves that the other binders' lines stay as they were and
    // that "released" is still reached after a failure.
    EXPECT_EQ(run.out, expectedOutput(row.binder, row.line));
    // An empty logged skips the check; it doesn't assert that the log is empty.
    if (*row.logged) {
        EXPECT_NE(errorLog(device).find(row.logged), std::string::npos) << errorLog(device);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ShellBindWithheld, testing::ValuesIn(kWithheld),
                         [](const testing::TestParamInfo<Withheld>& info) {
                             // The label becomes part of the test's name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.label);
                         });

// The doubles stand in for libraries the image will ship: none of them may reach it.
TEST(ShellBind, NoFileOfTheImageIsADouble) {
    const std::string doubles[] = {
        test::doublePath("libFaroven.so"), test::doublePath("libTamblo.so"),
        test::doublePath("without_fv_get_next_char/libFaroven.so"),
        test::doublePath("without_fv_pause/libFaroven.so"), test::doublePath("bare/libHalvic.so")};
    std::vector<std::string> contents;
    for (const std::string& file : doubles) {
        contents.push_back(test::readHostFile(file));
        // An empty double would match no real library below and let the comparison pass without
        // testing anything.
        ASSERT_FALSE(contents.back().empty()) << file;
    }
    int files = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(test::deviceImagePath())) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        // Whole contents are compared, not names, so a double copied under another name is still
        // found.
        std::string bytes = test::readHostFile(entry.path().string());
        for (const std::string& double_ : contents)
            EXPECT_NE(bytes, double_) << entry.path();
        // Only the doubles read their log's variable.
        EXPECT_EQ(bytes.find("VONDREL_DOUBLES_LOG"), std::string::npos) << entry.path();
    }
    // Without this, an image folder with no files would pass, as the loop would check nothing.
    EXPECT_GT(files, 0);
}

}  // namespace
