// The shell's spoken-text buffers (the line last copied, the utterance being composed) and the
// reading-mode flag. Filling them is text_lines and speech_buffer; speaking, others. The system
// language descriptor the text tests read is start-up's (speech_state.h).
#pragma once

#include <array>
#include <cstdint>

#include "shell/core/speech_buffer.h"

namespace shell {

constexpr int kMessageLineUnits = 261;  // 260 characters and the terminator
using MessageLineBuffer = std::array<char16_t, kMessageLineUnits>;

// Written and read by the main thread (and by the games library through its callbacks, on it).
struct SpokenTexts {
    // The line last taken by copyTextLine; its address is handed to the book and games
    // libraries, so it never moves.
    MessageLineBuffer messageLineBuffer{};
    SpeechBuffer speechBuffer;
    // While set, punctuation is named at the reading level (readingPunctuationLevel).
    uint8_t readingMode = 0;
};

}  // namespace shell
