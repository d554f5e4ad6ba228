// Bringing a paired device up in its profile mode, reconnecting the remembered devices, and
// choosing among the devices with links. Main thread only; the key-poll thread runs during the
// connects so that the back key can cut their waits.
#pragma once

namespace shell {

// The modes a device may be connected in (BluetoothDevice::profileMode).
enum BluetoothMode : int {
    kModeHid = 0,
    kModeA2dpSink = 1,
    kModeA2dpSinkHid = 2,
    kModeHfp = 3,
    kModeHfpHid = 4,
    kModeSppHid = 5,
    kModeA2dpSource = 6,
    kModeNotConnected = 7,
};
bool modeHasHid(int mode);

// The mode reached for the slot, or kModeNotConnected.
int connectBluetoothDevice(int slot);
// The slot's links for one mode made afresh: 1 on success.
int connectBluetoothProfile(int slot, int mode);

// The five connects: 1 on success. Each needs two free link ids, stops for the back key caught
// in KeyPollSlot and closes what it opened when it fails.
int connectHid(int slot);
int connectA2dpSink(int slot);
int connectA2dpSource(int slot);
int connectHfp(int slot);
int waitSppConnection(int slot);

// The slot's first HID link made the active one ("SELECT"): 1 when it was.
int selectHidLink(int slot);
// The next slot with an HID link made active and its name said: the slot, or 9.
int selectNextHidDevice();
// The user steps through the slots with links: the slot chosen with Space, or 9.
int chooseConnectedDevice();
// The message of the mode reached (nothing for kModeNotConnected), said to its end.
void announceBluetoothMode(int mode);
// Start-up and wake: the devices whose links were up come back. 0 when the module is
// unavailable, else 1.
int reconnectBluetoothDevices();

}  // namespace shell
