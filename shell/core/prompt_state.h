// The prompt flags of ShellState: the key that cut a prompt short, that it did, and whether a
// book was paused for an announcement. Setting and clearing them is the prompt and key calls'.
#pragma once

#include <cstdint>

namespace shell {

// Main thread only: prompts and key reads run on it, so these are plain stores.
struct PromptState {
    // A key read while a prompt was being spoken; the next key read returns it. 0: none.
    uint16_t pendingKey = 0;
    // Set when a key cut speech short; while set, speakNow and what is built on it stay silent.
    // Cleared only by the key read that returns the key.
    int32_t speechInterrupted = 0;
    // pauseBookForSpeech paused a playing book; resumeBookAfterSpeech resumes it.
    int32_t bookWasPlaying = 0;
};

}  // namespace shell
