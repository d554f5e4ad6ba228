// The parameter files on a temporary device root: what loading gives for each kind of file, what
// saving writes, a failed save, the hand-over to the engines and a power cut during a save.
// Loading and printing go through the harness's params command, as a person would see them.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "VStrings"
#include "platform/storage/disk_space.h"
#include "shell/core/shell_state.h"
#include "shell/core/parameter_files.h"
#include "shell/core/parameter_line.h"
#include "tests/device/harness/harness_params.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

// The 44 fields in file order, with no comma or line end after the last. Tests name a field by its
// 1-based position: fields 6 and 22 are 0, field 28 is 2056.
const std::string kDefaultLine =
    "0,100,50,50,0,0,1,0,0,0,0,32,1,300,1,-1,0,0,100,50,50,0,5400,16000,0,40,0,2056,15,0,0,4,"
    "2000,0,0,29,0,0,5,1,1,10,100,100";
const std::string kDefaultPaths =
    "currentFolder=\\Flashdisk\\Notes\\\ncurrentFileName=*.*\nlastBookPath=\n"
    "lastDocumentName=\nlastDocumentFolder=\n";
const std::string kLineFile = "FlashDisk/Vondrel_parametry/parametry.vdl";
const std::string kPathsFile = "FlashDisk/Vondrel_parametry/ksiazki.vdl";

// The default line with field `number` (1-based) replaced.
std::string lineWith(std::vector<std::pair<int, std::string>> changes) {
    std::vector<std::string> fields;
    std::stringstream in(kDefaultLine);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    for (const auto& [number, value] : changes)
        fields.at(number - 1) = value;
    std::string line;
    // The comma is left out while the line is empty, so a replacement for field 1 must not be
    // empty, or the comma after it would be lost.
    for (const std::string& field : fields)
        line += (line.empty() ? "" : ",") + field;
    return line;
}

// ksiazki.vdl's bytes for five paths, each in its 260-byte block.
std::string pathBlocks(const std::vector<std::u16string>& paths) {
    std::string bytes;
    for (const std::u16string& path : paths) {
        // 130 units are 260 bytes, so a path of that length or more fills its block and leaves no
        // terminator.
        std::string block = utf16ToUtf16le(path.substr(0, 130));
        block.resize(260, '\0');
        bytes += block;
    }
    return bytes;
}

std::vector<std::string> g_errorEntries;  // the error log while a test runs

// Stands in for ul_reportError, so it has the same variadic form. The message is formatted here
// because tests look for file names and error numbers in the finished text; the first three
// arguments are dropped.
void recordError(const char*, const char*, int, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_errorEntries.push_back(text);
}

// Each test runs on its own temporary root with an emptied error log. The parameters and the table
// of bound functions are global, so the constructor resets the first and the destructor restores
// the second.
class ParameterFiles : public ::testing::Test {
protected:
    ParameterFiles() {
        // Copied before the recorder goes in; the other way round the destructor would put the
        // recorder back.
        m_previous = g_ulmet;
        g_ulmet.ul_reportError = recordError;
        g_errorEntries.clear();
        shell::shellState().parameters = shell::Parameters{};
    }
    ~ParameterFiles() override { g_ulmet = m_previous; }

    // What `shell-harness params` prints, and its status.
    std::string params(const std::vector<std::string>& args = {}, int expectedStatus = 0) {
        std::ostringstream out, err;
        EXPECT_EQ(runParamsCommand(args, out, err), expectedStatus) << err.str();
        return out.str();
    }
    std::string firstLine(const std::string& printed) {
        return printed.substr(0, printed.find('\n'));
    }

    test::TempDeviceRoot root;
    UlmetTable m_previous;
};

TEST_F(ParameterFiles, NoFilesGiveTheDefaults) {
    EXPECT_EQ(params(), kDefaultLine + "\n" + kDefaultPaths);
    EXPECT_TRUE(g_errorEntries.empty());
}

// Bad numbers end in different ways. A value outside its range gives way to the default and
// reading goes on: 3, -5 and 60 load as 3, 100 and 60. A value past 32 bits stops the reading:
// "1,2147483648,3" keeps the 1, and field 3 stays at 50. A letter stops it too, but the digits
// before it count: "1,2x,3" gives 1 and 2.
TEST_F(ParameterFiles, LoadedLineTable) {
    // Each value sits on an edge of its range: 12079 is the highest field 28 takes, and the
    // out-of-range row tries 12080; field 14 accepts 1 and refuses 0.
    const std::vector<std::pair<int, std::string>> atEnds = {
        {2, "0"},  {3, "100"},    {6, "3"},  {8, "3"},  {14, "1"}, {17, "2147483647"},
        {23, "1"}, {28, "12079"}, {29, "0"}, {35, "2"}, {42, "15"}};
    auto atEndsLoaded = atEnds;
    atEndsLoaded.emplace_back(22, "3");  // field 22 takes field 6
    // Includes the extremes of some fields' widths: -32768 in field 7, 65535 in field 10 and 255
    // in field 38. One step further, as in the last row with 65536 and 256, gives the default.
    const std::string keptWidths = lineWith({{1, "-7"},
                                             {5, "9"},
                                             {7, "-32768"},
                                             {9, "-2147483648"},
                                             {10, "65535"},
                                             {16, "-40000"},
                                             {26, "12345678"},
                                             {38, "255"},
                                             {39, "2512"},
                                             {43, "-1"}});
    struct Row {
        const char* what;
        std::string file;
        // Two copies without a line end run together: the last 100 and the first 0 make 1000 in
        // field 44. With a line end between them the second copy is ignored.
        std::string loaded;
        // Entries about the line itself; one covers the whole line, even when sixteen fields are
        // out of range.
        std::size_t errorEntries;
    } rows[] = {
        {"a clean line", lineWith({{2, "80"}, {16, "7"}, {28, "9000"}, {44, "3"}}),
         lineWith({{2, "80"}, {16, "7"}, {28, "9000"}, {44, "3"}}), 0},
        {"field 22 takes field 6", lineWith({{6, "2"}, {22, "3"}}), lineWith({{6, "2"}, {22, "2"}}),
         0},
        {"rawKeyMode 4 becomes 0", lineWith({{8, "4"}, {9, "4"}}), lineWith({{9, "4"}}), 1},
        {"two copies back to back", kDefaultLine + kDefaultLine, lineWith({{44, "1000"}}), 0},
        {"a copy with a line end after it", kDefaultLine + "\r\n" + kDefaultLine, kDefaultLine, 0},
        {"a truncated file", "3,70,60,4", lineWith({{1, "3"}, {2, "70"}, {3, "60"}, {4, "4"}}), 1},
        {"a number cut by a letter", "1,2x,3", lineWith({{1, "1"}, {2, "2"}}), 1},
        {"blanks and signs before numbers", " +3,\t-5,\n60", lineWith({{1, "3"}, {3, "60"}}), 1},
        {"empty", "", kDefaultLine, 1},
        {"binary", std::string("\x00\xff\x01,\x80", 5), kDefaultLine, 1},
        {"a number past 32 bits", "1,99999999999999999999,3", lineWith({{1, "1"}}), 1},
        {"a number just past 32 bits", "1,2147483648,3", lineWith({{1, "1"}}), 1},
        {"fields at the ends of their ranges", lineWith(atEnds), lineWith(atEndsLoaded), 0},
        {"every ranged field out of range",
         lineWith({{2, "101"},
                   {3, "-1"},
                   {4, "101"},
                   {6, "4"},
                   {8, "-1"},
                   {14, "0"},
                   {17, "-1"},
                   {18, "-2"},
                   {19, "-1"},
                   {20, "200"},
                   {21, "-50"},
                   {23, "0"},
                   {28, "12080"},
                   {29, "16"},
                   {35, "3"},
                   {42, "4"}}),
         kDefaultLine, 1},
        {"field 42 above its range", lineWith({{42, "16"}}), kDefaultLine, 1},
        {"options and reserved fields keep any value their width holds", keptWidths, keptWidths, 0},
        {"a value past a field's width takes its default",
         lineWith({{1, "32768"}, {10, "65536"}, {30, "-32769"}, {38, "256"}}), kDefaultLine, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g_errorEntries.clear();
        shell::shellState().parameters = shell::Parameters{};  // field 10 outlives a load
        root.writeFile(kLineFile, row.file);
        // A copy left by an earlier row would make a clean row look bad; that there may be none to
        // remove does not matter.
        std::remove(root.host(std::string(kLineFile) + ".bad").c_str());
        EXPECT_EQ(firstLine(params()), row.loaded);
        // A line not read clean is also kept as parametry.vdl.bad, with an entry of its own.
        const bool kept = row.errorEntries > 0;
        EXPECT_EQ(g_errorEntries.size(), row.errorEntries + (kept ? 1 : 0));
        EXPECT_EQ(root.exists(std::string(kLineFile) + ".bad"), kept);
        if (kept)
            EXPECT_EQ(root.readFile(std::string(kLineFile) + ".bad"), row.file);
    }
}

TEST_F(ParameterFiles, UnreadableLineFileKeepsDefaultsAndIsLogged) {
    // A folder in the file's place exists but cannot be read as a file. One entry is expected, not
    // two, as there is no content to keep as a .bad copy.
    root.makeFolder(kLineFile);
    EXPECT_EQ(firstLine(params()), kDefaultLine);
    ASSERT_EQ(g_errorEntries.size(), 1u);
    EXPECT_NE(g_errorEntries[0].find("parametry.vdl"), std::string::npos);
}

// A path is laid over its default from the front, so a file that ends inside a block leaves the
// tail of the default. 264 bytes hold the first block and the two units "b." of the second, which
// turn "*.*" into "b.*". Five bytes hold a backslash, an 'S' and half of a third unit, which is
// dropped, so "Flashdisk" becomes "Slashdisk".
TEST_F(ParameterFiles, BookPathsTable) {
    const std::u16string longPath = u"\\SD Card\\" + std::u16string(141, u'ą');  // 150 units
    struct Row {
        const char* what;
        std::string file;
        std::string printed;
    } rows[] = {
        {"five paths",
         pathBlocks({u"\\SD Card\\Książki\\", u"list.txt", u"\\SD Card\\Książki\\Pan Tadeusz",
                     u"notatka.txt", u"\\Flashdisk\\Notes\\"}),
         "currentFolder=\\SD Card\\Książki\\\ncurrentFileName=list.txt\n"
         "lastBookPath=\\SD Card\\Książki\\Pan Tadeusz\nlastDocumentName=notatka.txt\n"
         "lastDocumentFolder=\\Flashdisk\\Notes\\\n"},
        {"a 150-unit path comes back as 130", pathBlocks({longPath, u"a", u"", u"", u""}),
         "currentFolder=" + utf16ToUtf8(longPath.substr(0, 130)) +
             "\ncurrentFileName=a\nlastBookPath=\nlastDocumentName=\nlastDocumentFolder=\n"},
        {"a short file fills what it reaches",
         pathBlocks({u"\\SD Card\\", u"b.txt", u"", u"", u""}).substr(0, 260 + 4),
         "currentFolder=\\SD Card\\\ncurrentFileName=b.*\nlastBookPath=\nlastDocumentName=\n"
         "lastDocumentFolder=\n"},
        {"an odd byte at the end is no unit",
         pathBlocks({u"\\SD Card\\", u"", u"", u"", u""}).substr(0, 5),
         "currentFolder=\\Slashdisk\\Notes\\\n" +
             kDefaultPaths.substr(kDefaultPaths.find('\n') + 1)},
        {"a long file gives its first 1300 bytes",
         pathBlocks({u"a", u"b", u"c", u"d", u"e"}) + std::string(500, 'z'),
         "currentFolder=a\ncurrentFileName=b\nlastBookPath=c\nlastDocumentName=d\n"
         "lastDocumentFolder=e\n"},
        {"an empty file changes nothing", "", kDefaultPaths},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The parameters are not reset between rows: loading must put the defaults back first, or
        // the row that expects "b.*" would show what the previous row left there.
        root.writeFile(kPathsFile, row.file);
        std::string printed = params();
        EXPECT_EQ(printed.substr(printed.find('\n') + 1), row.printed);
        EXPECT_TRUE(g_errorEntries.empty());
    }
}

TEST_F(ParameterFiles, SaveWritesTheLineOnceAndFiveBlocks) {
    // The second copy makes field 44 read as 1000, and rawKeyMode 4 falls back to 0; saving has to
    // write what was loaded and not the file's old text.
    root.writeFile(kLineFile, lineWith({{8, "4"}, {6, "1"}}) + lineWith({}));
    const std::string normalised = lineWith({{6, "1"}, {22, "1"}, {44, "1000"}});
    EXPECT_EQ(firstLine(params({"--save"})), normalised);
    EXPECT_EQ(root.readFile(kLineFile), normalised);
    EXPECT_EQ(root.readFile(kPathsFile),
              pathBlocks({u"\\Flashdisk\\Notes\\", u"*.*", u"", u"", u""}));
}

TEST_F(ParameterFiles, SaveMakesTheMissingFolderAndKeepsLongPathsUnterminated) {
    shell::Parameters& parameters = shell::shellState().parameters;
    shell::setDefaultParameters(parameters);
    const std::u16string longPath = std::u16string(200, u'x');
    shell::setPathField(parameters.lastBookPath, longPath);
    ASSERT_EQ(shell::saveParameters(), 1);
    EXPECT_EQ(root.readFile(kLineFile), kDefaultLine);
    const std::string blocks = root.readFile(kPathsFile);
    ASSERT_EQ(blocks.size(), 1300u);
    // lastBookPath is the third path, so its block starts at 2 * 260 = 520.
    EXPECT_EQ(blocks.substr(520, 260), utf16ToUtf16le(longPath.substr(0, 130)));
    EXPECT_EQ(shell::pathFieldText(parameters.lastBookPath),
              longPath);  // memory keeps the whole path
}

TEST_F(ParameterFiles, FailedSaveKeepsTheOldFilesAndSaysSo) {
    root.writeFile(kLineFile, "old line");
    root.writeFile(kPathsFile, "old paths");
    shell::Parameters& parameters = shell::shellState().parameters;
    shell::setDefaultParameters(parameters);
    // With no free space on the drive both writes fail; 112 in the log is the Windows code for a
    // full disk.
    platform::sim::setFreeSpace(u"FlashDisk", 0);
    EXPECT_EQ(shell::saveParameters(), 0);
    // Lifted before the checks, since a failing ASSERT leaves the test at once and would leave the
    // limit set.
    platform::sim::clearFreeSpace();
    EXPECT_EQ(root.readFile(kLineFile), "old line");
    EXPECT_EQ(root.readFile(kPathsFile), "old paths");
    // Two entries: the paths are still tried after the line has failed, and each file reports for
    // itself.
    ASSERT_EQ(g_errorEntries.size(), 2u);
    EXPECT_NE(g_errorEntries[0].find("parametry.vdl: not saved"), std::string::npos);
    EXPECT_NE(g_errorEntries[0].find("error 112"), std::string::npos);
    EXPECT_NE(g_errorEntries[1].find("ksiazki.vdl: not saved"), std::string::npos);
}

TEST_F(ParameterFiles, SaveWithoutTheDriveFailsAndSaysSo) {
    std::filesystem::remove_all(root.host("FlashDisk"));
    EXPECT_EQ(shell::saveParameters(), 0);
    // One entry and not two: without the folder the save stops before either file.
    ASSERT_EQ(g_errorEntries.size(), 1u);
    EXPECT_NE(g_errorEntries[0].find("folder cannot be made"), std::string::npos);
}

TEST_F(ParameterFiles, SavedValuesLoadBackUnchanged) {
    shell::Parameters& parameters = shell::shellState().parameters;
    shell::setDefaultParameters(parameters);
    parameters.systemVoiceSpeed = 73;
    parameters.gamesVolume = -123456;
    parameters.reserved10 = 65535;
    parameters.quickSleepEnabled = 200;
    parameters.masterVolume = 12079;
    // Both levels get the same value, since loading gives field 22 the value of field 6 and a pair
    // that differed would not come back.
    parameters.systemPunctuationLevel = 2;
    parameters.readingPunctuationLevel = 2;
    shell::setPathField(parameters.lastDocumentFolder, u"\\SD Card\\Dokumenty\\Żółw\\");
    const shell::Parameters saved = parameters;
    ASSERT_EQ(shell::saveParameters(), 1);
    // Clears the memory, so that what is compared can only come from the files.
    parameters = shell::Parameters{};
    shell::loadParameters();
    // The formatted line covers the numbers in one comparison; the paths are not in it, so the one
    // changed path is checked separately.
    EXPECT_EQ(shell::formatParameterLine(parameters), shell::formatParameterLine(saved));
    EXPECT_EQ(parameters.lastDocumentFolder, saved.lastDocumentFolder);
}

// setDefaultParameters() is no full reset: these two fields keep their values, while masterVolume
// goes from 3 back to 2056. A full reset needs a new Parameters{}.
TEST_F(ParameterFiles, DefaultsKeepTheReservedFieldAndThePendingMessage) {
    shell::Parameters parameters;
    parameters.reserved10 = 7;
    parameters.startupMessagePending = 1;
    parameters.masterVolume = 3;
    shell::setDefaultParameters(parameters);
    EXPECT_EQ(parameters.reserved10, 7);
    EXPECT_EQ(parameters.startupMessagePending, 1);
    EXPECT_EQ(parameters.masterVolume, 2056);
    EXPECT_EQ(parameters.fileManagerFlag, 1);
}

// Loading sends the master volume, field 28, to each engine that is bound, and the games engine
// also gets field 16. With field 27 set to 1 the paired devices are cleared before the first
// volume is sent. A member left unset is passed over.
TEST_F(ParameterFiles, HandOverGoesToEachBoundEngineInOrder) {
    struct Row {
        const char* what;
        std::string file;
        bool bound;
        std::vector<std::string> calls;
    } rows[] = {
        {"defaults, all bound", "", true, {"tmb 2056", "rh 2056", "nvl 2056", "games 2056 -1"}},
        {"a configured module empties the paired devices",
         lineWith({{16, "500"}, {27, "1"}, {28, "4000"}}),
         true,
         {"clear", "tmb 4000", "rh 4000", "nvl 4000", "games 4000 500"}},
        {"nothing bound", lineWith({{27, "1"}}), false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        root.writeFile(kLineFile, row.file);
        std::vector<std::string> calls;
        shell::ParameterHandOver handOver;
        if (row.bound) {
            auto volume = [&](const char* name) {
                return [&calls, name](int v) { calls.push_back(name + (" " + std::to_string(v))); };
            };
            handOver.tmbSetGlobalVolume = volume("tmb");
            handOver.rhSetGlobalVolume = volume("rh");
            handOver.nvlGlobalVolume = volume("nvl");
            handOver.setGlosnosc = [&](int v, int games) {
                calls.push_back("games " + std::to_string(v) + " " + std::to_string(games));
            };
            handOver.clearBluetoothDevices = [&] { calls.push_back("clear"); };
        }
        shell::loadParameters(handOver);
        EXPECT_EQ(calls, row.calls);
    }
}

// Cuts one save at every byte it writes, reading back one of its two files each time.
void expectOldOrNewAfterEveryCut(const test::TempDeviceRoot& root, const std::u16string& path,
                                 const std::string& newVersion) {
    // Field 2 is 60 here and 100 in the new line, so a read-back is clearly one version or the
    // other.
    const std::string oldLine = lineWith({{2, "60"}});
    const std::string oldPaths = pathBlocks({u"\\SD Card\\", u"old.txt", u"", u"", u""});
    test::PowerCutLoop loop;
    // Sets the parameters itself, so each run saves the same bytes and newVersion holds for all of
    // them; success is the save's own result of 1.
    loop.run = test::forkedSave([] {
        shell::Parameters& parameters = shell::shellState().parameters;
        shell::setDefaultParameters(parameters);
        shell::setPathField(parameters.currentFileName, u"nowy.txt");
        return shell::saveParameters() == 1;
    });
    // Both files go back, though only one is read, as the save replaces both.
    loop.restoreOld = [&] {
        root.writeFile(kLineFile, oldLine);
        root.writeFile(kPathsFile, oldPaths);
    };
    loop.readBack = [&] { return test::readDeviceFile(path); };
    loop.oldVersion = path == shell::kParameterFilePath ? oldLine : oldPaths;
    loop.newVersion = newVersion;
    loop.listedFolders = {shell::kParameterFolder};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // All planned positions must have been tried; a loop that ended early would otherwise pass
    // with no faults.
    EXPECT_EQ(outcome.cuts, test::powerCutPositions(outcome.bytesWritten, outcome.seed).size());
    // At least one cut has to leave the old file, or the cuts never hit the save before it took
    // effect.
    EXPECT_GT(outcome.readOld, 0u);
}

TEST_F(ParameterFiles, PowerCutDuringASaveLeavesParametryOldOrNew) {
    expectOldOrNewAfterEveryCut(root, shell::kParameterFilePath, kDefaultLine);
}

TEST_F(ParameterFiles, PowerCutDuringASaveLeavesKsiazkiOldOrNew) {
    expectOldOrNewAfterEveryCut(root, shell::kBookPathsFilePath,
                                pathBlocks({u"\\Flashdisk\\Notes\\", u"nowy.txt", u"", u"", u""}));
}

}  // namespace
