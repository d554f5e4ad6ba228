// Whole numbers to decimal char16_t text and back, and hexadecimal digits' values, without the
// locale or the C library's lenient parsing (which would accept "12abc" or wrap on overflow).

#include <limits>

#include "VStrings"
#include "common/vstrings/text_units.h"

std::u16string numberToTcs(long long value) {
    // Digits are taken from the magnitude as unsigned, which also holds the lowest value.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits.insert(digits.begin(), u'-');
    return digits;
}

bool tcsToNumber(const char16_t* text, long long* value) {
    if (!text || !value)
        return false;
    const vstrings::TrimmedSpan span = vstrings::trimmedSpan(text);
    const char16_t* c = span.begin;
    const char16_t* end = span.begin + span.length;
    const bool negative = c != end && *c == u'-';
    if (c != end && (*c == u'-' || *c == u'+'))
        ++c;
    if (c == end)
        return false;

    const unsigned long long limit =
        negative ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
                 : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    unsigned long long magnitude = 0;
    for (; c != end; ++c) {
        if (*c < u'0' || *c > u'9')
            return false;
        const unsigned digit = *c - u'0';
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // The lowest value has no positive counterpart, so negatives are built from magnitude - 1.
    *value = negative && magnitude > 0 ? -static_cast<long long>(magnitude - 1) - 1
                                       : static_cast<long long>(magnitude);
    return true;
}

int hexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
