// Unit-level rules shared inside this library: blanks, surrogates and a bounded copy.
// Not exported; the public helpers are declared in include/VStrings.
#pragma once

#include <cstddef>

namespace vstrings {

constexpr char16_t kReplacementCharacter = 0xFFFD;

inline bool isBlank(char16_t c) {
    return c < 33;
}  // the space and every control character
inline bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A read-only view of a text less the blanks before and after it.
struct TrimmedSpan {
    const char16_t* begin;
    std::size_t length;  // 0 for an empty or all-blank text
};

inline TrimmedSpan trimmedSpan(const char16_t* text) {
    while (*text != 0 && isBlank(*text))
        ++text;
    std::size_t length = 0;
    for (std::size_t i = 0; text[i] != 0; ++i) {
        if (!isBlank(text[i]))
            length = i + 1;
    }
    return {text, length};
}

// Copies as much of length units of src as fits in capacity with a terminator, never half of a
// surrogate pair; returns the units copied. Needs capacity >= 1; src and dest may overlap.
std::size_t copyUnitsInto(char16_t* dest, std::size_t capacity, const char16_t* src,
                          std::size_t length);

}  // namespace vstrings
