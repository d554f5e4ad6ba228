// The service functions after the service key and entry 36, and the program end. Every way out
// of here joins the shell's threads first; a power-off then never returns.

#include <cstring>

#include "UlmetBinding.h"
#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"
#include "shell/core/audio_codec.h"
#include "shell/core/device_clock.h"
#include "shell/core/key_reading.h"
#include "shell/core/main_loop_internal.h"
#include "shell/core/parameter_files.h"
#include "shell/core/power_off.h"
#include "shell/core/shutdown.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"
#include "shell/core/voice_settings.h"

namespace shell {

namespace {

constexpr int kServiceMenuMessage = 423;
constexpr int kPowerOffMessage = 121;
constexpr int kProgramEndMessage = 122;
constexpr int kBspQuestionMessage = 883;
constexpr int kBspDoneMessage = 884;
constexpr int kBspFailedMessage = 882;
constexpr int kDeleteSettingsMessage = 677;
constexpr int kChooserVolume = 100;
constexpr int16_t kChooserSpeedPitch = 50;
constexpr int16_t kChooserMasterVolume = 2056;
constexpr int kFullBatteryMillivolts = 4050;
constexpr uint32_t kAfterSilenceMs = 500;
constexpr uint32_t kCodecPauseMs = 100;

constexpr char16_t kClickSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\pyk.wav";
constexpr char16_t kSavedParameters[] = u"\\Flashdisk\\Vondrel_parametry\\parametry.vdl";
constexpr char16_t kSavedBluetoothDevices[] = u"\\Flashdisk\\Vondrel_parametry\\bluetooth_dev.vdl";

// The message that names a voice by its speaker; 0 for a speaker without one.
struct SpeakerMessage {
    const char* speaker;
    int message;
};
const SpeakerMessage kSpeakerMessages[] = {
    {"NVL", 415},     {"Ania", 416},  {"Will", 421},  {"Erik", 446},
    {"Antonio", 447}, {"Ines", 634},  {"Maria", 635}, {"Fabiana", 448},
    {"Sofie", 511},   {"Klaus", 564}, {"Celia", 566},
};

ShellState& state() {
    return shellState();
}

int speakerMessage(int voice) {
    const auto name = state().boundFunctions.speech.rh_getVoiceSpeakerName;
    const char* speaker = name ? name(voice) : nullptr;
    for (const SpeakerMessage& row : kSpeakerMessages)
        if (speaker && std::strcmp(speaker, row.speaker) == 0)
            return row.message;
    return 0;
}

// One step of the system-voice chooser: the next or previous voice speaks, at plain settings.
void moveSystemVoice(int step) {
    ShellState& s = state();
    SpeechTable& speech = s.boundFunctions.speech;
    SpeechState& streams = s.speech;
    Parameters& p = s.parameters;
    const int count = speech.rh_getVoicesCount();
    int voice = speech.rh_getVoiceNum(streams.systemStream) + step;
    if (voice >= count)
        voice = streams.firstVoiceIndex;
    if (voice < streams.firstVoiceIndex)
        voice = count - 1;
    p.systemVoiceIndex = voice;
    if (voice != 0) {
        streams.systemStream = streams.systemVoiceStream;
        speech.rh_setVoice(streams.systemStream, voice);
    } else {
        streams.systemStream = streams.baseStream;
    }
    p.systemVoiceVolume = kChooserVolume;
    p.systemVoiceSpeed = kChooserSpeedPitch;
    p.systemVoicePitch = kChooserSpeedPitch;
    p.masterVolume = kChooserMasterVolume;
    writeCodecVolume(p.masterVolume);
    platform::sleep(kCodecPauseMs);
    setEnginesVolume(p.masterVolume);
    stopSpeaking(streams.systemStream);
    stopSpeaking(streams.baseStream);
    applySystemVoiceSettings();
    if (const int message = speakerMessage(voice))
        sayMessage(message);
}

void chooseSystemVoice() {
    uint16_t key = entryKey(KeySlot::kmNext);
    while (isEntry(key, KeySlot::kmPrevious) || isEntry(key, KeySlot::kmNext)) {
        moveSystemVoice(isEntry(key, KeySlot::kmNext) ? 1 : -1);
        key = readKey();
    }
}

void saveParametersOrLog() {
    if (!saveParameters(state().parameters) && g_ulmet.ul_error_printf)
        g_ulmet.ul_error_printf("service: the parameters could not be saved\n");
}

// With fewer than two voices: the maintenance rows by key; false for the program end.
bool serviceRow(uint16_t key) {
    ShellState& s = state();
    switch (key) {
        case 99:
            waitClockRefresh();
            if (s.power.batteryVoltage >= kFullBatteryMillivolts && s.power.batteryCurrent < 0 &&
                s.boundFunctions.keyboard.battery_set_100)
                s.boundFunctions.keyboard.battery_set_100();
            return true;
        case 115:
            applyShutdownRegistry();
            return true;
        case 109:
            applyShutdownRegistryZa61();
            return true;
        case 120:
            sayMessage(kBspQuestionMessage);
            key = readKey();
            if (isEntry(key, KeySlot::kmYes)) {
                sayMessage(applyBspSettingsUpdate() ? kBspDoneMessage : kBspFailedMessage);
                waitForSystemSilence();
                return true;
            }
            return key == 117 ? serviceRow(key) : false;
        case 117:
            sayMessage(kDeleteSettingsMessage);
            if (isEntry(readKey(), KeySlot::kmYes)) {
                static_cast<void>(platform::deleteFile(kSavedParameters));
                static_cast<void>(platform::deleteFile(kSavedBluetoothDevices));
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

void sayOffAndSwitchOff() {
    sayMessage(kPowerOffMessage);
    waitForSystemSilence();
    platform::sleep(kAfterSilenceMs);
    stopShellThreads();
    switchOff();
}

void runServiceFunctions() {
    ShellState& s = state();
    if (s.boundFunctions.speech.rh_getVoicesCount() >= 2) {
        sayMessage(kServiceMenuMessage);
        if (isEntry(readKey(), KeySlot::kmYes))
            chooseSystemVoice();
        saveParametersOrLog();
        sayOffAndSwitchOff();
    }
    if (serviceRow(readKey()))
        sayOffAndSwitchOff();
}

int endProgram(bool afterUpgrade) {
    ShellState& s = state();
    if (!afterUpgrade)
        sayMessage(kProgramEndMessage);
    waitForSystemSilence();
    platform::sleep(kAfterSilenceMs);
    const BookPlayerTable& book = s.boundFunctions.bookPlayer;
    if (book.fv_closeDTBook)
        book.fv_closeDTBook(1, u"");
    releaseShell();
    if (afterUpgrade)
        static_cast<void>(platform::playSound(kClickSound, platform::kSoundFileName));
    return 0;
}

}  // namespace shell
