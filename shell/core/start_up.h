// The shell's start-up steps over ShellState, in the device's order, shared by the program and the
// test harness: binding through the voice settings, then the run-time services, then the greeting.
// The exit code a failure gives, and what is released then, are the caller's.
#pragma once

#include <cstdint>
#include <string>

#include "shell/core/version_text.h"

namespace shell {

constexpr char kReportLogPath[] = "\\FlashDisk\\Vondrel\\Reports.log";
constexpr char kErrorLogPath[] = "\\FlashDisk\\Vondrel\\Errors.log";
constexpr char16_t kMp3EnginePath[] = u"\\FlashDisk\\Vondrel\\Tamblo.dll";
constexpr char kMp3EngineLog[] = "\\FlashDisk\\Vondrel\\Errors_TMB.log";

// Why start-up ended early: the function that failed and the status the device ends with
// (1 for the common services, the book and the calculator libraries, -2 without any voice
// stream, 2 without the message or menu files, 0 for the rest).
struct StartFailure {
    const char* function = "";
    int exitCode = 0;
    std::string what;     // for the person: "orlam: cannot start: <what> (<file>)"
    std::u16string file;  // the device file at fault; empty when none is
};

// Says why start-up ended, on stderr and in the error log (once the common services are bound),
// so a device that cannot start is never silent.
void reportStartFailure(const StartFailure& failure);

// From binding the common services to pushing the saved voice settings. The book and the
// calculator libraries' failures are asserted ("Cannot load library: '%s'!") as they happen.
// False with the failure filled in; what was loaded stays loaded.
[[nodiscard]] bool startShellCore(StartFailure& failure);

// The run-time state start-up clears: idle and sleep counters, the sleep request, reading mode,
// the Bluetooth session; savedMasterVolume takes the loaded level.
void resetRunTimeState();
// A discharging battery at or below the exhausted level: the power-off record, the book closed,
// and power_off for ever. A failed gauge reading is no reading: start-up goes on.
void checkBatteryAtStart();
// The clock fields read, the battery checked, the power monitor started, the device clock set,
// audio on with the master volume sent to the codec and the engines.
void startPowerAndClock();

// The book library initialised: the reading neighbours' seven callbacks and the recordings
// folder's name (message 381 without its last character) handed to fv_initialize.
void initializeBookLibrary();

// The program's own steps around startPowerAndClock, in the device's order: the gauge
// calibrated, the Bluetooth module set up (bluetoothUnavailable when it cannot be), the book
// library initialised with its callbacks, the games' callbacks, the volume keeper, the system
// folders hidden, the places loaded, the module powered off, a reconnection unless a key is held.
void startShellServices();

// The greeting cue, message 487 once when it is pending, and message 134 (609 when the
// Bluetooth module could not be set up), the last without waiting.
void speakGreeting();

// The system folders the user never browses, hidden at every start; RData itself is shown.
inline constexpr const char16_t* kHiddenSystemPaths[13] = {u"\\FlashDisk\\Vondrel",
                                                           u"\\FlashDisk\\Vondrel_parametry",
                                                           u"\\FlashDisk\\System",
                                                           u"\\FlashDisk\\AutoCopy",
                                                           u"\\FlashDisk\\AutoRun",
                                                           u"\\FlashDisk\\TTS-DATA",
                                                           u"\\FlashDisk\\PUZZLE",
                                                           u"\\FlashDisk\\Labirynt",
                                                           u"\\FlashDisk\\RData\\Monopoly",
                                                           u"\\FlashDisk\\RData\\RadarGeo",
                                                           u"\\FlashDisk\\RData\\slowka.txt",
                                                           u"\\FlashDisk\\Windows",
                                                           u"\\FlashDisk\\par_wyl.txt"};

}  // namespace shell
