// The settings ring over the parameters, the voice steps and the speech buffer; the words are
// system messages, values said in decimal.

#include "shell/system/settings_app.h"

#include <cstdint>

#include "shell/core/shell_state.h"
#include "shell/core/app_keys.h"
#include "shell/core/count_words.h"
#include "shell/core/device_clock.h"
#include "shell/core/key_reading.h"
#include "shell/system/module_name.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/core/speech_start.h"
#include "shell/core/voice_settings.h"

namespace shell {

namespace {

// Walks a ring of numbered settings: one key moves on, one moves back, space changes the current
// item and other keys say it. runSettings holds the item number and sends each key either to
// changeItem, which alters the shared Parameters and speaks the result, or to announceItem, which
// just speaks. The next-value functions are pure and hold the range of each setting. Reading mode
// is switched off for the whole visit and restored at the end, so the loop must be left by its
// condition or a break, not by a return.
constexpr int kLimitUnitsPerMinute = 30;
constexpr int kSpeechVolumeId = 1;
constexpr int kSpeedStep = 10;
constexpr int kHighSpeechValue = 100;

// The numbers are positions in the ring and start at 1, because 0 means "not on an item yet" in
// runSettings. kWifi has to stay last: nextSettingsItem leaves out the highest number when Wi-Fi
// is not loaded. A new item needs a case in both changeItem and announceItem.
enum Item : int {
    kVoice = 1,
    kSpeed,
    kPitch,
    kVolume,
    kIdleLimit,
    kSleepLimit,
    kOnOffOption,
    kKeyboardMode,
    kQuickSleep,
    kHoliday,
    kStartSound,
    kLowBattery,
    kDateTime,
    kModuleName,
    kWifi,
};

// "<message> <value> ." on the system stream, the message left out when `withName` is false.
void sayValue(int message, int value, bool withName = true) {
    clearSpeechBuffer();
    if (withName)
        appendMessage(message);
    appendNumber(value);
    appendToSpeechBuffer(u".");
    speakComposed();
}

// The value equal to `off` has its own whole message, so the name and the minutes are skipped for
// it.
void sayLimit(int limit, int off, int offMessage, int nameMessage, bool withName) {
    if (limit == off) {
        saySystemMessage(offMessage);
        return;
    }
    clearSpeechBuffer();
    if (withName)
        appendMessage(nameMessage);
    // Limits are stored in units of which 30 make a minute: 150 is said as 5 minutes, 450 as 15.
    appendToSpeechBuffer(countWords(limit / kLimitUnitsPerMinute, kMinutesUnit).c_str());
    speakComposed();
}

void sayToggle(bool set, int setMessage, int clearMessage) {
    saySystemMessage(set ? setMessage : clearMessage);
}

bool wifiLoaded() {
    return shellState().boundFunctions.wifi.wifiAvailable != 0;
}

// Speed and pitch start again from 0 once at the top, so the next step gives 10.
void stepSpeed() {
    Parameters& p = shellState().parameters;
    if (p.systemVoiceSpeed >= kHighSpeechValue)
        p.systemVoiceSpeed = 0;
    const auto step = shellState().neighbours.tools.increaseTempoOrPitch;
    // The neighbour's function takes over the whole step when it is present. The fallback raises
    // the parameter itself and has to pass the new value to the system stream, or the voice would
    // keep its old speed.
    if (step != nullptr) {
        step(kSpeedStep);
    } else {
        p.systemVoiceSpeed = static_cast<int16_t>(p.systemVoiceSpeed + kSpeedStep);
        setSpeechParameter(shellState().speech.systemStream, 2, &p.systemVoiceSpeed);
    }
}

void stepPitch() {
    Parameters& p = shellState().parameters;
    // Only the return to 0 is done here; the step up is left to increaseSpeechPitch, so from 100
    // the two together start the range again.
    if (p.systemVoicePitch >= kHighSpeechValue)
        p.systemVoicePitch = 0;
    increaseSpeechPitch();
}

void stepVolume() {
    ShellState& state = shellState();
    Parameters& p = state.parameters;
    p.systemVoiceVolume = nextSpeechVolume(p.systemVoiceVolume);
    // The reading voice is overwritten with the system voice's volume, so a separate reading
    // volume does not survive this step. Both streams are then told.
    p.readingVoiceVolume = p.systemVoiceVolume;
    setSpeechParameter(state.speech.systemStream, kSpeechVolumeId, &p.systemVoiceVolume);
    setSpeechParameter(state.speech.readingStream, kSpeechVolumeId, &p.readingVoiceVolume);
}

void runWifiItem() {
    const auto setup = shellState().neighbours.connect.runWifiSetup;
    if (setup == nullptr)
        return;
    // Earlier speech is cut before the setup starts, and its outcome is said after it returns: 644
    // for a non-zero result, 643 for zero.
    stopSpeaking(shellState().speech.systemStream);
    saySystemMessage(setup() != 0 ? 644 : 643);
}

// Space on an item: the change, then what it says.
void changeItem(int item) {
    // A reference, not a copy, so the values spoken below are those the step has just written.
    Parameters& p = shellState().parameters;
    switch (item) {
        case kVoice:
            nextVoice();
            break;
        case kSpeed:
            stepSpeed();
            // Stored in tens up to 100 but said as a small number: 70 is spoken as 7. Pitch and
            // volume are said the same way.
            sayValue(243, p.systemVoiceSpeed / 10);
            break;
        case kPitch:
            stepPitch();
            sayValue(244, p.systemVoicePitch / 10);
            break;
        case kVolume:
            stepVolume();
            sayValue(260, p.systemVoiceVolume / 10);
            break;
        case kIdleLimit:
            p.idleLimit = nextIdleLimit(p.idleLimit);
            // The name is left out after a change, as the user has already heard it on reaching
            // the item; announceItem passes true instead.
            sayLimit(p.idleLimit, kIdleLimitOff, 248, 247, false);
            break;
        case kSleepLimit:
            p.sleepLimit = nextSleepLimit(p.sleepLimit);
            sayLimit(p.sleepLimit, kSleepLimitOff, 438, 437, false);
            break;
        case kOnOffOption:
            p.anglesInDegrees = p.anglesInDegrees != 0 ? 0 : 1;
            sayToggle(p.anglesInDegrees != 0, 176, 177);
            break;
        case kKeyboardMode:
            // Goes 0, 1, 2 and back to 0. The mode is added to 614, so messages 614 to 616 must
            // stay in the order of the modes.
            p.keyboardMode = (p.keyboardMode + 1) % 3;
            saySystemMessage(614 + p.keyboardMode);
            break;
        case kQuickSleep:
            p.quickSleepEnabled = p.quickSleepEnabled != 0 ? 0 : 1;
            sayToggle(p.quickSleepEnabled != 0, 695, 696);
            break;
        case kHoliday:
            p.holidayGreetingEnabled = p.holidayGreetingEnabled != 0 ? 0 : 1;
            sayToggle(p.holidayGreetingEnabled != 0, 786, 787);
            break;
        case kStartSound:
            p.greetingSoundEnabled = p.greetingSoundEnabled != 0 ? 0 : 1;
            sayToggle(p.greetingSoundEnabled != 0, 840, 841);
            break;
        case kLowBattery:
            p.lowBatteryWarnPercent = nextLowBatteryPercent(p.lowBatteryWarnPercent);
            sayValue(853, p.lowBatteryWarnPercent, false);
            break;
        case kDateTime:
            runDateTimeSettings();
            // The loaded events belong to the date before the change, so they are fetched again
            // once the date settings return.
            if (const auto reload = shellState().neighbours.tools.reloadTodayEvents)
                reload();  // the list of the date now set
            break;
        case kModuleName:
            renameBluetoothModule();
            break;
        case kWifi:
            runWifiItem();
            break;
        default:
            break;
    }
}

// Any other key: the item with its current value.
void announceItem(int item) {
    // Read-only access: saying an item must not change it. The message numbers repeat those in
    // changeItem, so a change to one has to be made in both.
    const Parameters& p = shellState().parameters;
    switch (item) {
        case kVoice:
            announceVoiceName();
            break;
        case kSpeed:
            sayValue(243, p.systemVoiceSpeed / 10);
            break;
        case kPitch:
            sayValue(244, p.systemVoicePitch / 10);
            break;
        case kVolume:
            sayValue(260, p.systemVoiceVolume / 10);
            break;
        case kIdleLimit:
            sayLimit(p.idleLimit, kIdleLimitOff, 248, 247, true);
            break;
        case kSleepLimit:
            sayLimit(p.sleepLimit, kSleepLimitOff, 438, 437, true);
            break;
        case kOnOffOption:
            clearSpeechBuffer();
            appendMessage(253);
            // Here the option's name (253) comes before its state, whereas changeItem says the
            // state alone.
            appendMessage(p.anglesInDegrees != 0 ? 176 : 177);
            speakComposed();
            break;
        case kKeyboardMode:
            saySystemMessage(614 + p.keyboardMode);
            break;
        case kQuickSleep:
            sayToggle(p.quickSleepEnabled != 0, 695, 696);
            break;
        case kHoliday:
            sayToggle(p.holidayGreetingEnabled != 0, 786, 787);
            break;
        case kStartSound:
            sayToggle(p.greetingSoundEnabled != 0, 840, 841);
            break;
        case kLowBattery:
            sayValue(853, p.lowBatteryWarnPercent);
            break;
        case kDateTime:
            saySystemMessage(414);
            break;
        case kModuleName:
            saySystemMessage(552);
            break;
        case kWifi:
            saySystemMessage(642);
            break;
        default:
            break;
    }
}

}  // namespace

// From 0 this gives 1, which is how runSettings enters the ring. With Wi-Fi loaded the ring is one
// item longer before it returns to 1.
int nextSettingsItem(int item, bool wifi) {
    const int last = wifi ? kSettingsItemCount + 1 : kSettingsItemCount;
    return item + 1 > last ? 1 : item + 1;
}

int previousSettingsItem(int item) {
    return item - 1 < 1 ? kSettingsItemCount : item - 1;
}

int nextIdleLimit(int limit) {
    // Steps of 5 minutes: 150, 300 and so on to 900, which is 30 minutes. From there next is 1050
    // and the limit returns to 150.
    const int next = limit + 150;
    return next >= 1050 ? 150 : next;
}

int nextSleepLimit(int limit) {
    // Steps of 15 minutes, from 450 up to 5400, which is 180 minutes; the next step reaches 5850
    // and starts again at 450.
    const int next = limit + 450;
    return next >= 5850 ? 450 : next;
}

int nextSpeechVolume(int volume) {
    // From 100 it goes back to 10 rather than 0, so stepping round does not silence the voice that
    // guides the user.
    return volume < 100 ? volume + 10 : 10;
}

int nextLowBatteryPercent(int percent) {
    // Counts 5 to 15 in single steps; 15 would become 16 and returns to 5 instead.
    return percent + 1 > 15 ? 5 : percent + 1;
}

void runSettings() {
    ShellState& state = shellState();
    const uint8_t readingMode = state.spokenTexts.readingMode;
    state.spokenTexts.readingMode = 0;  // the steps act on the system voice
    // Item 0 makes the first round skip the key wait, so the first setting is announced as soon as
    // the application opens.
    int item = 0;
    while (state.keys.sleepRequested == 0) {
        int key = 0;
        if (item != 0) {
            key = getKey(kKeyWaitMs);
            // Going back to the loop's condition also means a sleep request is noticed while no
            // keys are pressed.
            if (key == 0)
                continue;  // nothing pressed: the item is not said again every second
        }
        // Done after a key has arrived, so an idle wait does not cut off an announcement still
        // being spoken.
        stopSpeaking(state.speech.systemStream);
        stopSpeaking(state.speech.readingStream);
        // A result of 0 means the key was used up globally. The first round has no key to offer,
        // hence the item test.
        if (item != 0 && offerGlobalKey(key) == 0)
            continue;  // a global key said its own
        if (isEntryKey(key, KeySlot::kmBack))
            break;
        if (item == 0 || isEntryKey(key, KeySlot::kmNext))
            item = nextSettingsItem(item, wifiLoaded());
        else if (isEntryKey(key, KeySlot::kmPrevious))
            item = previousSettingsItem(item);
        // Space goes to the change; other keys that get this far reach the announcement, so a move
        // says the new item and an unassigned key repeats the current one.
        if (key == kSpaceKey)
            changeItem(item);
        else
            announceItem(item);
    }
    state.spokenTexts.readingMode = readingMode;
}

}  // namespace shell
