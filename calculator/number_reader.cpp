// The calculator's number reader: a small scanner in front of std::from_chars, so that ',' and
// 'd' exponents read as on the device and no locale can change a value.

#include "calculator/number_reader.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zeffan {

namespace {

constexpr std::size_t kMaxNumberText = 100;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Scans a number at text[pos]: sign, digits, '.', digits, exponent. Returns false when no digit
// was found. `exponentOnlyAfterFraction` is the strict rule ('15e3' stops before the 'e').
bool scanNumber(const std::string& text, std::size_t& pos, std::string& out,
                bool exponentOnlyAfterFraction) {
    std::size_t i = pos;
    out.clear();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            out += '-';
        ++i;
    }
    std::size_t digits = 0;
    std::size_t fractionDigits = 0;
    while (i < text.size() && isDigit(text[i]))
        out += text[i++], ++digits;
    if (i < text.size() && text[i] == '.') {
        if (digits == 0 && !(i + 1 < text.size() && isDigit(text[i + 1])))
            return false;
        out += text[i++];
        while (i < text.size() && isDigit(text[i]))
            out += text[i++], ++fractionDigits;
    }
    if (digits + fractionDigits == 0)
        return false;
    const bool exponentAllowed = !exponentOnlyAfterFraction || fractionDigits > 0;
    if (exponentAllowed && i < text.size() &&
        (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            exponent += text[j++];
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                exponent += text[j++];
            out += exponent;
            i = j;
        }
    }
    pos = i;
    return true;
}

}  // namespace

double convertAsciiNumber(const char* begin, const char* end) {
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; strtod would give infinity or zero.
        const bool negative = begin != end && *begin == '-';
        std::string text(begin, end);
        const auto e = text.find('e');
        const bool tiny = e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
        if (negative)
            value = -value;
    }
    return value;
}

bool readNumber(std::u16string_view text, double& value, NumberRule rule) {
    value = 0;
    if (text.size() > kMaxNumberText)
        return false;
    std::string ascii;
    ascii.reserve(text.size());
    for (char16_t c : text) {
        if (c == 0)
            break;
        ascii += c == u',' ? '.' : c < 0x80 ? static_cast<char>(c) : '#';
    }
    std::size_t pos = 0;
    while (pos < ascii.size() && isBlank(ascii[pos]))
        ++pos;
    std::string number;
    if (rule == NumberRule::Loose) {
        if (scanNumber(ascii, pos, number, false))
            value = convertAsciiNumber(number.data(), number.data() + number.size());
        return true;
    }
    if (pos == ascii.size())
        return true;
    if (!scanNumber(ascii, pos, number, true))
        return false;
    if (pos < ascii.size() && !isBlank(ascii[pos]))
        return false;
    value = convertAsciiNumber(number.data(), number.data() + number.size());
    return true;
}

}  // namespace zeffan
