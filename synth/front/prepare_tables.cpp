// Builds the front end's tables ahead of their first use, through the calls that use them.
// Why a caller wants them early (their order at exit) is the caller's.
#include <cstddef>

#include "synth/front/front_end.h"

namespace nvl {

void prepareFrontEnd() {
    char text[kTokenBuffer];
    spellLetters(text, kTokenBuffer, "a", 1);  // the letter names
    numberToWords(text, "1");                  // the number words
    std::size_t place = 0;
    longestRulePrefix(polishRules(), "a", &place);  // the built-in rule table's index
}

}  // namespace nvl
