// The key-reading state of ShellState: the idle and sleep counters, the sleep request and the
// two letter modes. The pending key and the interruption flag are the prompts' (prompt_state.h).
#pragma once

#include <cstdint>

namespace shell {

// What the main loop is asked to do once the running application has left.
enum class PowerRequest : uint8_t { None, Suspend, PowerOff };

// Main thread only: key reads, the main loop and the games library (on it) use them.
struct KeyState {
    // Waiting steps of the current getKey call without and with a book playing; after a long
    // KEY_PAUSE the idle counter holds its press time instead.
    int32_t idleCounter = 0;
    int32_t sleepCounter = 0;
    // Raised by getKey when a counter reaches its limit (and by the main loop); the main loop
    // clears it when it suspends. Its address is handed to the games library.
    uint8_t sleepRequested = 0;
    uint8_t idleCountInhibit = 0;  // while set, idle steps are not counted
    // Asked at every waiting step while set: idle steps are not counted while it answers
    // nonzero. For what stops being busy during one wait, as music that ends by itself.
    int (*idleInhibitor)() = nullptr;
    uint8_t caseMode = 0;   // letters change case
    uint8_t digitMode = 0;  // a..j type the digits
    // Raised by the power key held inside an application, or by a stop signal seen in a key
    // wait; while it stands sleepRequested is set too, so every key read gives 0 at once and
    // every application leaves as on the sleep request. The main loop carries it out.
    PowerRequest powerRequest = PowerRequest::None;
    uint32_t powerRequestAtMs = 0;  // device ms (tickCount) when it was raised
    // Set while the main loop reads its own keys: the main menu's power key is its own.
    bool mainLoopReading = false;
    // The key that ended the last line entry, so callers tell the ending keys apart; an
    // escaped entry leaves it 0.
    uint16_t lastEntryKey = 0;
};

}  // namespace shell
