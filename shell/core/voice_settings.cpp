// The volume, pitch and voice steps over the bound speech manager and the codec. Messages are
// the system message text's; the stream each is said on follows the voice it changed.

#include "shell/core/voice_settings.h"

#include <cstring>

#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/audio_codec.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"

namespace shell {

namespace {

// Changes volume, pitch, speed and reading voice on request and tells the user what changed. The
// voice steps edit the values in Parameters in place, chosen by reading mode, and push them to
// that voice's stream. The master level is one shared attenuation sent to the codec and the
// engines; muting parks it in the global key state until it is undone. Changing the reading voice
// swaps stream, settings, language data and Braille grade, in that order, before the name is
// spoken. Several of the calls block while the codec settles, a cue sounds or speech ends.
constexpr char16_t kPykSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\pyk.wav";
constexpr uint32_t kCodecSettleMs = 100;
constexpr uint32_t kCueAfterMs = 500;
constexpr uint32_t kVoiceStepWaitMs = 10;
constexpr uint32_t kReadingStopWaitMs = 2000;  // a stopped stream is silent well before this
constexpr int kSpeechParameterStep = 10;
constexpr int kLouderMessage = 452;
constexpr int kQuieterMessage = 453;
constexpr int kLoudestMessage = 454;
constexpr int kQuietestMessage = 455;
constexpr int kPitchTopMessage = 154;
constexpr int kPitchBottomMessage = 155;
constexpr int kPitchUpMessage = 156;
constexpr int kPitchDownMessage = 157;
constexpr int kFastestMessage = 152;
constexpr int kSlowestMessage = 153;
constexpr int kFasterMessage = 158;
constexpr int kSlowerMessage = 159;
constexpr int kResetVolume = 70;
constexpr int kResetSpeed = 50;
constexpr int kResetPitch = 50;
constexpr int kSpeechVolumeId = 1;
constexpr int kSpeechSpeedId = 2;
constexpr int kSpeechPitchId = 3;
constexpr std::size_t kSpeakerNameLength = 100;

struct KnownSpeaker {
    const char* name;
    int message;
};
constexpr KnownSpeaker kKnownSpeakers[] = {
    {"NVL", 418},     {"Ania", 419},  {"Will", 420},   {"Erik", 449},  {"Antonio", 450},
    {"Fabiana", 451}, {"Sofie", 512}, {"Alyona", 514}, {"Klaus", 563}, {"Celia", 565},
    {"Ines", 636},    {"Maria", 637}, {"Eliska", 842},
};

// The voice the speech keys act on: its three values and its stream.
struct ActiveVoice {
    // The three value pointers lead into ShellState's Parameters, so a write through them changes
    // the stored setting itself.
    int32_t* volume;
    int16_t* speed;
    int16_t* pitch;
    SpeechStreamInfo* stream;
    bool reading;
};

// Taken afresh in each operation, because reading mode and nextVoice change which values and which
// stream apply.
ActiveVoice activeVoice() {
    ShellState& state = shellState();
    Parameters& p = state.parameters;
    if (state.spokenTexts.readingMode)
        return {&p.readingVoiceVolume, &p.readingVoiceSpeed, &p.readingVoicePitch,
                state.speech.readingStream, true};
    return {&p.systemVoiceVolume, &p.systemVoiceSpeed, &p.systemVoicePitch,
            state.speech.systemStream, false};
}

// The reading voice's messages go on readingStream only when it speaks the system language.
SpeechStreamInfo* messageStream(const ActiveVoice& voice) {
    ShellState& state = shellState();
    if (!voice.reading)
        return state.speech.systemStream;
    // When the export is unbound the languages count as different and the system stream is used.
    const auto language = state.boundFunctions.speech.rh_getVoiceLanguage;
    const bool same = language && language(state.parameters.readingVoiceIndex) ==
                                      state.speech.systemVoiceLanguage;
    return same ? state.speech.readingStream : state.speech.systemStream;
}

void sayMessage(SpeechStreamInfo* stream, int message) {
    speakMessage(stream, shellState().menuTexts.systemComments.get(), message);
}

void stopReadingStream() {
    stopSpeaking(shellState().speech.readingStream);
}

void playPyk() {
    static_cast<void>(platform::playSound(kPykSound, platform::kSoundFileName));
    platform::sleep(kCueAfterMs);
}

// The new level to the codec, a pause, the message, then the engines.
void applyMasterVolume(int volume, int message) {
    setSharedMasterVolume(static_cast<int16_t>(volume));
    writeCodecVolume(volume);
    platform::sleep(kCodecSettleMs);
    // Said on the system stream even in reading mode.
    sayMessage(shellState().speech.systemStream, message);
    setEnginesVolume(volume);
}

// The sum is made in int and then held to 0..100: 95 plus 10 gives 100, and 5 minus 10 gives 0.
int16_t steppedValue(int16_t value, int step) {
    const int stepped = value + step;
    return static_cast<int16_t>(stepped > 100 ? 100 : (stepped < 0 ? 0 : stepped));
}

// One step of the active voice's pitch or speed; at 0 or 100 the limit message.
void stepVoiceValue(int16_t* ActiveVoice::*field, int parameter, int step, int message,
                    int limitMessage) {
    // Reading stops first, so the text being read does not compete with the message.
    stopReadingStream();
    const ActiveVoice voice = activeVoice();
    int16_t* value = voice.*field;
    *value = steppedValue(*value, step);
    setSpeechParameter(voice.stream, parameter, value);
    // Tested after the step, so reaching the limit is announced at once: 90 plus 10 already gives
    // the limit message, and so does each further press at 100.
    const bool atLimit = *value == (step > 0 ? 100 : 0);
    sayMessage(messageStream(voice), atLimit ? limitMessage : message);
}

}  // namespace

void increaseSpeechPitch() {
    stepVoiceValue(&ActiveVoice::pitch, kSpeechPitchId, kSpeechParameterStep, kPitchUpMessage,
                   kPitchTopMessage);
}

void decreaseSpeechPitch() {
    stepVoiceValue(&ActiveVoice::pitch, kSpeechPitchId, -kSpeechParameterStep, kPitchDownMessage,
                   kPitchBottomMessage);
}

void increaseSpeechSpeed() {
    stepVoiceValue(&ActiveVoice::speed, kSpeechSpeedId, kSpeechParameterStep, kFasterMessage,
                   kFastestMessage);
}

void decreaseSpeechSpeed() {
    stepVoiceValue(&ActiveVoice::speed, kSpeechSpeedId, -kSpeechParameterStep, kSlowerMessage,
                   kSlowestMessage);
}

// The system voice stops at 91 and the reading voice past 90: the same limit either way.
void increaseSpeechVolume() {
    stopReadingStream();
    // The shared level goes to the codec again even when the voice itself can go no higher.
    writeCodecVolume(sharedMasterVolume());
    const ActiveVoice voice = activeVoice();
    // Unlike pitch and speed, a step that could pass 100 is refused, not shortened: 95 stays 95.
    // From 90 the voice goes to 100 with the ordinary message, and only the next press says the
    // limit.
    if (*voice.volume > 90) {
        sayMessage(messageStream(voice), kLoudestMessage);
        return;
    }
    *voice.volume += kSpeechParameterStep;
    setSpeechParameter(voice.stream, kSpeechVolumeId, voice.volume);
    sayMessage(messageStream(voice), kLouderMessage);
}

void decreaseSpeechVolume() {
    stopReadingStream();
    const ActiveVoice voice = activeVoice();
    // The mirror of the upper limit: 11 still steps, to 1, while 10 stays. Starting from 70, the
    // lowest value reached is therefore 10.
    if (*voice.volume < 11) {
        sayMessage(messageStream(voice), kQuietestMessage);
        return;
    }
    *voice.volume -= kSpeechParameterStep;
    setSpeechParameter(voice.stream, kSpeechVolumeId, voice.volume);
    sayMessage(messageStream(voice), kQuieterMessage);
}

// The level is an attenuation, so adding to it makes the output quieter, and the message says so.
// From the default 2056, 19 steps reach 11822; the next would be 12336 and is held at 12079 with
// the limit message.
void increaseMasterVolume() {
    const int volume = sharedMasterVolume() + kMasterVolumeStep;
    if (volume < kMasterVolumeSilent)
        applyMasterVolume(volume, kQuieterMessage);
    else
        applyMasterVolume(kMasterVolumeSilent, kQuietestMessage);
}

// Less attenuation is louder. From 2056 the fourth step gives exactly 0, which already counts as
// the limit; from 12079 the steps run down to 257 and then to 0.
void decreaseMasterVolume() {
    const int volume = sharedMasterVolume() - kMasterVolumeStep;
    if (volume > 0)
        applyMasterVolume(volume, kLouderMessage);
    else
        applyMasterVolume(0, kLoudestMessage);
}

void muteOutput() {
    GlobalKeyState& keys = shellState().globalKeys;
    // The cue comes first, while the output can still be heard.
    playPyk();
    // Saved before the shared level is overwritten; resetOrUnmuteOutput and restoreMutedVolume
    // read it back.
    keys.savedMasterVolume = sharedMasterVolume();
    setSharedMasterVolume(kMasterVolumeSilent);
    writeCodecVolume(kMasterVolumeSilent);
    setEnginesVolume(kMasterVolumeSilent);
    keys.temporaryVolumeActive = 1;
}

void resetOrUnmuteOutput() {
    GlobalKeyState& keys = shellState().globalKeys;
    // Read once at the start, because it chooses both the level and whether the voice is reset;
    // the flag itself is cleared only near the end.
    const bool muted = keys.temporaryVolumeActive != 0;
    const int volume = muted ? keys.savedMasterVolume.load() : kMasterVolumeDefault;
    setSharedMasterVolume(static_cast<int16_t>(volume));
    writeCodecVolume(volume);
    platform::sleep(kCodecSettleMs);
    setEnginesVolume(volume);
    if (!muted) {
        // An unmute skips this part, so the voice settings survive a mute.
        const ActiveVoice voice = activeVoice();
        *voice.volume = kResetVolume;
        *voice.speed = kResetSpeed;
        *voice.pitch = kResetPitch;
        setSpeechParameter(voice.stream, kSpeechVolumeId, voice.volume);
        setSpeechParameter(voice.stream, kSpeechSpeedId, voice.speed);
        setSpeechParameter(voice.stream, kSpeechPitchId, voice.pitch);
    }
    keys.temporaryVolumeActive = 0;
    // Played after the level is back, so that the cue is not lost in the silence.
    playPyk();
}

void restoreMutedVolume() {
    GlobalKeyState& keys = shellState().globalKeys;
    // The flag stays set, so a later resetOrUnmuteOutput still takes the unmute path.
    if (keys.temporaryVolumeActive)
        setSharedMasterVolume(keys.savedMasterVolume.load());
}

void setEnginesVolume(int masterVolume) {
    BoundFunctionTable& table = shellState().boundFunctions;
    if (table.mp3Engine().tmb_setGlobalVolume)
        table.mp3Engine().tmb_setGlobalVolume(masterVolume);
    if (table.speech.rh_setGlobalVolume)
        table.speech.rh_setGlobalVolume(masterVolume);
    if (table.speech.nvl_GlobalVolume)
        table.speech.nvl_GlobalVolume(masterVolume);
}

void announceVoiceName() {
    ShellState& state = shellState();
    const SpeechTable& speech = state.boundFunctions.speech;
    SpeechStreamInfo* reading = state.speech.readingStream;
    const char* speaker = speech.rh_getVoiceSpeakerName
                              ? speech.rh_getVoiceSpeakerName(state.parameters.readingVoiceIndex)
                              : nullptr;
    if (speaker) {
        for (const KnownSpeaker& known : kKnownSpeakers) {
            // The listed names are far shorter than the limit, so the terminator is compared too
            // and the match is exact: William would not pass for Will. A name not listed is left
            // unsaid.
            if (std::strncmp(speaker, known.name, kSpeakerNameLength) == 0) {
                sayMessage(reading, known.message);
                break;
            }
        }
    }
    // A key cuts the name short and is dropped: it only meant "enough".
    const auto readKey = state.boundFunctions.keyboard.getc_klaw;
    // Ends at once when rh_isSpeaking is unbound. Without a key reader the sleep keeps the loop
    // from spinning, and the name is heard to its end.
    while (speech.rh_isSpeaking && speech.rh_isSpeaking(reading)) {
        if (!readKey) {
            platform::sleep(kVoiceStepWaitMs);
            continue;
        }
        if (readKey(static_cast<int>(kVoiceStepWaitMs), state.parameters.keyboardMode) != 0)
            break;
    }
    applySystemVoiceSettings();
}

void nextVoice() {
    ShellState& state = shellState();
    const SpeechTable& speech = state.boundFunctions.speech;
    SpeechState& streams = state.speech;
    Parameters& p = state.parameters;
    stopSpeaking(streams.readingStream);
    stopSpeaking(streams.systemStream);
    // The reading stream is about to be swapped, so its speech should end first. The wait gives up
    // after 200 rounds of 10 ms.
    for (uint32_t waited = 0; waited < kReadingStopWaitMs && speech.rh_isSpeaking &&
                              speech.rh_isSpeaking(streams.readingStream);
         waited += kVoiceStepWaitMs)
        platform::sleep(kVoiceStepWaitMs);

    const int count = speech.rh_getVoicesCount ? speech.rh_getVoicesCount() : 0;
    ++p.readingVoiceIndex;
    // With 3 voices, index 2 becomes 3 and wraps. When the count cannot be read it is 0, so the
    // index wraps as well.
    if (p.readingVoiceIndex >= count)
        p.readingVoiceIndex = streams.firstVoiceIndex;
    if (p.readingVoiceIndex == 0) {
        streams.readingStream = voiceZeroReadingStream(streams);
        platform::sleep(kCodecSettleMs);
    } else {
        // Voices other than 0 share this one stream, so the voice has to be selected on it before
        // its settings are pushed.
        streams.readingStream = streams.readingVoiceStream;
        if (speech.rh_setVoice)
            speech.rh_setVoice(streams.readingStream, p.readingVoiceIndex);
    }
    // The reading voice speaks as loud as the system voice: what a user just heard stays so.
    setSpeechParameter(streams.readingStream, kSpeechVolumeId, &p.systemVoiceVolume);
    setSpeechParameter(streams.readingStream, kSpeechSpeedId, &p.readingVoiceSpeed);
    setSpeechParameter(streams.readingStream, kSpeechPitchId, &p.readingVoicePitch);
    // The descriptor belongs to the voice just selected, so it is fetched after the selection and
    // before startReadingLanguage, which works from it.
    if (speech.rh_getLanguageDescriptor)
        streams.readingLanguageDescriptor = speech.rh_getLanguageDescriptor(streams.readingStream);
    startReadingLanguage();  // the folder and the five tables, read again from it

    state.globalKeys.brailleGrade = 0;
    // This must follow startReadingLanguage, which reloads the tables. The first grade with a
    // table wins: a language with only tables 0 and 2 gets grade 2. With none loaded the grade
    // stays 0.
    for (int grade : {1, 2, 3, 0}) {
        if (streams.brailleTables[static_cast<std::size_t>(grade)].get() != nullptr) {
            state.globalKeys.brailleGrade = grade;
            break;
        }
    }
    announceVoiceName();
}

}  // namespace shell
