// Which connected device is the active keyboard, and choosing among the devices with links.

#include "platform/base/clock.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_connect.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Keeps the session's record of the active keyboard in step with the link selected in the module,
// and lets the user walk through the connected devices. selectHidLink makes the actual switch;
// selectNextHidDevice finds a candidate slot and hands it over. chooseConnectedDevice only returns
// a slot and switches nothing.
constexpr uint32_t kSelectWaitMs = 100;

BluetoothDevice& device(int slot) {
    return bluetoothState().devices[static_cast<std::size_t>(slot)];
}

bool validSlot(int slot) {
    return slot >= 0 && slot < kBluetoothDeviceCount;
}

void sayName(int slot) {
    speakText(shellState().speech.systemStream, device(slot).name);
}

// The next slot after `from` (wrapping over 0..8) with any link, `from` itself when none other.
int nextWithLinks(int from, int step) {
    for (int i = 1; i < kBluetoothDeviceCount; ++i) {
        // The second modulo handles steps below zero, where C++ gives a negative remainder: from 0
        // with step -1, -1 % 9 is -1, and (-1 + 9) % 9 is 8.
        const int slot = ((from + step * i) % kBluetoothDeviceCount + kBluetoothDeviceCount) %
                         kBluetoothDeviceCount;
        if (deviceHasLink(slot))
            return slot;
    }
    return from;
}

}  // namespace

int selectHidLink(int slot) {
    // The slot is checked before it indexes the table. All three tests come before the session
    // changes, so a refusal leaves the old keyboard recorded.
    if (!enterCommandMode() || !validSlot(slot) || device(slot).hidLinks[0] == 0)
        return 0;
    BluetoothSession& session = shellState().globalKeys.bluetooth;
    session.hidLink = device(slot).hidLinks[0];
    session.selectedDevice = slot;
    bluetoothState().hostKind = device(slot).hostKind;
    sendLinkCommand(kSelectCommand, kSelectIdAt, device(slot).hidLinks[0]);
    platform::sleep(kSelectWaitMs);
    return 1;
}

int selectNextHidDevice() {
    const int active = shellState().globalKeys.bluetooth.hidLink;
    int matched = kNoBluetoothDevice;
    for (int slot = 0; slot < kBluetoothDeviceCount && matched == kNoBluetoothDevice; ++slot) {
        // Devices without a HID link hold 0, so an `active` of 0 must not be compared or the first
        // of them would match.
        if (active != 0 && device(slot).hidLinks[0] == active)
            matched = slot;
    }
    // Searches behind the active slot, then wraps to those before it: with slot 3 active, 4 to 8
    // and then 0 to 2. With none active the first loop covers them all and the second does not
    // run.
    const int start = matched == kNoBluetoothDevice ? 0 : matched + 1;
    int found = kNoBluetoothDevice;
    for (int slot = start; slot < kBluetoothDeviceCount && found == kNoBluetoothDevice; ++slot) {
        if (device(slot).hidLinks[0] != 0)
            found = slot;
    }
    const int end = matched == kNoBluetoothDevice ? 0 : matched;
    for (int slot = 0; slot < end && found == kNoBluetoothDevice; ++slot) {
        if (device(slot).hidLinks[0] != 0)
            found = slot;
    }
    // With no other keyboard linked nothing is switched or spoken.
    if (found == kNoBluetoothDevice || found == matched || !selectHidLink(found))
        return kNoBluetoothDevice;
    sayName(found);
    return found;
}

int chooseConnectedDevice() {
    ShellState& state = shellState();
    int slot = kNoBluetoothDevice;
    for (int s = 0; s < kBluetoothDeviceCount && slot == kNoBluetoothDevice; ++s) {
        if (deviceHasLink(s))
            slot = s;
    }
    if (slot == kNoBluetoothDevice)
        return kNoBluetoothDevice;
    sayName(slot);
    // Checked again after each key wait, so a module switched off or a sleep request ends the
    // choice without a key.
    while (state.globalKeys.bluetooth.moduleOn && state.keys.sleepRequested == 0) {
        const int key = offerGlobalKey(getKey(kKeyWaitMs));
        if (key == 0)
            continue;
        if (key == kSpaceKey)
            return slot;
        if (isEntryKey(key, KeySlot::kmBack))
            return kNoBluetoothDevice;
        const bool next = isEntryKey(key, KeySlot::kmNext);
        if (!next && !isEntryKey(key, KeySlot::kmPrevious))
            continue;
        // Links are looked up afresh on each press, so a device that has lost its links meanwhile
        // is skipped.
        const int moved = nextWithLinks(slot, next ? 1 : -1);
        if (moved == slot)
            return kNoBluetoothDevice;  // no other device with links: the list ends
        slot = moved;
        sayName(slot);
    }
    return kNoBluetoothDevice;
}

}  // namespace shell
