// Switching the device off: the power-state record and the charger record, the registry
// preparation by module type, the board settings update, the orderly and the low-battery
// power-offs the main loop chooses, and suspendDevice. The monitor is power_monitor.h's.
#pragma once

#include <cstdint>

namespace shell {

constexpr char16_t kPowerOffLogPath[] = u"\\Flashdisk\\par_wyl.txt";
constexpr char16_t kCurrentLogPath[] = u"\\Flashdisk\\prad.txt";
constexpr char16_t kBspSettingsPath[] = u"\\Flashdisk\\za61v17_setting.reg";

// par_wyl.txt anew (Windows-1250, a safe save): voltage, current, charge, the sleep request and
// the idle and sleep counters. A failed save is logged; the caller goes on.
void writePowerOffLog();
// One line appended to prad.txt: the current and the charger flag. A failure is logged.
void writeCurrentLog();

// The registry values a module other than ZA61 needs before it is switched off, and ZA61's.
// A value that cannot be written is logged and the next one is tried.
void applyShutdownRegistry();
void applyShutdownRegistryZa61();
// 1 when the settings file was there and the update ran (a program that cannot start is
// skipped), 0 when the file is missing.
int applyBspSettingsUpdate();

// Stops and joins the shell's threads in power-off order: the power monitor, the key poller,
// the busy tick, the volume keeper, the scheduler's alarm (the neighbours' other threads are
// theirs).
void stopShellThreads();

// The orderly power-off's steps up to the switch itself: Bluetooth saved and closed, the book
// closed, the threads joined, mainMenuActive stored, the registry by module type, the parameters
// and par_wyl.txt saved, message 121, both logs deleted. Parameters that could not be saved are
// told first (the warning cue and message 40) and logged after the deletion, for the next start.
void prepareOrderlyPowerOff(int32_t mainMenuActive);
// The low-battery power-off's: Bluetooth saved (links kept), message 121, the book closed, the
// threads joined, mainMenuActive 1, the parameters and par_wyl.txt saved; logs and registry
// untouched.
void prepareLowBatteryPowerOff();
// power_off again and again: the board's latch ends the program.
[[noreturn]] void switchOff();
[[noreturn]] void orderlyPowerOff(int32_t mainMenuActive);
[[noreturn]] void lowBatteryPowerOff();

// A person's Ctrl-C or SIGTERM (platform/base/stop_signals.h) becomes the orderly power-off, on
// the thread that took keys first (the program's own): the main loop's sleeping key wait, and
// the wake from a suspend (a stop wakes the device), call this; inside an application the key
// reads make it a power request instead (key_reading.h). Returns when no stop was asked, on any
// other thread, or once the power-off has begun.
void powerOffIfStopRequested();
// The orderly power-off from inside a key wait, for a power request that an application did not
// leave for; on the program's thread only, and never once the orderly power-off has begun.
void powerOffFromKeyWait();

// Suspends the device and returns after the wake, everything started again (monitor included).
void suspendDevice();

}  // namespace shell
