// handleGlobalKey: the device-wide keys as one table of rows compared in order, with a playing
// book paused around what they say. The steps themselves are voice_settings.h's and
// device_clock.h's; the neighbours' rows call the neighbour table.

#include "shell/core/global_keys.h"

#include <set>
#include <string>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/device_clock.h"
#include "shell/core/error_log.h"
#include "shell/core/speaking.h"
#include "shell/core/voice_settings.h"

namespace shell {

namespace {

constexpr uint16_t kBluetoothOffKey = 0x8062;
constexpr uint16_t kBluetoothLouderKey = 0x1062;
constexpr uint16_t kBluetoothQuieterKey = 0x4062;
constexpr int kMuteHoldMs = 1000;
constexpr int kBluetoothVolumeTop = 15;
constexpr int kSpeedStep = 10;
constexpr uint32_t kBookPauseMs = 100;
constexpr uint32_t kBookResumeMs = 10;
constexpr uint32_t kSilencePollMs = 100;
constexpr int kCapitalsOnMessage = 22;
constexpr int kCapitalsOffMessage = 23;
constexpr int kPunctuationMessage = 7;  // + the level
constexpr int kDegreesOnMessage = 176;
constexpr int kDegreesOffMessage = 177;
constexpr int kStopwatchStartMessage = 129;
constexpr int kStopwatchStopMessage = 242;
constexpr int kBluetoothOffMessage = 560;
constexpr int kLouderMessage = 452;
constexpr int kQuieterMessage = 453;
constexpr int kLoudestMessage = 454;
constexpr int kQuietestMessage = 455;

ShellState& state() {
    return shellState();
}

bool isSlot(int key, KeySlot slot) {
    return static_cast<uint16_t>(key) == state().keyMap.slot(slot);
}

void say(int message) {
    speakMessage(state().speech.systemStream, state().menuTexts.systemComments.get(), message);
}

// A neighbour that has not registered: the key is still the shell's, said once in the log.
bool present(const void* entry, const char* name) {
    if (entry)
        return true;
    static std::set<std::string> logged;  // main thread only
    if (logged.insert(name).second)
        logError(__FILE_NAME__, __LINE__, "global key: %s is not there", name);
    return false;
}

#define NEIGHBOUR(group, name) present(reinterpret_cast<const void*>(group.name), #name)

void phoneKey() {
    BluetoothSession& bluetooth = state().globalKeys.bluetooth;
    ConnectServices& connect = state().neighbours.connect;
    if (!bluetooth.moduleOn)
        return;
    if (!bluetooth.callActive) {
        if (NEIGHBOUR(connect, runPhone))
            connect.runPhone();
    } else if (NEIGHBOUR(connect, hangUpCall)) {
        connect.hangUpCall();
    }
}

void flipCapitals() {
    int32_t& capitals = state().parameters.announceCapitals;
    capitals = capitals ? 0 : 1;
    say(capitals ? kCapitalsOnMessage : kCapitalsOffMessage);
}

void nextPunctuationLevel() {
    Parameters& p = state().parameters;
    p.systemPunctuationLevel =
        static_cast<int16_t>(p.systemPunctuationLevel >= 3 ? 0 : p.systemPunctuationLevel + 1);
    p.readingPunctuationLevel = p.systemPunctuationLevel;
    say(kPunctuationMessage + p.systemPunctuationLevel);
}

void flipDegrees() {
    // The parameter the settings' item 7 flips too: one saved state, heard alike from both.
    int32_t& degrees = state().parameters.anglesInDegrees;
    degrees = degrees ? 0 : 1;
    say(degrees ? kDegreesOnMessage : kDegreesOffMessage);
}

void speedUp() {
    ToolServices& tools = state().neighbours.tools;
    if (NEIGHBOUR(tools, increaseTempoOrPitch))
        tools.increaseTempoOrPitch(kSpeedStep);
}

void speedDown() {
    ToolServices& tools = state().neighbours.tools;
    if (NEIGHBOUR(tools, decreaseTempoOrPitch))
        tools.decreaseTempoOrPitch(kSpeedStep);
}

// Held up to a second: one step quieter; longer: mute.
void quieterOrMute() {
    const auto pressTime = state().boundFunctions.keyboard.getc_klaw_press_time;
    const int held = pressTime ? pressTime() : 0;
    if (held > kMuteHoldMs)
        muteOutput();
    else
        increaseMasterVolume();
}

void batteryStatus() {
    ApplicationServices& applications = state().neighbours.applications;
    if (NEIGHBOUR(applications, speakBatteryStatus))
        applications.speakBatteryStatus();
}

void stopwatchTime() {
    ToolServices& tools = state().neighbours.tools;
    if (NEIGHBOUR(tools, speakStopwatchTime))
        tools.speakStopwatchTime();
}

void stopwatchStartStop() {
    ToolServices& tools = state().neighbours.tools;
    if (state().neighbours.flags.stopwatchRunning == 0) {
        if (NEIGHBOUR(tools, startStopwatch)) {
            tools.startStopwatch();
            say(kStopwatchStartMessage);
        }
    } else if (NEIGHBOUR(tools, stopStopwatch)) {
        tools.stopStopwatch();
        say(kStopwatchStopMessage);
    }
}

void countdown() {
    ToolServices& tools = state().neighbours.tools;
    if (NEIGHBOUR(tools, runCountdownTimer))
        tools.runCountdownTimer();
}

void recorder() {
    ReadingServices& reading = state().neighbours.reading;
    if (NEIGHBOUR(reading, runRecorder))
        reading.runRecorder(nullptr, nullptr);
}

void bluetoothOff() {
    BluetoothSession& bluetooth = state().globalKeys.bluetooth;
    ConnectServices& connect = state().neighbours.connect;
    const bool wasOn = bluetooth.moduleOn != 0;
    if (wasOn) {
        if (NEIGHBOUR(connect, closeBluetoothLinks))
            connect.closeBluetoothLinks();
        if (NEIGHBOUR(connect, clearAllLinks))
            connect.clearAllLinks();
        bluetooth.hidLink = 0;
        bluetooth.selectedDevice = kNoBluetoothDevice;
        bluetooth.hfpLink = 0;
    }
    if (const auto off = state().boundFunctions.keyboard.BLUETOOTH_POWER_OFF)
        off();
    if (wasOn)
        say(kBluetoothOffMessage);
    bluetooth.moduleOn = 0;
}

// Bluetooth volume one step, held to 0..15; false (not consumed) while the module is off.
bool bluetoothVolume(int step) {
    if (!state().globalKeys.bluetooth.moduleOn)
        return false;
    int32_t& volume = state().parameters.bluetoothVolume;
    volume += step;
    if (volume > kBluetoothVolumeTop) {
        volume = kBluetoothVolumeTop;
        say(kLoudestMessage);
    } else if (volume < 0) {
        volume = 0;
        say(kQuietestMessage);
    } else {
        say(step > 0 ? kLouderMessage : kQuieterMessage);
    }
    ConnectServices& connect = state().neighbours.connect;
    if (NEIGHBOUR(connect, sendBluetoothVolume))
        connect.sendBluetoothVolume();
    return true;
}

// One row: whether the key is its key, and its action; an action answering false leaves the
// key to the rows after it.
struct GlobalKeyRow {
    bool (*matches)(int key);
    bool (*action)(int key);
};

template <void (*F)()>
bool always(int) {
    F();
    return true;
}

bool bookKey(int key) {
    ReadingServices& reading = state().neighbours.reading;
    if (!NEIGHBOUR(reading, handleBookKey))
        return false;
    return reading.handleBookKey(static_cast<uint16_t>(key)) != 0;
}

const GlobalKeyRow kRows[] = {
    {[](int k) { return static_cast<uint16_t>(k) == kPhoneSlot; }, always<phoneKey>},
    {[](int k) { return isSlot(k, KeySlot::kmCapitalsAnnouncement); }, always<flipCapitals>},
    {[](int k) { return isSlot(k, KeySlot::kmPunctuationLevel); }, always<nextPunctuationLevel>},
    {[](int k) { return isSlot(k, KeySlot::kmAngleUnit); }, always<flipDegrees>},
    {[](int k) { return isSlot(k, KeySlot::kmSpeedUp); }, always<speedUp>},
    {[](int k) { return isSlot(k, KeySlot::kmSpeedDown); }, always<speedDown>},
    {[](int k) { return isSlot(k, KeySlot::kmPitchUp); }, always<increaseSpeechPitch>},
    {[](int k) { return isSlot(k, KeySlot::kmPitchDown); }, always<decreaseSpeechPitch>},
    {[](int k) { return isSlot(k, KeySlot::kmVolumeUp); }, always<increaseSpeechVolume>},
    {[](int k) { return isSlot(k, KeySlot::kmVolumeDown); }, always<decreaseSpeechVolume>},
    {[](int k) { return isSlot(k, KeySlot::kmQuieterOutput); }, always<quieterOrMute>},
    {[](int k) { return isSlot(k, KeySlot::kmLouderOutput); }, always<decreaseMasterVolume>},
    {[](int k) { return isSlot(k, KeySlot::kmResetOutput); }, always<resetOrUnmuteOutput>},
    {[](int k) { return isSlot(k, KeySlot::kmSayTime); }, always<speakTime>},
    {[](int k) { return isSlot(k, KeySlot::kmSayDate); }, always<speakDate>},
    {[](int k) { return isSlot(k, KeySlot::kmBatteryStatus); }, always<batteryStatus>},
    {[](int k) { return isSlot(k, KeySlot::kmStopwatchTime); }, always<stopwatchTime>},
    {[](int k) { return isSlot(k, KeySlot::kmStopwatchStartStop); }, always<stopwatchStartStop>},
    {[](int k) { return isSlot(k, KeySlot::kmQuickCountdown); }, always<countdown>},
    {[](int k) { return isSlot(k, KeySlot::kmLongPress); }, always<recorder>},
    {[](int) { return state().neighbours.flags.bookCallbackState.load() == 3; }, bookKey},
    {[](int k) { return static_cast<uint16_t>(k) == kBluetoothOffKey; }, always<bluetoothOff>},
    {[](int k) { return static_cast<uint16_t>(k) == kBluetoothLouderKey; },
     [](int) { return bluetoothVolume(1); }},
    {[](int k) { return static_cast<uint16_t>(k) == kBluetoothQuieterKey; },
     [](int) { return bluetoothVolume(-1); }},
};

// A playing book is paused before anything is said, except by the pause key, which is its own.
bool pauseBook(int key) {
    const BookPlayerTable& book = state().boundFunctions.bookPlayer;
    if (!book.fv_isProgressing || book.fv_isProgressing() == 0 || isSlot(key, KeySlot::KEY_PAUSE))
        return false;
    if (book.fv_pause)
        book.fv_pause();
    pauseBookForSpeech();
    platform::sleep(kBookPauseMs);
    return true;
}

void resumeBook() {
    platform::sleep(kBookResumeMs);
    while (isSystemSpeaking())
        platform::sleep(kSilencePollMs);
    resumeBookAfterSpeech();
    const BookPlayerTable& book = state().boundFunctions.bookPlayer;
    if (book.fv_resume)
        book.fv_resume();
}

}  // namespace

int handleGlobalKey(int key) {
    if (key == 0)
        return 0;
    const bool paused = pauseBook(key);
    bool consumed = false;
    for (const GlobalKeyRow& row : kRows) {
        if (row.matches(key) && row.action(key)) {
            consumed = true;
            break;
        }
    }
    const GamesTable& games = state().boundFunctions.games;
    if (games.Set_glosnosc)
        games.Set_glosnosc(sharedMasterVolume(), state().parameters.gamesVolume);
    if (paused)
        resumeBook();
    return consumed ? 1 : 0;
}

}  // namespace shell
