// The harness's start-up (the shell's steps from binding the libraries to pushing the voice
// settings, then the games' callbacks and the volume keeper), its undoing in power-off order,
// and the power-key end of the key commands.
#pragma once

#include <cstdint>

#include "shell/core/start_up.h"

namespace harness {

constexpr int kExitBootFailed = 3;   // a binder or a start-up step failed
constexpr int kExitMenusFailed = 2;  // loadMenuFiles failed, as the shell's own start-up ends

// The device paths start-up hands to the MP3 engine and to the logs.
using shell::kMp3EngineLog;
using shell::kMp3EnginePath;
constexpr const char* kReportLog = shell::kReportLogPath;
constexpr const char* kErrorLog = shell::kErrorLogPath;

// What the key script's timeline does once the shell is up. It is held through the boot either
// way, so a script counts from the boot's end (as orlam's count from its greeting) and a host
// slow to boot (a loaded one, the sanitizers) loses no key or board line to the boot.
enum class TimelineAfterBoot {
    Restart,
    KeptHeld,  // the command restarts it once its own set-up is done
};

// 0 when the shell is up. Otherwise prints "boot: <function> failed" to stderr, releases what
// was loaded and returns kExitMenusFailed for the menus, else kExitBootFailed.
int bootShell(TimelineAfterBoot timeline = TimelineAfterBoot::Restart);

// Closes an open book (ending its playing thread), stops the volume keeper, frees the texts and
// streams, closes the board when boot opened it, then
// releases every library (shell::releaseLibraries) and the common services last. Harmless on what
// is not loaded.
void releaseShell();

// Waits, after a first pause so speech is under way, in 100 ms looks until the system voice has
// stopped speaking.
void waitForSilence();

// How echo and keys end on the power key: saves the parameters, releases the shell and prints
// "<command>: N keys". kExitFailure (and a line on stderr) when the save failed.
int saveAndEnd(const char* command, int keys);

// The lowest key-map entry holding the code, or -1.
int lowestEntryOf(uint16_t code);

}  // namespace harness
