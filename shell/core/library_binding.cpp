// The shell's binders and releases over BoundFunctionTable. The common services and the MP3
// engine have shared binders (common/binding); start-up decides what each failure means.

#include "shell/core/library_binding.h"

#include <cstring>
#include <initializer_list>

#include "common/binding/bound_slot.h"
#include "platform/base/library_loader.h"
#include "platform/board/board.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

using binding::bindSlot;
using binding::logBindingFailure;
using binding::Need;

// Fills and empties the library parts of the function table that the whole shell shares through
// shellState(). A binder resets its part, loads the module, then expands the library's export list
// with a local BIND macro, so that bindSlot looks up one export per slot. The result comes from
// the count of slots found, from a running flag, or from the load alone. A release goes the other
// way: it takes the handle out, empties the part and frees the module. Binders overwrite the
// stored handle without freeing it, so a loaded library has to be released before it is bound
// again.
constexpr char16_t kCalculatorPath[] = u"\\FlashDisk\\Vondrel\\Zeffan.dll";
constexpr char16_t kBookPlayerPath[] = u"\\FlashDisk\\Vondrel\\Faroven.dll";
constexpr char16_t kBluetoothPath[] = u"\\FlashDisk\\Vondrel\\Halvic.dll";
constexpr char16_t kNivlaPath[] = u"\\Flashdisk\\Vondrel\\Nivla.dll";
constexpr char16_t kRhodalPath[] = u"\\FlashDisk\\Vondrel\\Rhodal.dll";
constexpr char16_t kKeyboardZa61Path[] = u"\\Flashdisk\\Vondrel\\Gorsen61.dll";
constexpr char16_t kKeyboardPath[] = u"\\Flashdisk\\Vondrel\\Gorsen.dll";
constexpr char16_t kGamesPath[] = u"\\Flashdisk\\Vondrel\\games.dll";
constexpr char16_t kWifiPath[] = u"\\Flashdisk\\Vondrel\\tolu-wifi-dll.dll";

BoundFunctionTable& table() {
    return shellState().boundFunctions;
}

// Compares the text, not the pointers, because the names come from macro-made literals whose
// addresses need not match.
bool isOneOf(const char* name, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (std::strcmp(name, candidate) == 0)
            return true;
    return false;
}

// The library, or null with the loader's code logged.
void* loadModule(const char16_t* path, Need need) {
    void* module = platform::loadLibrary(path);
    // The loader's code is read before any other platform call can replace it. The null export
    // name tells the log that the library itself failed.
    if (!module)
        logBindingFailure(path, nullptr, platform::lastError(), need);
    return module;
}

// Accepting null lets a release run for a library that never loaded, or run twice, since the first
// run clears the handle.
void freeModule(void* module) {
    if (module)
        platform::freeLibrary(module);
}

}  // namespace

int loadCalculatorLibrary() {
    CalculatorTable& t = table().calculator;
    // Clearing first means a failed load leaves no pointers from an earlier binding.
    t = CalculatorTable{};
    t.module = loadModule(kCalculatorPath, Need::Required);
    if (!t.module)
        return 0;
    int found = 0;
// One list entry serves as both the export's text and the field's name, so the two must be spelled
// alike.
#define BIND(name) bindSlot(t.module, kCalculatorPath, #name, t.name, found);
    ZEFFAN_BOUND_EXPORTS(BIND)
#undef BIND
    return found == kCalculatorExportCount ? 1 : 0;
}

int loadBookPlayerLibrary() {
    shellState().messageCache.empty();
    BookPlayerTable& t = table().bookPlayer;
    t = BookPlayerTable{};
    t.module = loadModule(kBookPlayerPath, Need::Required);
    if (!t.module)
        return 0;
    int found = 0;
#define BIND(name)                                            \
    bindSlot(t.module, kBookPlayerPath, #name, t.name, found, \
             isOneOf(#name, {"fv_get_next_char"}) ? Need::Optional : Need::Required);
    FAROVEN_BOUND_EXPORTS(BIND)
#undef BIND
    int required = found - (t.fv_get_next_char ? 1 : 0);
    // The optional export is taken out of both sides. With 139 exports, finding all gives 139 - 1
    // = 138 and missing only fv_get_next_char gives 138 - 0 = 138, both accepted; missing a
    // required one gives 137 and fails.
    return required == kBookPlayerExportCount - 1 ? 1 : 0;
}

int loadBluetoothLibrary() {
    BluetoothTable& t = table().bluetooth;
    t = BluetoothTable{};
    t.module = loadModule(kBluetoothPath, Need::Required);
    if (!t.module)
        return 0;
    int found = 0;
#define BIND(name) bindSlot(t.module, kBluetoothPath, #name, t.name, found, Need::Optional);
    HALVIC_BOUND_EXPORTS(BIND)
#undef BIND
    return 1;
}

int loadSpeechLibraries() {
    SpeechTable& t = table().speech;
    t = SpeechTable{};
    // Loaded first because its handle is passed on below. If the second load fails, this handle
    // stays in the table for releaseSpeechLibraries to free.
    t.nivlaModule = loadModule(kNivlaPath, Need::Required);
    if (!t.nivlaModule)
        return 0;
    t.module = loadModule(kRhodalPath, Need::Required);
    if (!t.module)
        return 0;
    int found = 0;
    bindSlot(t.module, kRhodalPath, "set_g_hNivlaInstance", t.set_g_hNivlaInstance, found);
    // A zero answer is only logged: binding goes on and the return value does not change.
    if (t.set_g_hNivlaInstance) {
        if (!t.set_g_hNivlaInstance(t.nivlaModule))
            logBindingFailure(kNivlaPath, "set_g_hNivlaInstance: the synthesiser's exports",
                              platform::kErrorProcedureNotFound);
    }
// set_g_hNivlaInstance was bound and counted above, so the list skips it; counting it twice could
// hide a missing export.
#define BIND(name)                                                                             \
    if (std::strcmp(#name, "set_g_hNivlaInstance") != 0)                                       \
        bindSlot(t.module, kRhodalPath, #name, t.name, found,                                  \
                 isOneOf(#name, {"nvl_GlobalVolume", "rh_shareSpeechStream"}) ? Need::Optional \
                                                                              : Need::Required);
    RHODAL_BOUND_EXPORTS(BIND)
#undef BIND
    // Without a share, reading speaks through the base stream's own handle.
    int required = found - (t.nvl_GlobalVolume ? 1 : 0) - (t.rh_shareSpeechStream ? 1 : 0);
    // With 53 exports the target is 51: all found gives 53 - 1 - 1, and a missing
    // rh_shareSpeechStream gives 52 - 1 - 0.
    return required == kSpeechExportCount - 2 ? 1 : 0;
}

int bindKeyboardLibrary(uint32_t moduleType) {
    KeyboardTable& t = table().keyboard;
    t = KeyboardTable{};
    const char16_t* path = moduleType == platform::kModuleZa61 ? kKeyboardZa61Path : kKeyboardPath;
    t.module = loadModule(path, Need::Required);
    if (!t.module)
        return 0;
    int found = 0;
    bool complete = true;
    // Tested where they are used, or taken without a test.
    auto optional = [](const char* name) {
        return isOneOf(name,
                       {"TOLU_PLUS_DET", "USB_POWER_OFF", "USB_POWER_ON", "BLUETOOTH_POWER_OFF",
                        "BLUETOOTH_POWER_ON", "BLUETOOTH_COMMAND_BACK"});
    };
// The list expands to one if per export, so after a required miss the later slots stay null. A
// missing optional export leaves complete true.
#define BIND(name)                                                     \
    if (complete) {                                                    \
        Need need = optional(#name) ? Need::Optional : Need::Required; \
        bindSlot(t.module, path, #name, t.name, found, need);          \
        complete = t.name != nullptr || need == Need::Optional;        \
    }
    KEYBOARD_BOUND_EXPORTS(BIND)
#undef BIND
    return complete ? 1 : 0;
}

int bindGamesLibrary() {
    GamesTable& t = table().games;
    t = GamesTable{};
    t.module = loadModule(kGamesPath, Need::Optional);
    if (!t.module)
        return 0;
    int found = 0;
#define BIND(name) bindSlot(t.module, kGamesPath, #name, t.name, found, Need::Optional);
    GAMES_BOUND_EXPORTS(BIND)
#undef BIND
    return 1;
}

int bindWifiLibrary() {
    WifiTable& t = table().wifi;
    t = WifiTable{};
    t.module = loadModule(kWifiPath, Need::Optional);
    if (!t.module)
        return 0;
    int found = 0;
#define BIND(name) bindSlot(t.module, kWifiPath, #name, t.name, found, Need::Optional);
    WIFI_BOUND_EXPORTS(BIND)
#undef BIND
    t.wifiAvailable = found == kWifiExportCount ? 1 : 0;
    // Seven of eight exports give 0, yet the module stays loaded and still needs
    // releaseWifiLibrary.
    return t.wifiAvailable;
}

void releaseCalculatorLibrary() {
    // The handle is copied out because the reset wipes it, and the slots are emptied before the
    // code they point to is unloaded.
    void* module = table().calculator.module;
    table().calculator = CalculatorTable{};
    freeModule(module);
}

void releaseBookPlayerLibrary(const char16_t* bookFolder) {
    BookPlayerTable& t = table().bookPlayer;
    // Has to come before the reset, while the slot is filled and the module loaded. A null folder
    // is passed as an empty text.
    if (t.module && t.fv_closeDTBook)
        t.fv_closeDTBook(1, bookFolder ? bookFolder : u"");
    void* module = t.module;
    t = BookPlayerTable{};
    freeModule(module);
}

void releaseBluetoothLibrary() {
    void* module = table().bluetooth.module;
    table().bluetooth = BluetoothTable{};
    freeModule(module);
}

void releaseSpeechLibraries() {
    SpeechTable& t = table().speech;
    // Runs while both modules are still loaded.
    if (t.module && t.rh_release)
        t.rh_release();
    void* rhodal = t.module;
    void* nivla = t.nivlaModule;
    t = SpeechTable{};
    // The speech manager goes first because it was handed the synthesiser's handle.
    freeModule(rhodal);
    freeModule(nivla);
}

void releaseKeyboardLibrary() {
    void* module = table().keyboard.module;
    table().keyboard = KeyboardTable{};
    freeModule(module);
}

void releaseGamesLibrary() {
    void* module = table().games.module;
    table().games = GamesTable{};
    freeModule(module);
}

void releaseWifiLibrary() {
    void* module = table().wifi.module;
    table().wifi = WifiTable{};
    freeModule(module);
}

void releaseLibraries(const char16_t* bookFolder) {
    // From here the speech slots are null, so speakCharOnStream says nothing but still returns 1
    // for a character.
    releaseSpeechLibraries();
    releaseCalculatorLibrary();
    releaseMp3Engine();
    releaseBookPlayerLibrary(bookFolder);
    releaseWifiLibrary();
    releaseGamesLibrary();
    // After this getc_klaw is null, so no key may be read; pressTime gives 0.
    releaseKeyboardLibrary();
    releaseBluetoothLibrary();
}

// Looks at the slots themselves, so optional exports count too and the module handle does not.
#define COUNT(name) found += t.name ? 1 : 0;
// Makes one overload per table type from the list its binder uses, so an export added to the list
// is counted as well.
#define BOUND_EXPORT_COUNT(Table, LIST)    \
    int boundExportCount(const Table& t) { \
        int found = 0;                     \
        LIST(COUNT)                        \
        return found;                      \
    }
BOUND_EXPORT_COUNT(CalculatorTable, ZEFFAN_BOUND_EXPORTS)
BOUND_EXPORT_COUNT(BookPlayerTable, FAROVEN_BOUND_EXPORTS)
BOUND_EXPORT_COUNT(BluetoothTable, HALVIC_BOUND_EXPORTS)
BOUND_EXPORT_COUNT(SpeechTable, RHODAL_BOUND_EXPORTS)
BOUND_EXPORT_COUNT(KeyboardTable, KEYBOARD_BOUND_EXPORTS)
BOUND_EXPORT_COUNT(GamesTable, GAMES_BOUND_EXPORTS)
BOUND_EXPORT_COUNT(WifiTable, WIFI_BOUND_EXPORTS)
BOUND_EXPORT_COUNT(UlmetTable, ULMET_BOUND_EXPORTS)
#undef BOUND_EXPORT_COUNT
#undef COUNT

}  // namespace shell
