// A device brought up in its mode, and the remembered devices at start-up and on wake.

#include "shell/connect/bluetooth_connect.h"

#include <array>

#include "platform/base/clock.h"
#include "shell/connect/bluetooth_busy.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

constexpr uint32_t kHidProfilesWaitMs = 500;
constexpr uint32_t kAnnounceWaitMs = 100;
constexpr uint32_t kPowerOnWaitMs = 1000;  // the module's boot

// The message said when a mode is reached, by mode.
constexpr int kReachedMessages[] = {522, 521, 536, 537, 543, 538, 612};

BluetoothDevice& device(int slot) {
    return bluetoothState().devices[static_cast<std::size_t>(slot)];
}

// Whether the slot's links as last refreshed give the mode.
bool linksSatisfy(int slot, int mode) {
    const BluetoothDevice& d = device(slot);
    const bool hid = d.hidLinks[0] != 0;
    const bool a2dp = d.a2dpLinks[0] != 0;
    const bool hfp = d.hfpLinks[0] != 0;
    switch (mode) {
        case kModeHid:
            return hid;
        case kModeA2dpSink:
            return a2dp;
        case kModeA2dpSinkHid:
            return a2dp && hid;
        case kModeHfp:
            return hfp;
        case kModeHfpHid:
            return hfp && hid;
        case kModeSppHid:
            return d.rfcommLinks[0] != 0 && hid;
        default:
            return false;
    }
}

int connectKeyboardProfiles(int slot) {
    sendModuleCommand("SET PROFILE A2DP\n");
    sendModuleCommand("SET PROFILE HFP\n");
    platform::sleep(kHidProfilesWaitMs);
    return connectHid(slot);
}

int runSequence(int slot, int mode) {
    const auto thenHid = [slot](int first) {
        return first && enterCommandMode() ? connectHid(slot) : 0;
    };
    switch (mode) {
        case kModeHid:
            return connectKeyboardProfiles(slot);
        case kModeA2dpSink:
            return connectA2dpSink(slot);
        case kModeA2dpSinkHid:
            return thenHid(connectA2dpSink(slot));
        case kModeHfp:
            return connectHfp(slot);
        case kModeHfpHid:
            return thenHid(connectHfp(slot));
        case kModeSppHid:
            return thenHid(waitSppConnection(slot));
        case kModeA2dpSource:
            return connectA2dpSource(slot);
        default:
            return 0;
    }
}

bool moduleUp() {
    ShellState& state = shellState();
    BluetoothSession& session = state.globalKeys.bluetooth;
    if (session.moduleOn)
        return true;
    const auto powerOn = state.boundFunctions.keyboard.BLUETOOTH_POWER_ON;
    if (powerOn == nullptr)
        return false;
    powerOn();
    session.moduleOn = 1;
    platform::sleep(kPowerOnWaitMs);
    return true;
}

}  // namespace

bool modeHasHid(int mode) {
    return mode == kModeHid || mode == kModeA2dpSinkHid || mode == kModeHfpHid ||
           mode == kModeSppHid;
}

int connectBluetoothDevice(int slot) {
    if (!slotInUse(slot) || shellState().parameters.bluetoothUnavailable)
        return kModeNotConnected;
    BluetoothBusy busy;
    const int mode = device(slot).profileMode;
    if (deviceHasLink(slot))
        closeDeviceLinks(slot);
    int result = kModeNotConnected;
    // Links that would not close and still give the mode are kept as they are; any others must
    // go before the mode is made afresh.
    if (deviceHasLink(slot)) {
        if (linksSatisfy(slot, mode))
            result = mode;
        else if (!closeDeviceLinks(slot))
            return kModeNotConnected;
    }
    if (result != mode && connectBluetoothProfile(slot, mode))
        result = mode;
    return result;
}

int connectBluetoothProfile(int slot, int mode) {
    if (!enterCommandMode())
        return 0;
    BluetoothBusy busy;
    KeyPollScope poll(shellState().backgroundThreads);
    shellState().backgroundThreads.keyPollSlot = 1;  // nothing is caught until a connect asks
    const int connected = runSequence(slot, mode);
    poll.stop();
    shellState().backgroundThreads.keyPollSlot = 0;
    return connected;
}

void announceBluetoothMode(int mode) {
    if (mode < kModeHid || mode > kModeA2dpSource)
        return;
    ShellState& state = shellState();
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(),
                 kReachedMessages[mode]);
    platform::sleep(kAnnounceWaitMs);
    waitForSystemSilence();
}

int reconnectBluetoothDevices() {
    ShellState& state = shellState();
    if (state.parameters.bluetoothUnavailable)
        return 0;
    BluetoothBusy busy;
    bluetoothState().pairedCount = loadBluetoothDevices();
    // The file's link ids say which devices were up; the first refresh replaces them all, so
    // they are taken now.
    std::array<bool, kBluetoothDeviceCount> wasUp{};
    bool anyUp = false;
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot) {
        wasUp[static_cast<std::size_t>(slot)] = deviceHasLink(slot) != 0;
        anyUp = anyUp || deviceHasLink(slot);
    }
    if (!anyUp || !moduleUp())
        return 1;
    // The other modes first: the keyboard devices come last so one of them ends up active.
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot) {
        if (wasUp[static_cast<std::size_t>(slot)] && device(slot).profileMode != kModeHid) {
            closeDeviceLinks(slot);
            connectBluetoothDevice(slot);
        }
    }
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot) {
        if (wasUp[static_cast<std::size_t>(slot)] && device(slot).profileMode == kModeHid &&
            modeHasHid(connectBluetoothDevice(slot)))
            selectHidLink(slot);
    }
    return 1;
}

}  // namespace shell
