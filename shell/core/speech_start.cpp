// Start-up's speech steps over the bound speech manager and keyboard library, into
// ShellState::speech. The order of the steps and the reaction to a failure are start-up's.

#include "shell/core/speech_start.h"

#include <VStrings>

#include <cstdint>

#include "UlmetBinding.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"

namespace shell {

const char16_t* const kBrailleTableFiles[kBrailleTableCount] = {
    u"grade_0.vdl", u"grade_1.vdl", u"grade_2.vdl", u"grade_2_tono.vdl", u"hablado.vdl"};

namespace {

SpeechTable& speech() {
    return shellState().boundFunctions.speech;
}

// An index below the first usable voice or past the last takes the first usable voice.
int32_t clampVoiceIndex(int32_t index, int32_t firstVoiceIndex, int32_t count) {
    if (index < firstVoiceIndex)
        index = firstVoiceIndex;
    if (index >= count)
        index = firstVoiceIndex;
    return index;
}

// Voice 0 speaks through the base stream (`zeroStream`, a handle on it); any other through the
// voice's own stream, moved to it.
SpeechStreamInfo* pickStream(int32_t voiceIndex, SpeechStreamInfo* voiceStream,
                             SpeechStreamInfo* zeroStream) {
    if (voiceIndex == 0)
        return zeroStream;
    if (voiceStream)
        speech().rh_setVoice(voiceStream, voiceIndex);
    return voiceStream;
}

std::u16string languageFolderOf(SpeechStreamInfo* stream) {
    const char16_t* path = speech().rh_getLanguageDirectoryPath(stream);
    return std::u16string(path ? path : u"") + u'\\';
}

bool speaksMessages(SpeechStreamInfo* stream) {
    const std::u16string path = languageFolderOf(stream) + u"system_comments.vdl";
    return platform::fileAttributes(path.c_str()) != platform::kInvalidAttributes;
}

}  // namespace

bool initializeSpeechManager() {
    return speech().rh_initialize(u"\\Flashdisk\\TTS-DATA\\NVL\\",
                                  u"\\FlashDisk\\TTS-DATA\\Acapela_voices",
                                  u"\\FlashDisk\\Vondrel\\Languages", u"character_filtering.vdl",
                                  u"character_dictionary.vdl") != 0;
}

StreamStart startSpeechStreams() {
    ShellState& state = shellState();
    SpeechState& s = state.speech;
    Parameters& parameters = state.parameters;
    parameters.bluetoothUnavailable = 0;
    s.systemStream = s.systemVoiceStream = s.readingVoiceStream = nullptr;
    s.firstVoiceIndex = 0;

    const int32_t count = speech().rh_getVoicesCount();
    s.baseStream = speech().rh_createSpeechStream(0);
    s.readingBaseStream = s.baseStream && speech().rh_shareSpeechStream
                              ? speech().rh_shareSpeechStream(s.baseStream)
                              : nullptr;
    if (!s.readingBaseStream)
        s.readingBaseStream = s.baseStream;
    if (count < 2) {
        if (!s.baseStream)
            return StreamStart::NoVoiceZeroStream;
        s.systemVoiceStream = s.readingVoiceStream = s.baseStream;
    } else {
        s.systemVoiceStream = speech().rh_createSpeechStream(1);
        s.readingVoiceStream = speech().rh_createSpeechStream(1);
    }
    if (!s.baseStream)
        s.firstVoiceIndex = 1;
    parameters.systemVoiceIndex =
        clampVoiceIndex(parameters.systemVoiceIndex, s.firstVoiceIndex, count);
    parameters.readingVoiceIndex =
        clampVoiceIndex(parameters.readingVoiceIndex, s.firstVoiceIndex, count);

    s.systemStream = pickStream(parameters.systemVoiceIndex, s.systemVoiceStream, s.baseStream);
    if (!s.systemStream)
        return StreamStart::NoStream;
    s.readingStream =
        pickStream(parameters.readingVoiceIndex, s.readingVoiceStream, s.readingBaseStream);
    if (!s.readingStream)
        return StreamStart::NoStream;

    s.readingLanguageDescriptor = speech().rh_getLanguageDescriptor(s.readingStream);
    s.systemLanguageDescriptor = speech().rh_getLanguageDescriptor(s.systemStream);
    s.systemVoiceLanguage = speech().rh_getVoiceLanguage(parameters.systemVoiceIndex);
    return StreamStart::Started;
}

std::u16string systemMessageFile() {
    return languageFolderOf(shellState().speech.systemStream) + u"system_comments.vdl";
}

bool chooseSystemVoiceWithMessages() {
    ShellState& state = shellState();
    SpeechState& s = state.speech;
    int32_t& systemVoice = state.parameters.systemVoiceIndex;
    if (speaksMessages(s.systemStream))
        return true;
    const int32_t count = speech().rh_getVoicesCount();
    for (int32_t voice = s.firstVoiceIndex; voice < count; ++voice) {
        SpeechStreamInfo* stream = pickStream(voice, s.systemVoiceStream, s.baseStream);
        if (!stream || !speaksMessages(stream))
            continue;
        if (g_ulmet.ul_error_printf)
            g_ulmet.ul_error_printf("system voice %d has no messages: voice %d speaks them\n",
                                    static_cast<int>(systemVoice), static_cast<int>(voice));
        systemVoice = voice;
        s.systemStream = stream;
        s.systemLanguageDescriptor = speech().rh_getLanguageDescriptor(stream);
        s.systemVoiceLanguage = speech().rh_getVoiceLanguage(voice);
        return true;
    }
    s.systemStream = pickStream(systemVoice, s.systemVoiceStream, s.baseStream);
    return false;
}

void startSystemLanguage() {
    ShellState& state = shellState();
    state.speech.languageFolder = languageFolderOf(state.speech.systemStream);
    KeyboardTable& keyboard = state.boundFunctions.keyboard;
    keyboard.Open_GPIO();
    keyboard.Init_klaw(state.speech.languageFolder.c_str());
    loadKeyMap(state.speech.languageFolder);
}

void startReadingLanguage() {
    SpeechState& s = shellState().speech;
    s.readingLanguageFolder = languageFolderOf(s.readingStream);
    for (int i = 0; i < kBrailleTableCount; ++i)
        s.brailleTables[i] =
            loadTextResource(kBrailleTableFiles[i], s.readingLanguageFolder.c_str());
}

void detectAccessory() {
    ShellState& state = shellState();
    auto detect = state.boundFunctions.keyboard.TOLU_PLUS_DET;
    state.speech.accessoryDetected = detect ? detect() : 0;
}

int setSpeechParameter(SpeechStreamInfo* stream, int id, const void* value) {
    return speech().rh_setParameter(stream, id, value);
}

void pushVoiceSettings() {
    applyReadingVoiceSettings();
    applySystemVoiceSettings();
}

void applyReadingVoiceSettings() {
    ShellState& state = shellState();
    const Parameters& p = state.parameters;
    SpeechStreamInfo* reading = state.speech.readingStream;
    setSpeechParameter(reading, kSpeechVolume, &p.readingVoiceVolume);
    setSpeechParameter(reading, kSpeechSpeed, &p.readingVoiceSpeed);
    setSpeechParameter(reading, kSpeechPitch, &p.readingVoicePitch);
}

void applySystemVoiceSettings() {
    ShellState& state = shellState();
    const Parameters& p = state.parameters;
    SpeechStreamInfo* system = state.speech.systemStream;
    setSpeechParameter(system, kSpeechVolume, &p.systemVoiceVolume);
    setSpeechParameter(system, kSpeechSpeed, &p.systemVoiceSpeed);
    setSpeechParameter(system, kSpeechPitch, &p.systemVoicePitch);
}

void releaseSpeechStreams() {
    SpeechState& s = shellState().speech;
    auto destroy = speech().rh_destroySpeechStream;
    // The share first: its stream goes with the base stream's own handle.
    SpeechStreamInfo* owned[] = {s.readingBaseStream, s.baseStream, s.systemVoiceStream,
                                 s.readingVoiceStream};
    for (int i = 0; i < 4; ++i) {
        bool seen = false;
        for (int j = 0; j < i; ++j)
            seen = seen || owned[j] == owned[i];
        if (owned[i] && !seen && destroy)
            destroy(owned[i]);
    }
    s.baseStream = s.systemVoiceStream = s.readingVoiceStream = s.readingBaseStream = nullptr;
    s.systemStream = s.readingStream = nullptr;
    s.systemLanguageDescriptor = s.readingLanguageDescriptor = nullptr;
    for (MessageText& table : s.brailleTables)
        table.reset();
}

}  // namespace shell
