// The readable form of a phrase and its phonemes, as nvl-g2p prints them.
#pragma once

#include <cstdint>
#include <string>

#include "synth/front/phrase_reader.h"

namespace nvl {

// Codes up to and including index last, separated by single spaces; marks as '+' and '*'.
std::string phonemeText(const std::uint8_t* phonemes, int last);
// "words TAB \"stop\" TAB phonemes" in UTF-8 ("fail" when last < 0), no line end.
std::string phraseLine(const Phrase& phrase, const std::uint8_t* phonemes, int last);
// Windows-1250 bytes as UTF-8.
std::string cp1250ToUtf8(const char* text, int length);

}  // namespace nvl
