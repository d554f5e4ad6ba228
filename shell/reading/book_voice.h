// How bookmark and event speech reaches the user from either thread that speaks for a book:
// the main thread through the prompt calls (a key cuts them short and stays pending), the
// player's thread without ever reading a key (the main thread's getKey stops that speech).
// What is said is the callers'.
#pragma once

#include "shell/core/speech_buffer.h"

namespace shell {

// The longest a callback waits for the system stream to fall silent after a stop (device ms).
constexpr int kCallbackStopWaitMs = 300;

class BookVoice {
public:
    enum class Thread { Main, Player };

    explicit BookVoice(Thread thread) : m_thread(thread) {}

    bool readsKeys() const { return m_thread == Thread::Main; }
    // Main: a key cut the speech short and waits to be read. Player: never.
    bool keyPending() const;
    // Stops the system stream and waits until it is silent (main: stopSpeechAndWait).
    void stopAndWait() const;
    // Says the text on the system stream once what it says now has ended (main: speakNow,
    // silent while a key cut the prompts short).
    void say(const char16_t* text) const;
    void say(const SpeechBuffer& buffer) const { say(buffer.text.data()); }
    void sayMessage(int message) const;
    // Waits until the system stream is silent (main: waitSpeechOrKey, a key ends it).
    void waitSpeech() const;

private:
    Thread m_thread;
};

}  // namespace shell
