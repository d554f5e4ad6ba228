// What the Bluetooth dialogues share: saying messages and device names on the system stream,
// and reading one answer key. Main thread only.
#pragma once

#include <cstdint>

namespace shell {

// True while a dialogue may go on: the module is powered and no sleep was asked for.
bool bluetoothSessionGoesOn();
// Interrupts: system message N alone; or followed by a device name in one utterance.
void sayBluetoothMessage(int message);
void sayBluetoothMessageAndWait(int message);
void sayBluetoothMessageWithName(int message, const char16_t* name);
void sayBluetoothNameWithMessage(const char16_t* name, int message);
// Interrupts: a device name alone.
void sayBluetoothDeviceName(const char16_t* name);
// The next key the hot keys leave alone; 0 when the session ended first.
int readBluetoothKey();
// True when key is the 16-bit code; key codes come as signed 16-bit values.
bool isBluetoothKeyCode(int key, uint16_t code);

}  // namespace shell
