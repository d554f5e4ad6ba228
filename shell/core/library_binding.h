// The shell's binders and releases: each loads its library through the platform's loader and
// fills its part of BoundFunctionTable. What a failed binder means for the run is start-up's.
#pragma once

#include <cstdint>

#include "shell/core/bound_function_table.h"

namespace shell {

// Binders return 1 when the library is bound as the shell needs it, else 0. A missing library
// or export is logged with the loader's code; a binder that fails part-way keeps its library
// loaded and the pointers it found.

// All 13 exports.
int loadCalculatorLibrary();
// Empties the message cache first; all 139 exports but fv_get_next_char.
int loadBookPlayerLibrary();
// 1 whenever the library loads; its exports may be missing.
int loadBluetoothLibrary();
// The synthesiser (its handle is handed to the speech manager), then the speech manager: all 53
// exports but nvl_GlobalVolume. Without set_g_hNivlaInstance nothing is handed over, which is
// logged and fails the binder: that speech manager cannot reach the built-in voice.
int loadSpeechLibraries();
// Gorsen61 on a ZA61 module, else Gorsen; the 25 exports in order, stopping at the first
// missing required one (all but TOLU_PLUS_DET and the five power and command exports).
int bindKeyboardLibrary(uint32_t moduleType);
// The optional games library: 1 when it loaded; its exports are taken untested.
int bindGamesLibrary();
// The optional WiFi library: wifiAvailable (1 when it and all eight exports were found).
int bindWifiLibrary();

// Releases free the module and empty the library's part of the table, so nothing calls into an
// unloaded library.
void releaseCalculatorLibrary();
// fv_closeDTBook(1, bookFolder) first when the library is loaded.
void releaseBookPlayerLibrary(const char16_t* bookFolder);
void releaseBluetoothLibrary();
// rh_release and the speech manager, then the synthesiser.
void releaseSpeechLibraries();
void releaseKeyboardLibrary();
void releaseGamesLibrary();
void releaseWifiLibrary();
// Power-off's releases in its order (speech, calculator, MP3 engine, book library), then the
// libraries power-off leaves loaded; the common services stay bound for the caller to release.
void releaseLibraries(const char16_t* bookFolder);

// How many export slots of a library's part hold a pointer.
int boundExportCount(const CalculatorTable& table);
int boundExportCount(const BookPlayerTable& table);
int boundExportCount(const BluetoothTable& table);
int boundExportCount(const SpeechTable& table);
int boundExportCount(const KeyboardTable& table);
int boundExportCount(const GamesTable& table);
int boundExportCount(const WifiTable& table);
int boundExportCount(const UlmetTable& table);

}  // namespace shell
