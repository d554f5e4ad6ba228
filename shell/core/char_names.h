// The text that speakTextWithCharNames speaks: punctuation set apart by blanks and named at the
// active level, ended by a full stop. Stopping the stream and speaking it are the prompt calls'.
#pragma once

#include <array>

#include "shell/core/char_classes.h"

namespace shell {

using CharNameBuffer = std::array<char16_t, kCharNameUnits>;

// Copies text into output (at most 512 characters, terminated). A character of the "all"
// punctuation set (rh_belongToAllPunctuation with the system descriptor) becomes a blank, its
// name when the active level holds it (isPunctuationForLevel; a blank gets none) and another
// blank; a full stop ends the copy while there is room. Returns the length. A null text gives
// ".".
int composeTextWithCharNames(const char16_t* text, CharNameBuffer& output);

}  // namespace shell
