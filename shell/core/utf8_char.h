// Application kit: the shell's applications may include this header.
// One UTF-8 sequence, packed into a word by a reader that meets it byte by byte, to its
// character. Whole texts are converted by VStrings; how a sign is spoken is the speech filter's.
#pragma once

#include <cstdint>

namespace shell {

// The bytes of one sequence with the lead highest: b2 b1 b0 in bits 16-23, 8-15 and 0-7 for
// three bytes, b1 b0 for two (bits 16-23 zero), b0 alone for one. Decoded as VStrings decodes
// UTF-8: the code point of a well-formed sequence, U+FFFD for anything else (a bad or
// incomplete sequence, overlong forms, surrogates, or bytes of more than one character).
char16_t decodeUtf8Char(uint32_t packed);

}  // namespace shell
