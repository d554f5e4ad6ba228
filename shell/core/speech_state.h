// The speech side of ShellState that start-up fills: the streams, the voice choice, the language
// folders and descriptors, and the Braille tables. Filling it is speech_start.h; speaking is not.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Rhodal.h"
#include "shell/core/message_text.h"

namespace shell {

// The Braille tables of the reading voice's language folder, in loading order.
constexpr int kBrailleTableCount = 5;
extern const char16_t* const kBrailleTableFiles[kBrailleTableCount];

// Written by the main thread at start-up and at power-off; read by every thread in between. The
// voice indexes themselves are parameters (Parameters::systemVoiceIndex, readingVoiceIndex).
struct SpeechState {
    SpeechStreamInfo* baseStream = nullptr;          // voice 0
    SpeechStreamInfo* systemVoiceStream = nullptr;   // voice 1's own, or baseStream with one voice
    SpeechStreamInfo* readingVoiceStream = nullptr;  // the same for reading
    // Voice 0's handle for reading: a share of baseStream, so a book read on the voice the
    // prompts use never holds them up nor drops them (baseStream itself without shares).
    SpeechStreamInfo* readingBaseStream = nullptr;
    SpeechStreamInfo* systemStream = nullptr;   // every prompt: one of the three above
    SpeechStreamInfo* readingStream = nullptr;  // every book text: readingBaseStream or a
                                                // voice stream above
    int32_t firstVoiceIndex = 0;                // 1 when voice 0 has no stream
    std::u16string languageFolder;              // of systemStream, with a trailing "\"
    std::u16string readingLanguageFolder;       // of readingStream, with a trailing "\"
    void* systemLanguageDescriptor = nullptr;
    void* readingLanguageDescriptor = nullptr;
    int32_t systemVoiceLanguage = 0;  // Windows language id of the system voice (1045 Polish)
    std::array<MessageText, kBrailleTableCount> brailleTables;  // a missing one stays null
    int32_t accessoryDetected = 0;                              // TOLU_PLUS_DET, 0 without it
};

// The handle reading uses for voice 0: the share, or baseStream where there is none.
inline SpeechStreamInfo* voiceZeroReadingStream(const SpeechState& s) {
    return s.readingBaseStream ? s.readingBaseStream : s.baseStream;
}

}  // namespace shell
