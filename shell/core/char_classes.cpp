// Character classes through the bound speech manager's exports and ShellState's descriptor and
// punctuation levels. What a class holds is the language folder's, read by the speech manager.

#include "shell/core/char_classes.h"

#include <array>
#include <cstddef>

#include "VStrings"
#include "shell/core/shell_state.h"
#include "shell/core/text_lines.h"

namespace shell {

namespace {

// A bound test, or no member when the export is missing.
int classTest(CharClassTest test, void* descriptor, char16_t c) {
    return test != nullptr && test(descriptor, c) != 0 ? 1 : 0;
}

}  // namespace

int isAcceptedChar(int mask, char16_t c) {
    const ShellState& state = shellState();
    const SpeechTable& speech = state.boundFunctions.speech;
    void* descriptor = state.speech.systemLanguageDescriptor;
    const std::array<std::pair<int, CharClassTest>, 8> classes = {{
        {kAcceptDigits, speech.rh_isDigit},
        {kAcceptLetters, speech.rh_isLetter},
        {kAcceptLowercase, speech.rh_isLowercase},
        {kAcceptUppercase, speech.rh_isUppercase},
        {kAcceptIntonationPunctuation, speech.rh_belongToIntonationPunctuation},
        {kAcceptMostPunctuation, speech.rh_belongToMostPunctuation},
        {kAcceptSomePunctuation, speech.rh_belongToSomePunctuation},
        {kAcceptAllPunctuation, speech.rh_belongToAllPunctuation},
    }};
    if ((mask & kAcceptDigits) != 0 && c == u'+')
        return 1;
    for (const auto& [bit, test] : classes) {
        if ((mask & bit) != 0 && classTest(test, descriptor, c))
            return 1;
    }
    return 0;
}

int isPunctuationForLevel(char16_t* output, char16_t c, void* descriptor) {
    const ShellState& state = shellState();
    const SpeechTable& speech = state.boundFunctions.speech;
    const int level = state.spokenTexts.readingMode != 0 ? state.parameters.readingPunctuationLevel
                                                         : state.parameters.systemPunctuationLevel;
    CharClassTest inLevel = nullptr;
    switch (level) {
        case 1:
            inLevel = speech.rh_belongToSomePunctuation;
            break;
        case 2:
            inLevel = speech.rh_belongToMostPunctuation;
            break;
        case 3:
            inLevel = speech.rh_belongToAllPunctuation;
            break;
        default:
            return 0;
    }
    if (output == nullptr || c == 0 || !classTest(inLevel, descriptor, c) ||
        speech.rh_getCharDescription == nullptr)
        return 0;
    const char16_t* name = speech.rh_getCharDescription(descriptor, c);
    const std::size_t used = lengthTcs(output);
    const std::size_t nameLength = lengthTcs(name);
    if (nameLength == 0 || used >= kCharNameUnits - 1 || nameLength >= kCharNameUnits - 1 - used)
        return 0;
    copyTcsInto(output + used, kCharNameUnits - used, name);
    return 1;
}

}  // namespace shell
