// Application kit: the shell's applications may include this header.
// The shell's character-class questions, answered by the speech manager's class exports with
// the system language descriptor: the entry field's accepted classes and punctuation naming.
#pragma once

#include <cstdint>

namespace shell {

// Bits of isAcceptedChar's mask.
enum AcceptedClass : uint8_t {
    kAcceptDigits = 1,  // digits and '+'
    kAcceptLetters = 2,
    kAcceptLowercase = 4,
    kAcceptUppercase = 8,
    kAcceptIntonationPunctuation = 16,
    kAcceptMostPunctuation = 32,
    kAcceptSomePunctuation = 64,
    kAcceptAllPunctuation = 128,
};

// Nonzero when c belongs to a class of the mask (tests of unbound exports find nothing; '+'
// needs no export). A mask of 0 accepts nothing here: the entry field treats it as "any".
int isAcceptedChar(int mask, char16_t c);

constexpr int kCharNameUnits = 513;  // 512 characters and the terminator

// When c is nonzero and belongs to the punctuation set of the active level (readingMode:
// readingPunctuationLevel, else systemPunctuationLevel; 1 some, 2 most, 3 all, 0 none), appends
// c's description (rh_getCharDescription with descriptor) to output, a terminated text of
// kCharNameUnits units, when it fits below 512 characters. 1 when appended.
int isPunctuationForLevel(char16_t* output, char16_t c, void* descriptor);

}  // namespace shell
