// suspendDevice: everything that runs is closed, the system suspends until a key, and the
// board, codec, voices, clock, links and the power monitor are brought back after the wake.

#include "platform/base/clock.h"
#include "platform/board/board.h"
#include "platform/board/system_power.h"
#include "shell/core/shell_state.h"
#include "shell/core/audio_codec.h"
#include "shell/core/device_clock.h"
#include "shell/core/error_log.h"
#include "shell/core/parameter_files.h"
#include "shell/core/power_off.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"
#include "shell/core/voice_settings.h"

namespace shell {

namespace {

constexpr uint32_t kCodecSettleMs = 100;
constexpr uint32_t kAfterSaveMs = 100;
// Used only when the power key asked for the suspend; other suspends wait 500 ms.
constexpr uint32_t kPowerKeySuspendMs = 2000;  // the key is let go before the system sleeps
constexpr uint32_t kSuspendMs = 500;
constexpr uint32_t kAfterWakeMs = 100;
constexpr int kUnsavedNoteMessage = 487;
constexpr int kNoBluetoothMessage = 609;
constexpr int kWelcomeMessage = 134;

// Ends a temporary volume by putting savedMasterVolume back in the shared level, the codec and the
// engines. suspendDevice calls it before saving the parameters and before the audio goes down.
void unmuteForSuspend() {
    GlobalKeyState& keys = shellState().globalKeys;
    if (!keys.temporaryVolumeActive)
        return;
    const int volume = keys.savedMasterVolume;
    setSharedMasterVolume(static_cast<int16_t>(volume));
    writeCodecVolume(volume);
    platform::sleep(kCodecSettleMs);
    setEnginesVolume(volume);
    keys.temporaryVolumeActive = 0;
}

void closeBluetooth() {
    ShellState& state = shellState();
    ConnectServices& connect = state.neighbours.connect;
    if (connect.saveBluetoothDevices)
        connect.saveBluetoothDevices();
    BluetoothSession& session = state.globalKeys.bluetooth;
    // The devices are saved above in every case; the links are closed only when the module is on
    // and at least one is open.
    if (!session.moduleOn || !connect.anyLinkOpen || connect.anyLinkOpen() == 0)
        return;
    session.hidLink = 0;
    session.selectedDevice = kNoBluetoothDevice;
    session.hfpLink = 0;
    session.callActive = 0;
    if (connect.closeBluetoothLinks)
        connect.closeBluetoothLinks();
    if (connect.clearAllLinks)
        connect.clearAllLinks();
    if (state.boundFunctions.keyboard.BLUETOOTH_POWER_OFF)
        state.boundFunctions.keyboard.BLUETOOTH_POWER_OFF();
    session.moduleOn = 0;
}

// Each connection is dropped only if its flag says it is up, while WiFi_Close runs whenever the
// library is available. Both flags end at 0, so nothing takes the old links for live ones after
// the wake.
void closeNetwork() {
    ShellState& state = shellState();
    const WifiTable& wifi = state.boundFunctions.wifi;
    if (!wifi.wifiAvailable)
        return;
    NeighbourFlags& flags = state.neighbours.flags;
    if (flags.lanConnected && wifi.Lan_Disconnect)
        wifi.Lan_Disconnect();
    if (flags.wifiConnected && wifi.WiFi_Disconnect)
        wifi.WiFi_Disconnect();
    if (wifi.WiFi_Close)
        wifi.WiFi_Close();
    flags.lanConnected = 0;
    flags.wifiConnected = 0;
}

// Asked both before the sleep and after the wake, so the module's link is closed and reopened
// under the same condition.
bool radioLinkUsable() {
    ShellState& state = shellState();
    return state.parameters.bluetoothUnavailable == 0 && state.boundFunctions.bluetooth.module;
}

// Roughly the reverse of the closing: the GPIO comes back first, then the keyboard, the codec, the
// volume, the clock and last the radio.
void wakeBoard() {
    ShellState& state = shellState();
    const KeyboardTable& keyboard = state.boundFunctions.keyboard;
    if (keyboard.Open_GPIO)
        keyboard.Open_GPIO();
    // The keyboard is initialised anew from the folder chosen at start-up, as the voice's language
    // has not changed.
    if (keyboard.Init_klaw)
        keyboard.Init_klaw(state.speech.languageFolder.c_str());
    setUpAudioCodecAfterWake(platform::moduleType());
    applySystemVoiceSettings();
    const int volume = sharedMasterVolume();
    writeCodecVolume(volume);
    setEnginesVolume(volume);
    readClockFields();
    setSystemClock();
    const BluetoothTable& radio = state.boundFunctions.bluetooth;
    if (radioLinkUsable() && radio.WT32i_create_comm_connection)
        radio.WT32i_create_comm_connection();
    ConnectServices& connect = state.neighbours.connect;
    if (keyboard.status_klaw && keyboard.status_klaw() == 0 && connect.reconnectBluetoothDevices)
        connect.reconnectBluetoothDevices();
}

void greetAfterWake() {
    ShellState& state = shellState();
    Parameters& p = state.parameters;
    // After a suspend by the power key only the time is said, and a pending message stays pending.
    if (state.power.powerKeySuspend) {
        speakTime();
        return;
    }
    // The pending message wins: with it set and Bluetooth unavailable, 487 is spoken and 609 is
    // not.
    const int message = p.startupMessagePending  ? kUnsavedNoteMessage
                        : p.bluetoothUnavailable ? kNoBluetoothMessage
                                                 : kWelcomeMessage;
    p.startupMessagePending = 0;
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
}

}  // namespace

void suspendDevice() {
    ShellState& state = shellState();
    state.keys.idleCountInhibit = 0;
    unmuteForSuspend();
    state.powerMonitor.stop();  // never two monitors, and none reading while the board sleeps
    // A failed save is logged and the suspend goes on, since staying awake would drain the
    // battery.
    if (!saveParameters(state.parameters))
        logError(__FILE_NAME__, __LINE__, "suspend: the parameters could not be saved");
    platform::sleep(kAfterSaveMs);
    const BookPlayerTable& book = state.boundFunctions.bookPlayer;
    if (book.fv_isOpen && book.fv_isOpen() && book.fv_closeDTBook)
        book.fv_closeDTBook(1, u"");
    // Stays set until the greeting is done and the monitor runs again.
    state.power.suspendInProgress = 1;
    closeBluetooth();
    const BluetoothTable& radio = state.boundFunctions.bluetooth;
    // The link is closed while the GPIO is still open.
    if (radioLinkUsable() && radio.WT32i_close_comm_connection)
        radio.WT32i_close_comm_connection();
    if (state.boundFunctions.keyboard.Close_GPIO)
        state.boundFunctions.keyboard.Close_GPIO();
    closeNetwork();

    platform::sleep(state.power.powerKeySuspend ? kPowerKeySuspendMs : kSuspendMs);
    // Returns only after the wake, so everything below runs on the awakened device.
    platform::suspendSystem();
    platform::sleep(kAfterWakeMs);

    wakeBoard();
    const ToolServices& tools = state.neighbours.tools;
    // Events are spoken only when the reload reports more than zero of them.
    if (tools.reloadTodayEvents && tools.reloadTodayEvents() > 0 && tools.speakTodayEvents)
        tools.speakTodayEvents();
    // Read again because speaking the events may have taken a while since wakeBoard read the
    // clock.
    readClockFields();
    powerOffIfStopRequested();  // woken by a stop signal: switched off in order, no greeting
    greetAfterWake();
    state.powerMonitor.start();
    state.power.suspendInProgress = 0;
    // Cleared last, so a sleep request raised during the suspend or the greeting does not send the
    // device straight back to sleep.
    state.keys.sleepRequested = 0;
    state.neighbours.flags.autoSleepInhibit = 0;
}

}  // namespace shell
