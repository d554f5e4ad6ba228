// Composing a text with its punctuation named, for spelling out what a line holds.
// Which characters are punctuation and how they are named is the speech manager's.

#include "shell/core/char_names.h"

#include <cstddef>

#include "VStrings"
#include "shell/core/shell_state.h"
#include "shell/core/text_lines.h"

namespace shell {

namespace {

constexpr std::size_t kMaxCharacters = kCharNameUnits - 1;  // 512

// Appends one character, terminated, while it leaves room for the last one (kMaxCharacters - 1
// for blanks, as the name's own room is counted from them).
void appendUnit(CharNameBuffer& output, std::size_t& count, char16_t c, std::size_t limit) {
    if (count >= limit)
        return;
    output[count++] = c;
    output[count] = 0;
}

}  // namespace

int composeTextWithCharNames(const char16_t* text, CharNameBuffer& output) {
    const ShellState& state = shellState();
    const CharClassTest isPunctuation = state.boundFunctions.speech.rh_belongToAllPunctuation;
    void* descriptor = state.speech.systemLanguageDescriptor;
    output[0] = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; text != nullptr && text[i] != 0 && count < kMaxCharacters; ++i) {
        const char16_t c = text[i];
        if (isPunctuation == nullptr || isPunctuation(descriptor, c) == 0) {
            appendUnit(output, count, c, kMaxCharacters);
            continue;
        }
        appendUnit(output, count, u' ', kMaxCharacters - 1);
        if (c != u' ')
            isPunctuationForLevel(output.data(), c, descriptor);
        count = lengthTcs(output.data());
        appendUnit(output, count, u' ', kMaxCharacters - 1);
    }
    appendUnit(output, count, u'.', kMaxCharacters);
    return static_cast<int>(count);
}

}  // namespace shell
