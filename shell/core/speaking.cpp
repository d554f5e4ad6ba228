// The speaking calls: codec volume, then the speech manager's export, with the prompt flags that
// let a key cut a chain of prompts short. Composing texts and taking message lines are elsewhere.

#include "shell/core/speaking.h"

#include <cstring>
#include <iterator>

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"
#include "shell/core/audio_codec.h"
#include "shell/core/char_names.h"
#include "shell/core/message_lines.h"
#include "shell/core/speech_start.h"

namespace shell {

namespace {

constexpr uint32_t kKeyStepMs = 10;
constexpr uint32_t kSilencePollMs = 100;

SpeechTable& speech() {
    return shellState().boundFunctions.speech;
}

SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

void writeVolume() {
    writeCodecVolume(shellState().parameters.masterVolume);
}

void writeVolumeBeforeUtterance() {
    writeCodecVolumeBeforeSpeech(shellState().parameters.masterVolume);
}

// The speakers the games name by number; names are compared on their first 10 characters.
constexpr const char* kGameSpeakers[] = {"NVL", "Ania", "Will"};
constexpr std::size_t kSpeakerNameLength = 10;

bool isSpeaker(int index, const char* speaker) {
    const auto name = speech().rh_getVoiceSpeakerName;
    const char* found = name ? name(index) : nullptr;
    return found != nullptr && std::strncmp(found, speaker, kSpeakerNameLength) == 0;
}

// The reading voice index for a games voice number: kept when it already has that speaker,
// else the first voice that has, else the system voice.
int32_t readingVoiceFor(int voice, int32_t current, int32_t systemIndex) {
    if (voice < 0 || voice >= static_cast<int>(std::size(kGameSpeakers)))
        return systemIndex;
    const char* speaker = kGameSpeakers[voice];
    if (isSpeaker(current, speaker))
        return current;
    const int count = speech().rh_getVoicesCount ? speech().rh_getVoicesCount() : 0;
    for (int index = 0; index < count; ++index)
        if (isSpeaker(index, speaker))
            return index;
    return systemIndex;
}

// Main thread only, as its callers; the buffer outlives the speech call (the manager copies).
CharNameBuffer& charNameBuffer() {
    static CharNameBuffer buffer{};
    return buffer;
}

}  // namespace

void speakMessage(SpeechStreamInfo* stream, const char16_t* text, int message) {
    writeVolumeBeforeUtterance();
    if (!speech().przeczytaj_komentarz || message < 0 || message > 0xFFFF)
        return;
    if (speech().przeczytaj_komentarz(stream, text, static_cast<unsigned short>(message)) == 0) {
        reportMissingLine(text, message);
        stopAndSpeak(stream, missingLineWords(message).c_str());
    }
}

void speakMessageAndWait(SpeechStreamInfo* stream, const char16_t* text, int message) {
    speakMessage(stream, text, message);
    waitForSystemSilence();
}

void waitForSystemSilence() {
    platform::sleep(kSilencePollMs);
    while (isSystemSpeaking())
        platform::sleep(kSilencePollMs);
}

void speakText(SpeechStreamInfo* stream, const char16_t* text) {
    writeVolumeBeforeUtterance();
    stopAndSpeak(stream, text);
}

void speakNow(const char16_t* text) {
    PromptState& prompts = shellState().prompts;
    if (prompts.speechInterrupted)
        return;
    waitSpeechOrKey();
    if (prompts.speechInterrupted)
        return;
    writeVolume();
    stopAndSpeak(systemStream(), text);
}

void speakCachedMessage(int message) {
    if (const char16_t* text = cachedMessageText(message))
        speakNow(text);
    else
        speakNow(missingLineWords(message).c_str());
}

void speakSpeechBuffer() {
    speakNow(shellState().spokenTexts.speechBuffer.text.data());
}

void speakSpeechBufferOn(SpeechStreamInfo* stream) {
    writeVolume();
    if (speech().rh_speak)
        speech().rh_speak(stream, shellState().spokenTexts.speechBuffer.text.data());
}

void speakTextWithCharNames(const char16_t* text) {
    CharNameBuffer& buffer = charNameBuffer();
    composeTextWithCharNames(text, buffer);
    stopSpeaking(systemStream());
    speakText(systemStream(), buffer.data());
}

void speakTextInVoice(const char16_t* text, int voice) {
    ShellState& state = shellState();
    SpeechState& streams = state.speech;
    stopSpeaking(streams.readingStream);
    stopSpeaking(systemStream());
    Parameters& p = state.parameters;
    p.readingVoiceIndex = readingVoiceFor(voice, p.readingVoiceIndex, p.systemVoiceIndex);
    // Voice 0 has no stream of its own when the built-in voice is missing: start-up's rule.
    if (p.readingVoiceIndex < streams.firstVoiceIndex)
        p.readingVoiceIndex = streams.firstVoiceIndex;
    if (p.readingVoiceIndex != 0) {
        streams.readingStream = streams.readingVoiceStream;
        if (speech().rh_setVoice)
            speech().rh_setVoice(streams.readingStream, p.readingVoiceIndex);
    } else {
        streams.readingStream = voiceZeroReadingStream(streams);
    }
    applyReadingVoiceSettings();
    stopAndSpeak(streams.readingStream, text);
}

void stopSpeaking(SpeechStreamInfo* stream) {
    if (speech().rh_stop)
        speech().rh_stop(stream);
}

void stopAndSpeak(SpeechStreamInfo* stream, const char16_t* text) {
    if (speech().rh_stopAndSpeak)
        speech().rh_stopAndSpeak(stream, text);
}

int isSystemSpeaking() {
    return speech().rh_isSpeaking && speech().rh_isSpeaking(systemStream()) != 0 ? 1 : 0;
}

void waitSpeechOrKey() {
    ShellState& state = shellState();
    PromptState& prompts = state.prompts;
    const auto readKey = state.boundFunctions.keyboard.getc_klaw;
    platform::sleep(kKeyStepMs);
    bool keyArrived = false;
    while (isSystemSpeaking() && prompts.pendingKey == 0 && !prompts.speechInterrupted) {
        if (readKey == nullptr) {
            // No keyboard: nothing can cut the speech short, so only wait it out.
            platform::sleep(kKeyStepMs);
            continue;
        }
        prompts.pendingKey = static_cast<uint16_t>(
            readKey(static_cast<int>(kKeyStepMs), state.parameters.keyboardMode));
        keyArrived = prompts.pendingKey != 0;
    }
    if (keyArrived)
        stopSpeaking(systemStream());
    if (prompts.pendingKey != 0)
        prompts.speechInterrupted = 1;
}

void pauseBookForSpeech() {
    ShellState& state = shellState();
    const BookPlayerTable& book = state.boundFunctions.bookPlayer;
    state.prompts.bookWasPlaying = book.fv_isProgressing ? book.fv_isProgressing() : 0;
    if (state.prompts.bookWasPlaying && book.fv_pause)
        book.fv_pause();
}

void resumeBookAfterSpeech() {
    ShellState& state = shellState();
    waitSpeechOrKey();
    const BookPlayerTable& book = state.boundFunctions.bookPlayer;
    if (state.prompts.bookWasPlaying && book.fv_resume)
        book.fv_resume();
}

}  // namespace shell
