// Taking one line out of a language text into a line buffer.
// Which text and which buffer are the callers'; the class test is the speech manager's.

#include "shell/core/text_lines.h"

#include "VStrings"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

constexpr int kCopiedUnits = kMessageLineUnits - 1;  // at most 260 characters are taken

bool isLineEnd(char16_t c) {
    return c == u'\n' || c == u'\r';
}

// Stands in for rh_isLetter until the speech manager is bound and start-up has taken the system
// language descriptor (rh_isLetter finds no letter without one): a letter is what has a case.
int isCasedLetter(void*, char16_t c) {
    return foldCase(c) != c || toUpperCase(c) != c ? 1 : 0;
}

}  // namespace

int copyTextLine(const char16_t* text, uint16_t lineNumber, MessageLineBuffer& line,
                 CharClassTest isLetter, void* descriptor) {
    line[0] = 0;
    if (text == nullptr || text[0] == 0 || text[1] == 0 || isLetter == nullptr)
        return 0;

    const char16_t* at = text;
    for (uint16_t passed = 0; passed < lineNumber; ++at) {
        if (*at == 0)
            return 0;  // the text has fewer lines
        if (*at == u'\n')
            ++passed;
    }
    // The line's first letter; its own LF (or the text's end) ends the search.
    while (*at != 0 && *at != u'\n' && !isLetter(descriptor, *at))
        ++at;
    if (*at == 0 || *at == u'\n')
        return 0;

    int copied = 0;
    while (copied < kCopiedUnits && at[copied] != 0) {
        line[static_cast<std::size_t>(copied)] = at[copied];
        if (isLineEnd(at[copied++]))
            break;
    }
    // Only a line end is dropped; a line that filled the buffer loses its 260th character.
    if (isLineEnd(line[static_cast<std::size_t>(copied - 1)]) || copied == kCopiedUnits)
        --copied;
    line[static_cast<std::size_t>(copied)] = 0;
    return 1;
}

int copyTextLine(const char16_t* text, uint16_t lineNumber, MessageLineBuffer& line) {
    ShellState& state = shellState();
    void* descriptor = state.speech.systemLanguageDescriptor;
    CharClassTest isLetter = state.boundFunctions.speech.rh_isLetter;
    if (isLetter == nullptr || descriptor == nullptr)
        isLetter = isCasedLetter;
    return copyTextLine(text, lineNumber, line, isLetter, descriptor);
}

int copyTextLine(const char16_t* text, uint16_t lineNumber) {
    return copyTextLine(text, lineNumber, shellState().spokenTexts.messageLineBuffer);
}

}  // namespace shell
