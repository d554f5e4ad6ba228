// BookVoice over the core's prompt calls (main thread) or the bare speech exports (player's
// thread): the latter polls the system stream in 10 ms steps and never touches the pending key.

#include "shell/reading/book_voice.h"

#include "platform/base/clock.h"
#include "shell/core/audio_codec.h"
#include "shell/core/key_reading.h"
#include "shell/core/message_lines.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/reading/book_speech.h"

namespace shell {

namespace {

constexpr uint32_t kPollMs = 10;

SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

// Waits while the system stream speaks; a bound of 0 waits as long as it speaks (a key on the
// main thread stops it through getKey).
void waitSilent(int boundMs) {
    int waited = 0;
    while (isSystemSpeaking() && (boundMs == 0 || waited < boundMs)) {
        platform::sleep(kPollMs);
        waited += static_cast<int>(kPollMs);
    }
}

}  // namespace

bool BookVoice::keyPending() const {
    return m_thread == Thread::Main && hasPendingKey() != 0;
}

void BookVoice::stopAndWait() const {
    if (m_thread == Thread::Main) {
        stopSpeechAndWait();
        return;
    }
    stopSpeaking(systemStream());
    waitSilent(kCallbackStopWaitMs);
}

void BookVoice::say(const char16_t* text) const {
    if (m_thread == Thread::Main) {
        speakNow(text);
        return;
    }
    waitSilent(0);
    writeCodecVolume(sharedMasterVolume());
    stopAndSpeak(systemStream(), text);
}

void BookVoice::sayMessage(int message) const {
    if (m_thread == Thread::Main) {
        speakCachedMessage(message);
        return;
    }
    const std::u16string text = bookMessage(message);
    say(text.empty() ? missingLineWords(message).c_str() : text.c_str());
}

void BookVoice::waitSpeech() const {
    if (m_thread == Thread::Main) {
        waitSpeechOrKey();
        return;
    }
    platform::sleep(kPollMs);  // the speech just queued counts as speaking from here on
    waitSilent(0);
}

}  // namespace shell
