// BoundFunctionTable: the shell's module handles and one typed pointer per bound export, for
// every library it reaches. Filled by the binders (library_binding.h), read by everyone after.
#pragma once

#include <Gorsen>
#include <Halvic>
#include <cstdint>

#include "Faroven.h"
#include "Games.h"
#include "Rhodal.h"
#include "TambloBinding.h"
#include "UlmetBinding.h"
#include "Wifi.h"
#include "Zeffan.h"
#include "shell/core/bound_exports.h"

namespace shell {

#define SHELL_TABLE_SLOT(name) decltype(&::name) name = nullptr;
#define SHELL_COUNT_ONE(name) +1

// One library: its handle, then its exports in binding order. A null pointer was not found (or
// the library was released: releases empty their part).
struct CalculatorTable {
    void* module = nullptr;
    ZEFFAN_BOUND_EXPORTS(SHELL_TABLE_SLOT)
};
struct BookPlayerTable {
    void* module = nullptr;
    FAROVEN_BOUND_EXPORTS(SHELL_TABLE_SLOT)
};
struct BluetoothTable {
    void* module = nullptr;
    HALVIC_BOUND_EXPORTS(SHELL_TABLE_SLOT)
};
struct SpeechTable {
    void* nivlaModule = nullptr;  // handed to the speech manager; nothing is taken from it
    void* module = nullptr;
    RHODAL_BOUND_EXPORTS(SHELL_TABLE_SLOT)
};
struct KeyboardTable {
    void* module = nullptr;
    KEYBOARD_BOUND_EXPORTS(SHELL_TABLE_SLOT)
};
struct GamesTable {
    void* module = nullptr;
    GAMES_BOUND_EXPORTS(SHELL_TABLE_SLOT)
};
struct WifiTable {
    void* module = nullptr;
    uint8_t wifiAvailable = 0;  // 1 when the library and all eight exports were found
    WIFI_BOUND_EXPORTS(SHELL_TABLE_SLOT)
};

constexpr int kCommonExportCount = 0 ULMET_BOUND_EXPORTS(SHELL_COUNT_ONE);
constexpr int kCalculatorExportCount = 0 ZEFFAN_BOUND_EXPORTS(SHELL_COUNT_ONE);
constexpr int kBookPlayerExportCount = 0 FAROVEN_BOUND_EXPORTS(SHELL_COUNT_ONE);
constexpr int kBluetoothExportCount = 0 HALVIC_BOUND_EXPORTS(SHELL_COUNT_ONE);
constexpr int kSpeechExportCount = 0 RHODAL_BOUND_EXPORTS(SHELL_COUNT_ONE);
constexpr int kKeyboardExportCount = 0 KEYBOARD_BOUND_EXPORTS(SHELL_COUNT_ONE);
constexpr int kGamesExportCount = 0 GAMES_BOUND_EXPORTS(SHELL_COUNT_ONE);
constexpr int kWifiExportCount = 0 WIFI_BOUND_EXPORTS(SHELL_COUNT_ONE);

#undef SHELL_TABLE_SLOT
#undef SHELL_COUNT_ONE

// The common services and the MP3 engine are bound by the shared binders into this binary's
// g_ulmet and g_tamblo (UlmetBinding.h, TambloBinding.h); the table reaches them from here.
struct BoundFunctionTable {
    UlmetTable& common() const { return g_ulmet; }
    TambloTable& mp3Engine() const { return g_tamblo; }
    BookPlayerTable bookPlayer;
    CalculatorTable calculator;
    BluetoothTable bluetooth;
    SpeechTable speech;
    KeyboardTable keyboard;
    GamesTable games;
    WifiTable wifi;
};

}  // namespace shell
