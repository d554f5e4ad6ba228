// Taking line N out of a language text (lines counted by LF from 0, copied from their first
// letter). The system messages and their cache are message_lines; speaking a line is elsewhere.
#pragma once

#include <cstdint>

#include "shell/core/spoken_texts.h"

namespace shell {

// A character-class test as the speech manager exports it (rh_isLetter and its kin).
using CharClassTest = int (*)(void* descriptor, char16_t c);

// Copies line N of text into `line`, from the first letter of line N (`isLetter` with
// `descriptor`) up to its CR or LF, which is dropped. A last line without a line end is kept
// whole; a longer line is cut to 259 characters. 1 when copied; 0, with `line` emptied, for a
// null text, one under 2 characters, no line N, or no letter in line N.
int copyTextLine(const char16_t* text, uint16_t lineNumber, MessageLineBuffer& line,
                 CharClassTest isLetter, void* descriptor);

// The same into `line`, letters told by the bound rh_isLetter with the system language
// descriptor (until both are there: letters that have a case).
int copyTextLine(const char16_t* text, uint16_t lineNumber, MessageLineBuffer& line);
// The same into ShellState's MessageLineBuffer.
int copyTextLine(const char16_t* text, uint16_t lineNumber);

}  // namespace shell
