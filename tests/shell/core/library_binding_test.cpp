// The shell's binders over in-process fake libraries: one name withheld per row, what each
// binder then answers and counts, what it calls, and releases that empty the table.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "TambloBinding.h"
#include "platform/base/library_loader.h"
#include "platform/board/board.h"
#include "shell/core/shell_state.h"
#include "shell/core/library_binding.h"

namespace {

using namespace shell;

// Turns each name of an export list into a string literal. The fake libraries are thus built from
// the same lists as the binding tables, and a name added there appears here too; the counts in
// kRows then have to follow.
#define NAME_OF(name) #name,
const std::vector<const char*> kCalculatorNames = {ZEFFAN_BOUND_EXPORTS(NAME_OF)};
const std::vector<const char*> kBookPlayerNames = {FAROVEN_BOUND_EXPORTS(NAME_OF)};
const std::vector<const char*> kMp3EngineNames = {TAMBLO_BOUND_EXPORTS(NAME_OF)};
const std::vector<const char*> kRadioLinkNames = {HALVIC_BOUND_EXPORTS(NAME_OF)};
const std::vector<const char*> kSpeechNames = {RHODAL_BOUND_EXPORTS(NAME_OF)};
const std::vector<const char*> kKeyboardNames = {KEYBOARD_BOUND_EXPORTS(NAME_OF)};
const std::vector<const char*> kGamesNames = {GAMES_BOUND_EXPORTS(NAME_OF)};
const std::vector<const char*> kWifiNames = {WIFI_BOUND_EXPORTS(NAME_OF)};
#undef NAME_OF

// The exports a binder or a release calls record it; every other one is never called.
std::vector<std::string> g_calls;
void* g_nivlaHandedOver = nullptr;

// Stands in for the exports that binding should merely look up. Just its address is taken, so its
// signature does not matter unless a binder wrongly calls it, and then the test fails.
void neverCalled() {
    ADD_FAILURE() << "a bound export was called";
}
int setNivla(void* module) {
    g_calls.push_back("set_g_hNivlaInstance");
    g_nivlaHandedOver = module;
    return 1;
}
int rhRelease() {
    g_calls.push_back("rh_release");
    return 1;
}
// Notes whether a folder was passed and not which one; null and an empty string are both recorded
// as "empty".
int32_t closeBook(int32_t endThread, const char16_t* folder) {
    g_calls.push_back("fv_closeDTBook " + std::to_string(endThread) +
                      (folder && *folder ? " folder" : " empty"));
    return 1;
}
// Records the log path as received, whether the temporary name is VTemp, and whether the first
// argument is non-null, so a single string comparison covers all three arguments.
int tmbInitialize(uint32_t* word, const char* errorLog, const char16_t* tempName) {
    g_calls.push_back(std::string("tmb_initialize ") + errorLog +
                      (std::u16string(tempName) == u"VTemp" ? " VTemp" : " ?") +
                      (word ? " word" : " null"));
    return 1;
}
int tmbRelease() {
    g_calls.push_back("tmb_release");
    return 1;
}

// FakeLibrary looks names up here and gives the recording stub to those it finds and neverCalled
// to the rest. A binder that starts calling another export needs a stub here first.
const std::map<std::string, void*> kCalledExports = {
    {"set_g_hNivlaInstance", reinterpret_cast<void*>(&setNivla)},
    {"rh_release", reinterpret_cast<void*>(&rhRelease)},
    {"fv_closeDTBook", reinterpret_cast<void*>(&closeBook)},
    {"tmb_initialize", reinterpret_cast<void*>(&tmbInitialize)},
    {"tmb_release", reinterpret_cast<void*>(&tmbRelease)},
};

// A fake library at a device path with every name of the list but `withheld`.
class FakeLibrary {
public:
    // A withheld name is left out of the symbol map altogether, so looking it up fails as it would
    // in a library that lacks the export.
    FakeLibrary(const char16_t* path, const std::vector<const char*>& names,
                const char* withheld = nullptr)
        : m_path(path) {
        std::map<std::string, void*> symbols;
        for (const char* name : names) {
            if (withheld && std::strcmp(name, withheld) == 0)
                continue;
            auto called = kCalledExports.find(name);
            symbols[name] = called != kCalledExports.end() ? called->second
                                                           : reinterpret_cast<void*>(&neverCalled);
        }
        platform::sim::registerModule(m_path, symbols);
    }
    // The fakes are locals of the test body, so they are unregistered before TearDown runs its
    // releases. The stubs are ordinary functions of this program, so pointers still held in the
    // tables remain callable then.
    ~FakeLibrary() { platform::sim::unregisterModule(m_path); }

private:
    std::u16string m_path;
};

constexpr char16_t kNivlaPath[] = u"\\Flashdisk\\Vondrel\\Nivla.dll";
constexpr char16_t kTambloPath[] = u"\\FlashDisk\\Vondrel\\Tamblo.dll";

// One binder run with one library. result is what the binder returns and count is the number of
// exports found afterwards; they are given separately because a failed bind can still leave many
// pointers in the table.
struct Row {
    const char* label;
    const char16_t* path;
    // A reference, so it has to name one of the lists above, which live as long as the rows do.
    const std::vector<const char*>& names;
    const char* withheld;  // null: nothing withheld
    std::function<int()> bind;
    // Called after bind, and reads the table at that moment.
    std::function<int()> found;
    int result;
    int count;
};

// GoogleTest finds this through Row's namespace and prints the label; without it, a failure would
// show the row as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.label;
}

BoundFunctionTable& table() {
    return shellState().boundFunctions;
}

// The pairs of rows tell optional exports from required ones. Without fv_get_next_char the book
// player still answers 1, without fv_initialize it answers 0, and both leave 138 pointers. A
// missing required export therefore changes the answer and, except for the keyboard, does not stop
// the remaining names from being taken.
const Row kRows[] = {
    {"CalculatorComplete", u"\\FlashDisk\\Vondrel\\Zeffan.dll", kCalculatorNames, nullptr,
     loadCalculatorLibrary, [] { return boundExportCount(table().calculator); }, 1, 13},
    {"CalculatorWithoutLast", u"\\FlashDisk\\Vondrel\\Zeffan.dll", kCalculatorNames,
     "zf_executeEquationsSet", loadCalculatorLibrary,
     [] { return boundExportCount(table().calculator); }, 0, 12},
    {"BookPlayerWithoutNextChar", u"\\FlashDisk\\Vondrel\\Faroven.dll", kBookPlayerNames,
     "fv_get_next_char", loadBookPlayerLibrary, [] { return boundExportCount(table().bookPlayer); },
     1, 138},
    {"BookPlayerWithoutInitialize", u"\\FlashDisk\\Vondrel\\Faroven.dll", kBookPlayerNames,
     "fv_initialize", loadBookPlayerLibrary, [] { return boundExportCount(table().bookPlayer); }, 0,
     138},
    {"BookPlayerWithoutLast", u"\\FlashDisk\\Vondrel\\Faroven.dll", kBookPlayerNames,
     "fv_removeFromBookmarkList", loadBookPlayerLibrary,
     [] { return boundExportCount(table().bookPlayer); }, 0, 138},
    {"RadioLinkWithoutSend", u"\\FlashDisk\\Vondrel\\Halvic.dll", kRadioLinkNames,
     "WT32i_send_data", loadBluetoothLibrary, [] { return boundExportCount(table().bluetooth); }, 1,
     6},
    {"Mp3EngineWithoutGlobalVolume", kTambloPath, kMp3EngineNames, "tmb_setGlobalVolume",
     [] { return loadMp3Engine(kTambloPath, "\\FlashDisk\\Vondrel\\Errors_TMB.log"); },
     boundMp3EngineExports, 0, 51},
    {"SpeechWithoutGlobalVolume", u"\\FlashDisk\\Vondrel\\Rhodal.dll", kSpeechNames,
     "nvl_GlobalVolume", loadSpeechLibraries, [] { return boundExportCount(table().speech); }, 1,
     53},
    // Without shares the book reads through the base stream's own handle.
    {"SpeechWithoutShare", u"\\FlashDisk\\Vondrel\\Rhodal.dll", kSpeechNames,
     "rh_shareSpeechStream", loadSpeechLibraries, [] { return boundExportCount(table().speech); },
     1, 53},
    {"SpeechWithoutIsSpeaking", u"\\FlashDisk\\Vondrel\\Rhodal.dll", kSpeechNames, "rh_isSpeaking",
     loadSpeechLibraries, [] { return boundExportCount(table().speech); }, 0, 53},
    {"KeyboardWithoutAccessoryQuery", u"\\Flashdisk\\Vondrel\\Gorsen61.dll", kKeyboardNames,
     "TOLU_PLUS_DET", [] { return bindKeyboardLibrary(platform::kModuleZa61); },
     [] { return boundExportCount(table().keyboard); }, 1, 24},
    {"KeyboardWithoutCommandBack", u"\\Flashdisk\\Vondrel\\Gorsen.dll", kKeyboardNames,
     "BLUETOOTH_COMMAND_BACK", [] { return bindKeyboardLibrary(0x00020000); },
     [] { return boundExportCount(table().keyboard); }, 1, 24},
    // The taking stops at the first missing required export.
    {"KeyboardWithoutKeyRead", u"\\Flashdisk\\Vondrel\\Gorsen61.dll", kKeyboardNames, "getc_klaw",
     [] { return bindKeyboardLibrary(platform::kModuleZa61); },
     [] { return boundExportCount(table().keyboard); }, 0, 3},
    {"GamesWithoutHoliday", u"\\Flashdisk\\Vondrel\\games.dll", kGamesNames, "Swieta",
     bindGamesLibrary, [] { return boundExportCount(table().games); }, 1, 13},
    {"WifiComplete", u"\\Flashdisk\\Vondrel\\tolu-wifi-dll.dll", kWifiNames, nullptr,
     bindWifiLibrary, [] { return boundExportCount(table().wifi); }, 1, 8},
    {"WifiWithoutSend", u"\\Flashdisk\\Vondrel\\tolu-wifi-dll.dll", kWifiNames, "Lan_Send_Data",
     bindWifiLibrary, [] { return boundExportCount(table().wifi); }, 0, 7},
};

// Shared by the table-driven test and, through Binders, by the single tests. The call record is
// emptied before each test, so entries made by the previous TearDown do not show up in it.
class BinderWithheld : public testing::TestWithParam<Row> {
protected:
    void SetUp() override { g_calls.clear(); }
    // Releases every library, whichever one the test bound, because the tables are shared by the
    // whole process. Each release must therefore accept a table that is already empty.
    void TearDown() override {
        releaseSpeechLibraries();
        releaseCalculatorLibrary();
        releaseMp3Engine();
        releaseBookPlayerLibrary(u"");
        releaseBluetoothLibrary();
        releaseKeyboardLibrary();
        releaseGamesLibrary();
        releaseWifiLibrary();
    }
};

TEST_P(BinderWithheld, AnswersAndCountsWhatItFound) {
    const Row& row = GetParam();
    // The speech rows need the synthesiser to be present, even with no exports, or they would fail
    // for that reason instead of the withheld name. Both fakes must be registered before bind
    // looks for them.
    FakeLibrary nivla(kNivlaPath, {});
    FakeLibrary library(row.path, row.names, row.withheld);
    EXPECT_EQ(row.bind(), row.result);
    EXPECT_EQ(row.found(), row.count);
}

INSTANTIATE_TEST_SUITE_P(Rows, BinderWithheld, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                             // The label becomes part of the test's name, so it has to be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.label);
                         });

// Reuses the set-up and releases for tests that have no row; GetParam must not be called in them.
class Binders : public BinderWithheld {};

// wifiAvailable starts at 1 so that the later check shows the failed bind clearing it, and not
// just a value that was zero from the start.
TEST_F(Binders, MissingLibrariesGiveZeroAndLeaveTheTableEmpty) {
    table().wifi.wifiAvailable = 1;
    EXPECT_EQ(loadCalculatorLibrary(), 0);
    EXPECT_EQ(loadBookPlayerLibrary(), 0);
    EXPECT_EQ(loadBluetoothLibrary(), 0);
    EXPECT_EQ(loadSpeechLibraries(), 0);
    EXPECT_EQ(loadMp3Engine(kTambloPath, "log"), 0);
    EXPECT_EQ(bindKeyboardLibrary(platform::kModuleZa61), 0);
    EXPECT_EQ(bindGamesLibrary(), 0);
    EXPECT_EQ(bindWifiLibrary(), 0);
    EXPECT_EQ(table().wifi.wifiAvailable, 0);
    EXPECT_EQ(table().calculator.module, nullptr);
    EXPECT_EQ(table().speech.nivlaModule, nullptr);
    EXPECT_TRUE(g_calls.empty());
}

// An entry counts as empty when its first unit is 0, and that is all that is checked here. The
// binder returns 0 with no library registered, so the cache has to be emptied whether or not
// loading succeeds.
TEST_F(Binders, BookPlayerEmptiesTheMessageCacheEvenWithoutTheLibrary) {
    MessageCache& cache = shellState().messageCache;
    cache.entries[0][0] = u'a';
    cache.entries[499][0] = u'b';
    cache.entries[7][1] = u'c';  // only the first unit of an entry marks it
    EXPECT_EQ(loadBookPlayerLibrary(), 0);
    EXPECT_EQ(cache.entries[0][0], 0);
    EXPECT_EQ(cache.entries[499][0], 0);
}

// The speech manager is available and complete, but the synthesiser is not. The binder must then
// keep neither a handle nor a pointer, and must not call into the manager.
TEST_F(Binders, SynthesiserMissingLeavesTheSpeechManagerUnloaded) {
    FakeLibrary rhodal(u"\\FlashDisk\\Vondrel\\Rhodal.dll", kSpeechNames);
    EXPECT_EQ(loadSpeechLibraries(), 0);
    EXPECT_EQ(table().speech.module, nullptr);
    EXPECT_EQ(boundExportCount(table().speech), 0);
    EXPECT_TRUE(g_calls.empty());
}

// The handle passed to set_g_hNivlaInstance has to be the one kept in the table. On release the
// manager's own rh_release is called once, and afterwards both handles and all pointers are gone.
TEST_F(Binders, SpeechManagerGetsTheSynthesiserHandleAndIsReleasedFirst) {
    FakeLibrary nivla(kNivlaPath, {});
    FakeLibrary rhodal(u"\\FlashDisk\\Vondrel\\Rhodal.dll", kSpeechNames);
    ASSERT_EQ(loadSpeechLibraries(), 1);
    EXPECT_NE(table().speech.nivlaModule, nullptr);
    EXPECT_EQ(g_nivlaHandedOver, table().speech.nivlaModule);
    releaseSpeechLibraries();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"set_g_hNivlaInstance", "rh_release"}));
    EXPECT_EQ(table().speech.module, nullptr);
    EXPECT_EQ(table().speech.nivlaModule, nullptr);
    EXPECT_EQ(boundExportCount(table().speech), 0);
}

// Nothing is handed over, so the built-in voice would be unreachable: the binder fails, and
// never calls a null pointer.
TEST_F(Binders, SpeechManagerWithoutHandOverFails) {
    FakeLibrary nivla(kNivlaPath, {});
    FakeLibrary rhodal(u"\\FlashDisk\\Vondrel\\Rhodal.dll", kSpeechNames, "set_g_hNivlaInstance");
    EXPECT_EQ(loadSpeechLibraries(), 0);
    // The failure leaves the other 53 pointers in the table; they stay there until
    // releaseSpeechLibraries clears them.
    EXPECT_EQ(boundExportCount(table().speech), 53);
    EXPECT_TRUE(g_calls.empty());
}

// tmb_play is missing, so the bind answers 0, yet tmb_initialize has already run. The caller must
// therefore release the engine after a failed load as well, or tmb_release is not called to match.
TEST_F(Binders, Mp3EngineIsInitialisedBeforeItsExportsAreTestedAndReleasedOnce) {
    FakeLibrary engine(kTambloPath, kMp3EngineNames, "tmb_play");
    EXPECT_EQ(loadMp3Engine(kTambloPath, "\\FlashDisk\\Vondrel\\Errors_TMB.log"), 0);
    releaseMp3Engine();
    releaseMp3Engine();  // a second release finds nothing to call
    EXPECT_EQ(g_calls, (std::vector<std::string>{
                           "tmb_initialize \\FlashDisk\\Vondrel\\Errors_TMB.log VTemp word",
                           "tmb_release"}));
    // The engine's handle is kept in g_tamblo and not in the shell's bound function table, so it
    // is checked there.
    EXPECT_EQ(g_tamblo.module, nullptr);
    EXPECT_EQ(boundMp3EngineExports(), 0);
}

// The other 51 exports are found and kept, but with no tmb_initialize to call the binder answers 0
// and makes no call at all.
TEST_F(Binders, Mp3EngineWithoutInitializeIsNeverInitialised) {
    FakeLibrary engine(kTambloPath, kMp3EngineNames, "tmb_initialize");
    EXPECT_EQ(loadMp3Engine(kTambloPath, "log"), 0);
    EXPECT_EQ(boundMp3EngineExports(), 51);
    EXPECT_TRUE(g_calls.empty());
}

// The folder reaches fv_closeDTBook together with an endThread of 1. The second release finds the
// pointer already null, so one call is recorded for two releases.
TEST_F(Binders, BookPlayerReleaseClosesTheBookWithTheFolderAndEmptiesTheTable) {
    FakeLibrary book(u"\\FlashDisk\\Vondrel\\Faroven.dll", kBookPlayerNames);
    ASSERT_EQ(loadBookPlayerLibrary(), 1);
    releaseBookPlayerLibrary(u"\\FlashDisk\\Books\\");
    releaseBookPlayerLibrary(u"\\FlashDisk\\Books\\");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"fv_closeDTBook 1 folder"}));
    EXPECT_EQ(table().bookPlayer.module, nullptr);
    EXPECT_EQ(table().bookPlayer.fv_closeDTBook, nullptr);
    EXPECT_EQ(boundExportCount(table().bookPlayer), 0);
}

// The five libraries are bound side by side, so a release that emptied a neighbour's table would
// go unnoticed here; what is checked is that nothing remains at the end. Exports without a
// recording stub lead to neverCalled, so a bind or release that called one would fail as well.
TEST_F(Binders, ReleasesNullEveryPointerAndHandle) {
    FakeLibrary calculator(u"\\FlashDisk\\Vondrel\\Zeffan.dll", kCalculatorNames);
    FakeLibrary radio(u"\\FlashDisk\\Vondrel\\Halvic.dll", kRadioLinkNames);
    FakeLibrary keyboard(u"\\Flashdisk\\Vondrel\\Gorsen61.dll", kKeyboardNames);
    FakeLibrary games(u"\\Flashdisk\\Vondrel\\games.dll", kGamesNames);
    FakeLibrary wifi(u"\\Flashdisk\\Vondrel\\tolu-wifi-dll.dll", kWifiNames);
    ASSERT_EQ(loadCalculatorLibrary(), 1);
    ASSERT_EQ(loadBluetoothLibrary(), 1);
    ASSERT_EQ(bindKeyboardLibrary(platform::kModuleZa61), 1);
    ASSERT_EQ(bindGamesLibrary(), 1);
    ASSERT_EQ(bindWifiLibrary(), 1);
    releaseCalculatorLibrary();
    releaseBluetoothLibrary();
    releaseKeyboardLibrary();
    releaseGamesLibrary();
    releaseWifiLibrary();
    EXPECT_EQ(table().calculator.module, nullptr);
    EXPECT_EQ(table().bluetooth.module, nullptr);
    EXPECT_EQ(table().keyboard.module, nullptr);
    EXPECT_EQ(table().games.module, nullptr);
    EXPECT_EQ(table().wifi.module, nullptr);
    EXPECT_EQ(table().wifi.wifiAvailable, 0);
    // A count cannot be negative, so a sum of 0 means that each of the five tables is empty.
    EXPECT_EQ(boundExportCount(table().calculator) + boundExportCount(table().bluetooth) +
                  boundExportCount(table().keyboard) + boundExportCount(table().games) +
                  boundExportCount(table().wifi),
              0);
}

}  // namespace
