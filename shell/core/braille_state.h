// Application kit: the shell's applications may include this header.
// The state of Braille grade translation: what typing has pending between two calls. The
// translation itself is the editor's (shell/editor/braille_translation.h).
#pragma once

#include <string>

namespace shell {

struct BrailleTranslationState {
    char16_t lastChar = 0;    // the character before the next match (its context)
    std::u16string input;     // given back or queued characters, read before a new key
    std::u16string output;    // what the last call produced
    bool capital = false;     // the next produced character is upper-cased
    bool numberMode = false;  // 'a' to 'j' are read as digits
    bool literal = false;     // characters pass untranslated until a separator
};

}  // namespace shell
