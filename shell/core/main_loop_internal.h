// What the main loop's files share: the loop's own state, its stations, and the helpers DISPATCH
// and the service functions need from the loop. Used by main_loop.cpp, dispatch.cpp and
// service_functions.cpp only.
#pragma once

#include <cstdint>

#include "shell/core/error_log.h"
#include "shell/core/key_names.h"

namespace shell {

// Main thread only, for the run of the loop.
struct LoopState {
    uint16_t key = 0;               // the current key, 0 = none
    int menuIndex = 0;              // the main-menu item last spoken, 0..13
    int32_t menuCopy = 1;           // mainMenuActive as TOP or DISPATCH took it
    bool keysLocked = false;        // the main menu's keyboard lock
    bool quickSleepActive = false;  // asleep after a long back key with quick sleep on
    bool chosenInSubmenu = false;   // the key came from the tools or entertainment menu
    bool spinWithoutKeys = false;   // a test switch: READ goes on without reading a key
};

enum class Station { Top, Read, Dispatch, Power, End };

// The code of key-map entry k (the key map's slot k).
uint16_t entryKey(KeySlot entry);
bool isEntry(uint16_t key, KeySlot entry);
// The current key's hold time, from the keyboard library.
int pressTime();
// Message 172, and 238 after it while the menu copy is set, as one text on systemStream.
void announceMainMenu(const LoopState& loop);
// getKey(1000) then stopSpeaking(systemStream), as the loop reads its keys.
uint16_t readKey();
// Message N on systemStream from system_comments.vdl, interrupting.
void sayMessage(int message);

// True when the neighbour's entry is there; else applicationNotBuilt(name) and false.
template <typename Function>
bool neighbourThere(Function function, const char* name) {
    if (!function)
        applicationNotBuilt(name);
    return function != nullptr;
}

Station dispatch(LoopState& loop);
// After the service key and entry 36: ends in a power-off, or returns for the program end.
void runServiceFunctions();
// The program end: message 122 (not after an upgrade), the book closed, every shell thread
// joined, the libraries released; the upgrade's cue. Returns the exit code 0.
int endProgram(bool afterUpgrade);
// Message 121, silence, 500 ms, the shell's threads joined, then power_off for ever.
[[noreturn]] void sayOffAndSwitchOff();

}  // namespace shell
