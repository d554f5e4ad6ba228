// Application kit: the shell's applications may include this header.
// SpeechBuffer: one utterance composed from texts, message lines and numbers before it is
// spoken at once. Speaking it, and taking message lines, are left to the prompt calls.
#pragma once

#include <array>
#include <cstdint>

namespace shell {

struct SpeechBuffer {
    static constexpr int kUnits = 512;
    static constexpr int kMaxLength = kUnits - 1;  // the terminator always fits

    std::array<char16_t, kUnits> text{};  // terminated at `length`
    int32_t length = 0;
};

// Empties the buffer.
void clearSpeechBuffer(SpeechBuffer& buffer);
// Appends count units of text (0: the whole text; never past its terminator), after one blank
// when the buffer ends in a character above 32. The blank counts: the buffer never holds more
// than 511 characters, and what does not fit is cut. A null text or a negative count appends
// nothing.
void appendToSpeechBuffer(SpeechBuffer& buffer, const char16_t* text, int count = 0);
// Appends the decimal text of a signed number, as a text.
void appendNumber(SpeechBuffer& buffer, int32_t number);

// The same on ShellState's buffer.
void clearSpeechBuffer();
void appendToSpeechBuffer(const char16_t* text, int count = 0);
void appendNumber(int32_t number);
// Appends system message N (as getMessageText gives it); a missing message appends nothing.
void appendMessage(int message);

}  // namespace shell
