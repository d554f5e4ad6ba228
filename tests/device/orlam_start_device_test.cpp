// orlam on a copy of the image: the exit status of each missing library or language file, the
// registry value an early stop leaves, and a normal start's codec set-up, greeting and hidden
// folders; --run-for and the command line's own errors.

#include <gtest/gtest.h>

#include <VStrings>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "shell/core/start_up.h"
#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

constexpr char kInstall[] = "FlashDisk/Vondrel/";
constexpr char kLanguage[] = "FlashDisk/Vondrel/Languages/Polish/";
constexpr char kErrorLog[] = "FlashDisk/Vondrel/Errors.log";
constexpr char kReportLog[] = "FlashDisk/Vondrel/Reports.log";
constexpr char kSerialDriver[] =
    "HKLM\\Drivers\\USB\\FunctionDrivers\\DefaultClientDriver=Serial_Class";
constexpr char kNoDriver[] = "HKLM\\Drivers\\USB\\FunctionDrivers\\DefaultClientDriver=(absent)";
// Powers the device off once it is up, so a run that starts ends on its own.
constexpr char kPowerOff[] = "wait 3000\npress power for 3400\n";

test::HarnessRun runOrlam(const test::TestDevice& device, const Texts& args,
                          const std::string& keys = kPowerOff) {
    // Scale 5, not the harness's 20: a host stall multiplied twentyfold cut the power key's
    // hold short, and the run went on to its time limit.
    Texts all = {"--run-for", "120000", "--time-scale", "5"};
    all.insert(all.end(), args.begin(), args.end());
    return test::runHarness(device, ORLAM, all, keys);
}

std::string firstRegistryLine(const test::TestDevice& device) {
    const test::ProgramRun run =
        test::runProgram({SHELL_HARNESS, "--root", device.path(), "registry"}, device.path());
    const Texts lines = test::lines(run.out);
    return lines.empty() ? "" : lines.front();
}

void removeAll(const test::TestDevice& device, const std::string& folder,
               const std::string& suffix) {
    for (const auto& entry : fs::directory_iterator(device.root().host(folder)))
        if (entry.path().string().size() >= suffix.size() &&
            entry.path().string().compare(entry.path().string().size() - suffix.size(),
                                          suffix.size(), suffix) == 0)
            fs::remove(entry.path());
}

struct ExitRow {
    const char* label;
    std::function<void(const test::TestDevice&)> damage;
    Texts args;
    int status;
    const char* errorEntry;  // a line Errors.log must hold; null: no check
    bool serialDriver;       // the registry value an early stop writes
};

void removeFile(const test::TestDevice& device, const std::string& relative) {
    fs::remove(device.root().host(relative));
}

const ExitRow kExitRows[] = {
    {"no common services", [](auto& d) { d.removeLibrary("Ulmet"); }, {}, 1, nullptr, true},
    {"no book library",
     [](auto& d) { d.removeLibrary("Faroven"); },
     {},
     1,
     "Cannot load library: 'Faroven.dll'!",
     false},
    {"no calculator",
     [](auto& d) { d.removeLibrary("Zeffan"); },
     {},
     1,
     "Cannot load library: 'Zeffan.dll'!",
     false},
    // The book library's double needs no engine: the engine's own stop shows.
    {"no MP3 engine", [](auto& d) { d.removeLibrary("Tamblo"); }, {}, 0, nullptr, true},
    {"no radio link", [](auto& d) { d.removeLibrary("Halvic"); }, {}, 0, nullptr, true},
    {"no built-in voice", [](auto& d) { d.removeLibrary("Nivla"); }, {}, 0, nullptr, true},
    {"no ZA61 keyboard", [](auto& d) { d.removeLibrary("Gorsen61"); }, {}, 0, nullptr, true},
    {"no module 8 keyboard",
     [](auto& d) { d.removeLibrary("Gorsen"); },
     {"--module-type", "8"},
     0,
     nullptr,
     true},
    {"no spelling",
     [](auto& d) { removeFile(d, std::string(kLanguage) + "spelling.vdl"); },
     {},
     2,
     nullptr,
     true},
    {"no voice at all",
     [](auto& d) {
         removeAll(d, "FlashDisk/TTS-DATA/Acapela_voices", ".voice");
         removeAll(d, "FlashDisk/TTS-DATA/NVL", "");
     },
     {},
     254,
     nullptr,
     true},
};

TEST(OrlamStart, EachMissingPieceEndsWithItsStatus) {
    for (const ExitRow& row : kExitRows) {
        SCOPED_TRACE(row.label);
        const test::TestDevice device;
        row.damage(device);
        const test::HarnessRun run = runOrlam(device, row.args);
        EXPECT_EQ(run.program.status, row.status) << run.program.out << run.program.err;
        EXPECT_TRUE(run.spoken.empty());
        const bool logged = fs::exists(device.root().host(kErrorLog));
        if (row.errorEntry) {
            ASSERT_TRUE(logged);
            const std::string log = device.root().readFile(kErrorLog);
            EXPECT_NE(log.find(row.errorEntry), std::string::npos) << log;
            EXPECT_NE(log.find("Source file:"), std::string::npos) << log;
        }
        if (row.status == 1 && !row.errorEntry) {  // the common services: no log at all
            EXPECT_FALSE(logged);
            EXPECT_FALSE(fs::exists(device.root().host(kReportLog)));
        }
        EXPECT_EQ(firstRegistryLine(device), row.serialDriver ? kSerialDriver : kNoDriver);
    }
}

TEST(OrlamStart, AMissingGradeTableStillStarts) {
    const test::TestDevice device;
    removeFile(device, std::string(kLanguage) + "grade_1.vdl");
    const test::HarnessRun run = runOrlam(device, {});
    EXPECT_EQ(run.program.status, 90) << run.program.err;
    ASSERT_FALSE(run.spoken.empty());
    EXPECT_EQ(run.spoken.front(), "m134.");
}

// ---- A language file missing or broken: the device is never silent. Either it does not start
// and says why on stderr and in the error log, or it starts, is driven by its keys, and says a
// line it lacks by its number, logged once.

constexpr uint16_t kNext = 0x9E, kPrevious = 0x82;
constexpr int kRunLimitExit = 3;  // no switch-off: it would delete the error log

// The shipped file's bytes with what `change` makes of them.
using Damage = std::function<std::string(const std::string&)>;

std::string randomBytes(const std::string&) {
    std::mt19937 draw(39);
    std::string bytes(3477, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(draw());
    return bytes;
}
std::string emptied(const std::string&) {
    return "";
}
// UTF-16LE lines 0 to line - 1 whole, then half of the first unit of line `line`.
std::string truncatedAt(const std::string& bytes, std::size_t line) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < line && at != std::string::npos; ++n)
        at = bytes.find(std::string("\n\0", 2), at + 1);
    return at == std::string::npos ? bytes : bytes.substr(0, at + 3);
}
// The chord table with its seventh line a record no keyboard can take.
std::string badSeventhLine(const std::string& bytes) {
    std::size_t at = 0;
    for (int n = 0; n < 6; ++n)
        at = bytes.find('\n', at) + 1;
    return bytes.substr(0, at) + "#00g1\r\n" + bytes.substr(at);
}

struct LanguageFileRow {
    const char* file;
    const char* what;
    Damage damage;  // null: the file is removed
    Texts spoken;
    std::string stderrLine;  // empty: none that says it cannot start
    std::string errorEntry;  // what one line of Errors.log holds
    int status;
};

const std::string kFolder = "\\FlashDisk\\Vondrel\\Languages\\Polish\\";
const Texts kDriven = {"m134.", "main_menu 1.", "main_menu 0.", "main_menu 1."};

const LanguageFileRow kLanguageFileRows[] = {
    {"braille_table.vdl", "missing", nullptr, kDriven, "",
     "Cannot open chord table '" + kFolder + "braille_table.vdl'", kRunLimitExit},
    {"braille_table.vdl", "random bytes", randomBytes, kDriven, "",
     "Chord table '" + kFolder + "braille_table.vdl' does not load at line ", kRunLimitExit},
    {"braille_table.vdl", "a bad record", badSeventhLine, kDriven, "",
     "Chord table '" + kFolder +
         "braille_table.vdl' does not load at line 7: the built-in Polish table is used",
     kRunLimitExit},
    {"system_comments.vdl",
     "missing",
     nullptr,
     {},
     "orlam: cannot start: no voice's language has its messages (" + kFolder +
         "system_comments.vdl)",
     "cannot start: no voice's language has its messages (" + kFolder + "system_comments.vdl)",
     2},
    {"system_comments.vdl",
     "empty",
     emptied,
     {"komunikat 134", "main_menu 1.", "main_menu 0.", "main_menu 1."},
     "",
     "message 134 missing",
     kRunLimitExit},
    {"system_comments.vdl",
     "random bytes",
     randomBytes,
     {"komunikat 134", "main_menu 1.", "main_menu 0.", "main_menu 1."},
     "",
     "message 134 missing",
     kRunLimitExit},
    {"system_comments.vdl",
     "truncated",
     [](const std::string& bytes) { return truncatedAt(bytes, 100); },
     {"komunikat 134", "main_menu 1.", "main_menu 0.", "main_menu 1."},
     "",
     "message 134 missing",
     kRunLimitExit},
    {"main_menu.vdl",
     "missing",
     nullptr,
     {},
     "orlam: cannot start: a message or menu file cannot be read (" + kFolder + "main_menu.vdl)",
     "cannot start: a message or menu file cannot be read (" + kFolder + "main_menu.vdl)",
     2},
    {"main_menu.vdl",
     "empty",
     emptied,
     {"m134.", "komunikat 1", "komunikat 0", "komunikat 1"},
     "",
     "line 1 missing from main_menu.vdl",
     kRunLimitExit},
    {"main_menu.vdl",
     "random bytes",
     randomBytes,
     {"m134.", "komunikat 1", "komunikat 0", "komunikat 1"},
     "",
     "line 1 missing from main_menu.vdl",
     kRunLimitExit},
    {"main_menu.vdl",
     "truncated",
     [](const std::string& bytes) { return truncatedAt(bytes, 1); },
     {"m134.", "komunikat 1", "main_menu 0.", "komunikat 1"},
     "",
     "line 1 missing from main_menu.vdl",
     kRunLimitExit},
};

TEST(OrlamStart, EachBrokenOrMissingLanguageFileIsToldAndTheKeysStillWork) {
    for (const LanguageFileRow& row : kLanguageFileRows) {
        SCOPED_TRACE(std::string(row.file) + ": " + row.what);
        // The test voice speaks at once, so the keys come after the greeting.
        const test::TestDevice device{{.testVoice = true}};
        device.root().writeFile("FlashDisk/Vondrel_parametry/parametry.vdl",
                                test::kTestVoiceParameters);
        const std::string file = std::string(kLanguage) + row.file;
        if (row.damage)
            device.root().writeFile(file, row.damage(device.root().readFile(file)));
        else
            removeFile(device, file);
        // Next, previous, next: dots 8, 7, 8 in the built-in Polish table, the codes' own bits in
        // the test language's.
        const bool builtInTable = std::string(row.file) == "braille_table.vdl";
        const std::string keys =
            "wait 3000\n" + (builtInTable
                                 ? std::string("press 8\nwait 2000\npress 7\nwait 2000\n"
                                               "press 8\nwait 2000\n")
                                 : test::press(kNext, 2000) + test::press(kPrevious, 2000) +
                                       test::press(kNext, 2000));
        // With a board log, as the loop's tests: without it the radio module's set-up outlasts
        // the run here.
        const test::HarnessRun run = runOrlam(
            device, {"--run-for", "30000", "--board-log", device.path() + "/.board.log"}, keys);
        EXPECT_EQ(run.program.status, row.status) << run.program.err;
        EXPECT_EQ(run.spoken, row.spoken) << testing::PrintToString(run.spoken);
        const Texts said = test::linesWith(run.program.err, "cannot start");
        EXPECT_EQ(said, row.stderrLine.empty() ? Texts{} : Texts{row.stderrLine})
            << run.program.err;
        const std::string log =
            fs::exists(device.root().host(kErrorLog)) ? device.root().readFile(kErrorLog) : "";
        if (!row.errorEntry.empty()) {
            EXPECT_EQ(test::linesWith(log, row.errorEntry).size(), 1u) << log;
        }
        // A chord table the keyboard cannot use is cued before the greeting.
        if (builtInTable) {
            EXPECT_NE(run.transcript.at(0).find("exclam.wav"), std::string::npos);
        }
    }
}

TEST(OrlamStart, ASystemVoiceWithoutMessagesGivesWayToOneWithThem) {
    // Voice 2 speaks English, whose folder has no messages: the built-in Polish voice speaks.
    const test::TestDevice device;
    device.root().writeFile(
        "FlashDisk/Vondrel_parametry/parametry.vdl",
        "0,100,50,50,0,0,1,0,0,0,0,32,1,300,1,-1,2,0,100,50,50,0,5400,16000,0,40,0,2056,15,0,0,4,"
        "2000,0,0,29,0,0,5,1,1,10,100,100");
    const test::HarnessRun run = runOrlam(device, {});
    EXPECT_EQ(run.program.status, 90) << run.program.err;
    const Texts greeting = test::linesWith(device.root().readFile(".run/transcript.txt"), "m134.");
    ASSERT_EQ(greeting.size(), 1u);
    EXPECT_EQ(test::splitText(greeting[0], '\t').at(2), "NVL");
}

// The codec's registers as start-up writes them, from the sink's event log.
Texts codecWrites(const std::string& log) {
    Texts writes;
    for (const std::string& line : test::linesWith(log, " codec reg=")) {
        const std::size_t at = line.find(" codec reg=");
        writes.push_back(line.substr(at + 1));
    }
    return writes;
}

TEST(OrlamStart, ANormalStartSetsTheCodecGreetsAndHidesTheSystemFolders) {
    for (const char* module : {"za61", "8"}) {
        SCOPED_TRACE(module);
        const test::TestDevice device;
        const std::string audio = device.path() + "/.audio";
        const test::HarnessRun run =
            runOrlam(device, {"--audio", "wav:" + audio + ",instant", "--module-type", module});
        ASSERT_EQ(run.program.status, 90)
            << run.program.err << testing::PrintToString(run.transcript);
        const Texts writes = codecWrites(device.root().readFile(".audio/audio-events.log"));
        ASSERT_GE(writes.size(), 5u);
        const std::string rate = std::string(module) == "za61" ? "48000" : "44100";
        EXPECT_EQ(Texts(writes.begin(), writes.begin() + 5),
                  (Texts{"codec reg=42 value=1041", "codec reg=44 value=" + rate,
                         "codec reg=26 value=16384", "codec reg=28 value=36751",
                         "codec reg=4 value=2056"}));
        ASSERT_GE(run.transcript.size(), 2u);
        EXPECT_NE(run.transcript[0].find("olm.wav"), std::string::npos);
        EXPECT_EQ(run.spoken.front(), "m134.");
    }
    // The device's root is this one now: its attribute store is the one orlam wrote. What the
    // first power-off creates (the parameters' folder, par_wyl.txt) is hidden at the next start.
    const test::TestDevice device;
    device.root().writeFile("FlashDisk/RData/slowka.txt", "x");
    for (int start = 0; start < 2; ++start) {
        const test::HarnessRun run = runOrlam(device, {});
        ASSERT_EQ(run.program.status, 90)
            << run.program.err << testing::PrintToString(run.transcript);
    }
    for (const char16_t* path : shell::kHiddenSystemPaths) {
        const uint32_t attributes = platform::fileAttributes(path);
        if (attributes != platform::kInvalidAttributes) {  // the image has only some of them
            EXPECT_EQ(attributes & platform::kAttributeHidden, platform::kAttributeHidden)
                << utf16ToUtf8(path);
        }
    }
    EXPECT_EQ(platform::fileAttributes(u"\\FlashDisk\\Vondrel") & platform::kAttributeHidden,
              platform::kAttributeHidden);
    EXPECT_EQ(
        platform::fileAttributes(u"\\FlashDisk\\RData\\slowka.txt") & platform::kAttributeHidden,
        platform::kAttributeHidden);
    EXPECT_EQ(platform::fileAttributes(u"\\FlashDisk\\RData") & platform::kAttributeHidden, 0u);
}

TEST(OrlamStart, RunForEndsAScriptThatNeverPowersOff) {
    const test::TestDevice device;
    const test::HarnessRun run =
        test::runHarness(device, ORLAM, {"--run-for", "30000"}, "wait 1000\n");
    EXPECT_EQ(run.program.status, 3);
    EXPECT_NE(run.program.err.find("run-for: device time limit reached"), std::string::npos)
        << run.program.err;
    // A quiet end waits for the script's last step: a script longer than the limit meets the
    // limit; one that is done ends, quiet, long before it.
    const Texts quiet = {"--end-quiet", "2000", "--run-for"};
    Texts args = quiet;
    args.push_back("30000");
    const test::HarnessRun longer = test::runHarness(device, ORLAM, args, "wait 60000\n");
    EXPECT_EQ(longer.program.status, 3);
    EXPECT_NE(longer.program.err.find("run-for: device time limit reached"), std::string::npos)
        << longer.program.err;
    args = quiet;
    args.push_back("6000000");
    const test::HarnessRun done =
        test::runHarness(device, ORLAM, args, "wait 3000\n" + test::press(kNext, 1000));
    EXPECT_EQ(done.program.status, 3);
    EXPECT_NE(done.program.err.find("run-for: the key script is done and the device quiet"),
              std::string::npos)
        << done.program.err;
    EXPECT_TRUE(test::inOrder(done.spoken, {"m134.", "main_menu 1."}))
        << testing::PrintToString(done.spoken);
}

TEST(OrlamStart, BadUsageEndsBeforeStartUp) {
    const test::TestDevice device;
    for (const Texts& args : {Texts{"--run-for", "soon"}, Texts{"--end-quiet", "0"},
                              Texts{"--no-such-option"}, Texts{"extra"}}) {
        const test::HarnessRun run = test::runHarness(device, ORLAM, args, "");
        EXPECT_EQ(run.program.status, 2);
        EXPECT_NE(run.program.err.find("orlam: bad usage:"), std::string::npos);
        EXPECT_TRUE(run.transcript.empty());
    }
    const test::HarnessRun bad = test::runHarness(device, ORLAM, {}, "press 9\n");
    EXPECT_EQ(bad.program.status, 2);
    EXPECT_NE(bad.program.err.find("keys:1:"), std::string::npos) << bad.program.err;
}

}  // namespace
