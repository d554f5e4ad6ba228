// Application kit: the shell's applications may include this header.
// The spoken one-line entry field every short typed text goes through (names, numbers, search
// texts), and the character speaker it echoes with. Reading keys and speaking are others'.
#pragma once

#include <cstdint>

#include "Rhodal.h"

namespace shell {

constexpr int kEntryUnits = 260;  // an entry buffer: 259 characters and the end
constexpr int kEntryMaxLength = kEntryUnits - 1;

// Edits the terminated text in buffer (kEntryUnits units; a longer text is cut to 259) with the
// user's keys: initialKey (0: none) first, then getKey(1000). Characters pass isAcceptedChar(mask)
// (mask 0: every key); typing into a full text is refused with the parameter-max cue. Ends with
// the finish or confirm key (stored in KeyState::lastEntryKey) or a sleep request, returning the
// length; an emptied text gets its initial text back. The back key returns -1, as does a null
// buffer.
int editTextLine(char16_t* buffer, int mask, int initialKey);

// Says c on the stream, a capital announced when announceCapitals is set: 1, or 0 (silent)
// when c is 0.
int speakCharOnStream(SpeechStreamInfo* stream, char16_t c);
// A number prompt's echo: says the key on the stream only when it types a digit, so a chord of
// a navigation key is never said as the character of its code ("znak o kodzie 158"); the
// prompt refuses the others its own way. True for a digit.
bool echoDigitKey(SpeechStreamInfo* stream, int key);

// A digits-only entry read as a number: escape or an empty entry give 0.
int32_t readNumber();

}  // namespace shell
