// Reads a number typed by the user or written in the operations file. Both decimal separators
// are accepted, 'd' reads as the exponent letter 'e', and the host locale never matters.
#pragma once

#include <string_view>

namespace zeffan {

enum class NumberRule {
    Loose,   // the longest number at the start; no number at all is 0
    Strict,  // blanks, sign, digits with '.' (or '.' and digits), an exponent only after
             // fraction digits, then a blank or the end; blank text is 0
};

// The value is 0 unless the text reads; longer than 100 characters never reads.
// The text is only read: separators are turned into '.' on a copy.
bool readNumber(std::u16string_view text, double& value, NumberRule rule);

// Converts an ASCII number of the form [-]digits[.digits][e[+-]digits] (some parts optional).
double convertAsciiNumber(const char* begin, const char* end);

}  // namespace zeffan
