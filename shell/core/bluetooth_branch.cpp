// The Bluetooth key's branch of DISPATCH: the module powered, a device chosen and connected, and
// the Bluetooth keyboard run again and again until the user leaves it. Every Bluetooth function
// is the connect family's, reached through the neighbour table.

#include "shell/core/bluetooth_branch.h"

#include "platform/base/clock.h"
#include "shell/core/key_names.h"
#include "shell/core/main_loop_internal.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

constexpr int kKeyboardLinkMessage = 549;
constexpr int kNotConnectedMessage = 532;
constexpr int kNoOtherKeyboardMessage = 533;
constexpr int kDisconnectedMessage = 534;
constexpr int kNotDisconnectedMessage = 535;
constexpr uint32_t kPowerOnPauseMs = 1000;
constexpr int kNotReached = 7;
constexpr int kLongPowerHoldMs = 1000;

// The keys the keyboard hands back for the branch to act on.
constexpr uint32_t kNextKeyboardKey = 0x1020;
constexpr uint32_t kMenuAgainKey = 0x8020;
constexpr uint32_t kCloseDeviceKey = 0x4020;
constexpr uint32_t kAllOffKey = 0x8062;

ShellState& state() {
    return shellState();
}

ConnectServices& connect() {
    return state().neighbours.connect;
}

BluetoothSession& session() {
    return state().globalKeys.bluetooth;
}

bool includesKeyboard(int mode) {
    return mode == 0 || mode == 2 || mode == 4 || mode == 5;
}

// The message from system_comments.vdl, interrupting.
void say(int message) {
    sayMessage(message);
}

void powerModuleOn() {
    if (session().moduleOn)
        return;
    if (const auto on = state().boundFunctions.keyboard.BLUETOOTH_POWER_ON)
        on();
    platform::sleep(kPowerOnPauseMs);
    session().moduleOn = 1;
    if (neighbourThere(connect().loadBluetoothDevices, "loadBluetoothDevices"))
        connect().loadBluetoothDevices();
}

void powerModuleOff() {
    if (const auto off = state().boundFunctions.keyboard.BLUETOOTH_POWER_OFF)
        off();
    session().moduleOn = 0;
}

bool anyLinkLeft() {
    return connect().anyLinkOpen && connect().anyLinkOpen() != 0;
}

// Message 549 and the name of the device whose keyboard link is active.
void announceKeyboardLink() {
    const auto name = connect().deviceName;
    clearSpeechBuffer();
    appendMessage(kKeyboardLinkMessage);
    if (name)
        appendToSpeechBuffer(name(session().selectedDevice));
    speakText(state().speech.systemStream, state().spokenTexts.speechBuffer.text.data());
    waitForSystemSilence();
}

// The chosen device brought up in its mode; the mode reached, 7 when none (then said).
int connectChosen(int device) {
    ConnectServices& c = connect();
    if (!neighbourThere(c.connectBluetoothDevice, "connectBluetoothDevice"))
        return kNotReached;
    if (c.parseBluetoothList)
        c.parseBluetoothList(device);
    if (c.closeDeviceLinks)
        c.closeDeviceLinks(device);
    const int mode = c.connectBluetoothDevice(device);
    if (c.announceBluetoothMode)
        c.announceBluetoothMode(mode);
    if (mode == kNotReached)
        say(kNotConnectedMessage);
    return mode;
}

// The menu's choice connected; the mode reached, 7 when nothing was chosen or reached.
int chooseAndConnect() {
    const auto menu = connect().runBluetoothMenu;
    if (!neighbourThere(menu, "runBluetoothMenu"))
        return kNotReached;
    const int device = menu();
    if (device < 0 || device >= kNoBluetoothDevice)
        return kNotReached;
    return connectChosen(device);
}

void closeChosenDevice() {
    ConnectServices& c = connect();
    if (!neighbourThere(c.chooseConnectedDevice, "chooseConnectedDevice"))
        return;
    const int device = c.chooseConnectedDevice();
    if (device < 0 || device >= kNoBluetoothDevice || !c.closeDeviceLinks)
        return;
    say(c.closeDeviceLinks(device) ? kDisconnectedMessage : kNotDisconnectedMessage);
}

void closeEverything() {
    ConnectServices& c = connect();
    if (c.closeBluetoothLinks)
        c.closeBluetoothLinks();
    if (c.clearAllLinks)
        c.clearAllLinks();
    session().hidLink = 0;
    session().selectedDevice = kNoBluetoothDevice;
    powerModuleOff();
}

bool isPowerKey(uint32_t key) {
    return key == kPowerSlot || key == entryKey(KeySlot::kmPower);
}

// The keyboard, again and again; the power key when a long press of it ended the branch, else 0.
uint16_t runKeyboardLoop() {
    ConnectServices& c = connect();
    if (!neighbourThere(c.runBluetoothKeyboard, "runBluetoothKeyboard"))
        return 0;
    while (session().moduleOn && session().hidLink) {
        uint32_t key = c.runBluetoothKeyboard();
        if (state().keys.sleepRequested)
            return 0;  // READ takes the device to sleep; the keyboard would only end again
        if (key == kCloseDeviceKey && !session().moduleOn)
            key = kAllOffKey;
        if (key == kNextKeyboardKey) {
            if (!c.selectNextHidDevice || c.selectNextHidDevice() == kNoBluetoothDevice)
                say(kNoOtherKeyboardMessage);
        } else if (key == kMenuAgainKey) {
            chooseAndConnect();
        } else if (key == kCloseDeviceKey) {
            closeChosenDevice();
        } else if (key == kAllOffKey) {
            closeEverything();
            return 0;
        } else if (isPowerKey(key) && pressTime() >= kLongPowerHoldMs) {
            return entryKey(KeySlot::kmPower);
        }
        if (!anyLinkLeft())
            break;
    }
    return 0;
}

}  // namespace

uint16_t runBluetoothBranch() {
    if (state().parameters.bluetoothUnavailable)
        return 0;
    powerModuleOn();
    bool keyboard = false;
    if (session().hidLink) {
        announceKeyboardLink();
        keyboard = true;
    } else {
        keyboard = includesKeyboard(chooseAndConnect());
    }
    const uint16_t key = keyboard ? runKeyboardLoop() : 0;
    if (session().moduleOn && !anyLinkLeft())
        powerModuleOff();
    return key;
}

}  // namespace shell
