// The speaking calls: codec volume, then the speech manager's export, with the prompt flags that
// let a key cut a chain of prompts short. Composing texts and taking message lines are elsewhere.

#include "shell/core/speaking.h"

#include "platform/base/clock.h"
#include "shell/core/ShellState.h"
#include "shell/core/audio_codec.h"
#include "shell/core/char_names.h"
#include "shell/core/message_lines.h"

namespace shell {

namespace {

constexpr uint32_t kVolumeSettleMs = 10;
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

// The codec may have been set to another level by a player; twice, as one write right after
// such a change can be lost.
void writeVolumeTwice() {
    for (int i = 0; i < 2; ++i) {
        writeVolume();
        platform::sleep(kVolumeSettleMs);
    }
}

// Main thread only, as its callers; the buffer outlives the speech call (the manager copies).
CharNameBuffer& charNameBuffer() {
    static CharNameBuffer buffer{};
    return buffer;
}

}  // namespace

void speakMessage(SpeechStreamInfo* stream, const char16_t* text, int message) {
    writeVolumeTwice();
    if (speech().przeczytaj_komentarz && message >= 0 && message <= 0xFFFF)
        speech().przeczytaj_komentarz(stream, text, static_cast<unsigned short>(message));
}

void speakMessageAndWait(SpeechStreamInfo* stream, const char16_t* text, int message) {
    speakMessage(stream, text, message);
    platform::sleep(kSilencePollMs);
    while (isSystemSpeaking())
        platform::sleep(kSilencePollMs);
}

void speakText(SpeechStreamInfo* stream, const char16_t* text) {
    writeVolumeTwice();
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
