// Wide text to numbers: strict (the whole text is one number, blanks around) or lenient (what a
// C library's atoi/atof would read). The text goes through the device's 8-bit code page first,
// as on the device; nothing here depends on the host locale.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <VStrings>

#include "Ulmet.h"

namespace {

constexpr std::size_t kIntegerBuffer = 50;  // terminator included
constexpr std::size_t kDoubleBuffer = 100;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The strict checks' blank: any byte below '!' except the terminator.
bool isBlank(char c) {
    return c != '\0' && static_cast<unsigned char>(c) < '!';
}

// What the C library skips before a number (C locale isspace).
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text as 8-bit bytes in `buffer`; false when they do not fit (terminator included). A
// surrogate pair is one character and so one byte.
template <std::size_t N>
bool toBytes(const char16_t* text, char (&buffer)[N]) {
    const std::size_t length = lengthTcs(text);
    if (length + 1 > 2 * N)
        return false;  // far too long whatever it holds
    const std::string bytes = utf16ToCp1250(std::u16string(text, length));
    if (bytes.size() + 1 > N)
        return false;
    std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
    return true;
}

char* skipBlanks(char* text) {
    while (isBlank(*text))
        ++text;
    return text;
}

char* skipSign(char* text) {
    return *text == '+' || *text == '-' ? text + 1 : text;
}

// Only blanks may follow the number; the text is cut right after it.
bool cutAfterNumber(char* end) {
    if (*skipBlanks(end) != '\0')
        return false;
    *end = '\0';
    return true;
}

// Strict integer: blanks, sign, digits, blanks. Cuts the text after the digits and returns the
// first non-blank byte, or null when the syntax is wrong.
char* checkStrictInteger(char* text) {
    char* start = skipBlanks(text);
    text = skipSign(start);
    if (!isDigit(*text))
        return nullptr;
    while (isDigit(*text))
        ++text;
    return cutAfterNumber(text) ? start : nullptr;
}

// Reads sign and digits as the C library does; `exact` is false when the value left int32 (it is
// then saturated).
int32_t readInteger(const char* text, bool& exact) {
    while (isSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                   : int64_t{std::numeric_limits<int32_t>::max()};
    int64_t value = 0;
    exact = true;
    for (; isDigit(*text); ++text) {
        value = value * 10 + (*text - '0');
        if (value > limit) {
            value = limit;
            exact = false;
            while (isDigit(text[1]))
                ++text;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int convertInteger(const char16_t* text, int32_t* out, int strict) {
    if (!text || !out)
        return 0;
    char buffer[kIntegerBuffer];
    if (!toBytes(text, buffer))
        return 0;
    const char* start = buffer;
    if (strict) {
        start = checkStrictInteger(buffer);
        if (!start)
            return 0;
    }
    bool exact = true;
    const int32_t value = readInteger(start, exact);
    if (strict && !exact)
        return 0;  // "2147483648" is not a number the device can hold
    *out = value;
    return 1;
}

// Strict double: blanks, sign, digits with an optional point or a point alone, fraction digits
// with an optional exponent (only behind a fraction digit), blanks. Cuts the text after the
// number, turns a 'd'/'D' exponent into 'e' and returns the first non-blank byte, or null.
char* checkStrictDouble(char* text) {
    char* start = skipBlanks(text);
    text = skipSign(start);
    bool pointFirst = false;
    if (isDigit(*text)) {
        while (isDigit(*text))
            ++text;
        if (*text == '.')
            ++text;
    } else if (*text == '.') {
        pointFirst = true;
        ++text;
    } else {
        return nullptr;
    }
    if (isDigit(*text)) {
        while (isDigit(*text))
            ++text;
        if (*text == 'd' || *text == 'D' || *text == 'e' || *text == 'E') {
            *text++ = 'e';
            text = skipSign(text);
            if (!isDigit(*text))
                return nullptr;
            while (isDigit(*text))
                ++text;
        }
    } else if (pointFirst) {
        return nullptr;
    }
    return cutAfterNumber(text) ? start : nullptr;
}

// The longest decimal number at the start of the text, as atof reads it; 0 when there is none.
double readDouble(const char* text) {
    while (isSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    if (*text == '-')
        return 0;  // from_chars would take a second sign
    double value = 0;
    const char* end = text + std::strlen(text);
    const std::from_chars_result read =
        std::from_chars(text, end, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond a double: what the C library gives, infinity or 0 for a large negative exponent.
        const char* exponent =
            std::find_if(text, read.ptr, [](char c) { return c == 'e' || c == 'E'; });
        value = exponent != read.ptr && exponent[1] == '-' ? 0.0 : HUGE_VAL;
    } else if (read.ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

}  // namespace

extern "C" {

ULMET_API int ul_convertTcsToInt(const char16_t* text, int32_t* out, int strict) {
    return convertInteger(text, out, strict);
}

ULMET_API int ul_convertTcsToLong(const char16_t* text, int32_t* out, int strict) {
    return convertInteger(text, out, strict);
}

ULMET_API int ul_convertTcsToDouble(const char16_t* text, double* out, int strict) {
    if (!text || !out)
        return 0;
    char buffer[kDoubleBuffer];
    if (!toBytes(text, buffer))
        return 0;
    for (char* c = buffer; *c; ++c) {
        if (*c == ',')
            *c = '.';  // a decimal comma is accepted everywhere
    }
    const char* start = buffer;
    if (strict) {
        start = checkStrictDouble(buffer);
        if (!start)
            return 0;
    }
    *out = readDouble(start);
    return 1;
}

}  // extern "C"
