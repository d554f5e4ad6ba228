// Hooks between the board, the key source and the serial module. Internal to libplatform.
#pragma once

#include <cstdint>
#include <string>

namespace platform::internal {

// Applies every key-script step that is due on the device clock. Called by the board before
// it answers, never with the board's lock held; `sampling` when the caller reads key inputs.
// Without it (or `looking`: a wait for a key that does not count as sampling) only board-state
// steps apply: a due key step waits for a look at the keys.
void keySourcePoll(bool sampling = false, bool looking = false);
// sim::setKeysDown for a change that happened at `deviceMs` (a key-script step's own time).
void setKeysDownAt(uint8_t dots, uint16_t extras, double deviceMs);
// True when a key script (not the terminal) has applied its last step, every key is up and a
// reader waits for a key; `doneAt` gets the device ms of that last step.
bool keyScriptDone(double& doneAt);
// A program opened the keyboard's pins: from now on it is taken to read keys.
void keyReaderPresent();
// Ends the process as the board's power latch does: logs, transcript and captures are flushed.
[[noreturn]] void powerLatchOff();
// The Bluetooth module's supply went on or off (serial_port.cpp): a module coming up sends its
// banner to an open port.
void bluetoothSupplyChanged(bool on);
// bluetoothSupplyOn without applying due key-script steps: safe inside a step's own action.
bool bluetoothSupplyOnNow();
// The module's command-back line rose: the module returns to command mode.
void bluetoothCommandBack();
// Fixes the headers of the WAV captures still open (audio_sink.cpp).
void finishAudioCaptures();
// One line in the board log, stamped with the device time (storage and process events).
void addBoardLogLine(const std::string& text);

}  // namespace platform::internal
