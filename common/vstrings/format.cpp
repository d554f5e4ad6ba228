// printf-style formatting into char16_t text. Text conversions are done here; each numeric
// conversion is handed alone to snprintf under the "C" locale, so a float always shows '.'.

#include <locale.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "VStrings"
#include "common/vstrings/text_units.h"

namespace {

// Two entry points, formatTcs into a caller's buffer and formatToU16 into a new string, share one
// loop that copies plain units and turns each '%' group into a ConversionSpec. Parsing and output
// draw from a single va_list passed by address, so a '*' width or precision is taken before the
// value it belongs to, and that order must hold. Text is cut and aligned here, while a number has
// its spec rebuilt as narrow text for snprintf. The first broken conversion ends the output, since
// the types of the arguments after it are no longer known.
constexpr int kMaxWidthOrPrecision = 65535;  // more is taken for a broken format
constexpr char16_t kNullText[] = u"(null)";

// Puts the calling thread in the "C" locale while a number is printed; the process locale and
// other threads are left alone.
class NumericCLocaleScope {
public:
    // uselocale returns the locale it replaces, and that is what gets kept. If newlocale failed,
    // cLocale() is 0, the thread's locale is not touched and the destructor has nothing to
    // restore.
    NumericCLocaleScope() : m_previous(cLocale() ? uselocale(cLocale()) : locale_t(0)) {}
    ~NumericCLocaleScope() {
        if (m_previous)
            uselocale(m_previous);
    }
    // A copy would restore the locale a second time, perhaps while another scope is still active.
    NumericCLocaleScope(const NumericCLocaleScope&) = delete;
    NumericCLocaleScope& operator=(const NumericCLocaleScope&) = delete;

private:
    static locale_t cLocale() {
        // Created on first use and then shared by all threads; it is not freed, as any thread may
        // have it installed at that moment.
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return locale;
    }

    locale_t m_previous;  // the thread's locale before, restored on leaving
};

// One conversion as written in the format, '*' already replaced by its argument.
struct ConversionSpec {
    std::string flags;    // of "-+ #0"
    int width = -1;       // -1: none
    int precision = -1;   // -1: none
    std::string length;   // "", "hh", "h", "l", "ll", "j", "z", "t" or "L"
    char conversion = 0;  // the letter, or '%'

    bool leftAligned() const { return flags.find('-') != std::string::npos; }

    // Writes '*' values as digits, so snprintf needs just the value: "%-*.3lf" with a width
    // argument of 8 becomes "%-8.3lf".
    std::string toPrintf() const {
        std::string text = "%" + flags;
        if (width >= 0)
            text += std::to_string(width);
        if (precision >= 0)
            text += "." + std::to_string(precision);
        return text + length + conversion;
    }
};

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isFlag(char16_t c) {
    return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0';
}

// Reads the digits of a width or precision. False for a number too large to be meant.
bool readDigits(const char16_t*& cursor, int* count) {
    int value = 0;
    // Testing after each digit keeps the int far from overflow: 65536 is refused at its last
    // digit. No digits at all gives 0, which is how "%.f" gets precision 0.
    for (; isAsciiDigit(*cursor); ++cursor) {
        value = value * 10 + (*cursor - u'0');
        if (value > kMaxWidthOrPrecision)
            return false;
    }
    *count = value;
    return true;
}

// The width and precision: digits or '*'. As in printf a negative '*' width means '-' and its
// size, and a negative '*' precision means none.
bool readWidthAndPrecision(const char16_t*& cursor, va_list* args, ConversionSpec* spec) {
    if (*cursor == u'*') {
        ++cursor;
        // Widened before the sign is turned, because the lowest int has no positive counterpart in
        // an int.
        const long long width = va_arg(*args, int);
        const long long size = width < 0 ? -width : width;
        if (size > kMaxWidthOrPrecision)
            return false;
        // An argument of -8 ends up as the flag '-' and width 8.
        if (width < 0)
            spec->flags += '-';
        spec->width = static_cast<int>(size);
    } else if (isAsciiDigit(*cursor) && !readDigits(cursor, &spec->width)) {
        return false;
    }
    if (*cursor != u'.')
        return true;
    ++cursor;
    spec->precision = 0;
    if (*cursor == u'*') {
        ++cursor;
        const int precision = va_arg(*args, int);
        spec->precision = precision < 0 ? -1 : precision;
        // A negative argument has already become -1 and passes; one above the limit breaks the
        // conversion.
        return precision <= kMaxWidthOrPrecision;
    }
    return readDigits(cursor, &spec->precision);
}

// Parses the conversion after a '%'; the cursor ends past it. False for a broken conversion.
bool parseConversion(const char16_t*& cursor, va_list* args, ConversionSpec* spec) {
    // A leading '0' is taken here as a flag, so "%08d" gives flags "0" and width 8.
    for (; isFlag(*cursor); ++cursor)
        spec->flags += static_cast<char>(*cursor);
    if (!readWidthAndPrecision(cursor, args, spec))
        return false;
    // The two-letter lengths must come first: otherwise "hh" would match as "h" and leave the
    // second 'h' to be read as the conversion letter. The second unit is looked at after the first
    // has matched, so the scan does not pass the terminator.
    for (const char* length : {"hh", "ll", "h", "l", "j", "z", "t", "L"}) {
        const std::size_t size = std::char_traits<char>::length(length);
        if (cursor[0] == char16_t(length[0]) && (size == 1 || cursor[1] == char16_t(length[1]))) {
            spec->length = length;
            cursor += size;
            break;
        }
    }
    // A format that ends inside a conversion stops here with the cursor still on the terminator.
    // Units from 0x80 up are refused before the cast to char could change them.
    if (*cursor == 0 || *cursor >= 0x80)
        return false;
    spec->conversion = static_cast<char>(*cursor++);
    return true;
}

void pad(std::u16string& out, int count) {
    if (count > 0)
        out.append(static_cast<std::size_t>(count), u' ');
}

void appendAligned(std::u16string& out, const ConversionSpec& spec, const char16_t* text,
                   std::size_t length) {
    // Without a width the -1 is never above the length, so nothing is padded; width 5 with 3 units
    // gives 2 spaces. The '0' flag has no effect here: text is padded with spaces.
    const int padding =
        spec.width > static_cast<int>(length) ? spec.width - static_cast<int>(length) : 0;
    if (!spec.leftAligned())
        pad(out, padding);
    out.append(text, length);
    if (spec.leftAligned())
        pad(out, padding);
}

void appendText(std::u16string& out, const ConversionSpec& spec, const char16_t* text) {
    if (!text)
        text = kNullText;
    std::size_t length = lengthTcs(text);
    // Precision counts char16_t units and can only shorten: "%.2s" of "abc" gives "ab", "%.9s"
    // leaves it whole. It applies to "(null)" as well.
    if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < length) {
        length = static_cast<std::size_t>(spec.precision);
    }
    appendAligned(out, spec, text, length);
}

template <typename T>
bool appendNumber(std::u16string& out, const ConversionSpec& spec, T value) {
    const std::string printfSpec = spec.toPrintf();
    NumericCLocaleScope cLocale;
    char small[64];
    const int length = std::snprintf(small, sizeof small, printfSpec.c_str(), value);
    if (length < 0)
        return false;
    std::string large;
    const char* text = small;
    // snprintf returns the length without the terminator, so a result of exactly 64 no longer fits
    // in 64 bytes. "%70d" returns 70 and is printed again into 71 bytes.
    if (static_cast<std::size_t>(length) >= sizeof small) {
        large.resize(static_cast<std::size_t>(length) + 1);
        std::snprintf(&large[0], large.size(), printfSpec.c_str(), value);
        text = large.c_str();
    }
    for (int i = 0; i < length; ++i) {
        out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    }
    return true;
}

template <typename Signed, typename Unsigned>
bool appendInteger(std::u16string& out, const ConversionSpec& spec, va_list* args) {
    // The signedness follows the conversion letter, because va_arg must read the type the caller
    // passed.
    const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    if (isSigned)
        return appendNumber(out, spec, va_arg(*args, Signed));
    return appendNumber(out, spec, va_arg(*args, Unsigned));
}

bool appendIntegerConversion(std::u16string& out, const ConversionSpec& spec, va_list* args) {
    using SignedSize = std::make_signed_t<std::size_t>;
    using UnsignedDifference = std::make_unsigned_t<std::ptrdiff_t>;
    const std::string& length = spec.length;
    // Types shorter than int arrive promoted to int, so int is what must be read. The length stays
    // in the spec and snprintf does the narrowing: "%hhd" with 300 prints 44.
    if (length.empty() || length == "h" || length == "hh")
        return appendInteger<int, unsigned>(out, spec, args);
    if (length == "l")
        return appendInteger<long, unsigned long>(out, spec, args);
    if (length == "ll")
        return appendInteger<long long, unsigned long long>(out, spec, args);
    if (length == "j")
        return appendInteger<std::intmax_t, std::uintmax_t>(out, spec, args);
    if (length == "z")
        return appendInteger<SignedSize, std::size_t>(out, spec, args);
    if (length == "t")
        return appendInteger<std::ptrdiff_t, UnsignedDifference>(out, spec, args);
    return false;  // "L" with an integer
}

bool isTextLength(const std::string& length) {
    return length.empty() || length == "l" || length == "h";
}

// One conversion; false for a broken or unknown one (%n is refused on purpose).
bool appendConversion(std::u16string& out, const ConversionSpec& spec, va_list* args) {
    switch (spec.conversion) {
        // Flags, width and precision are ignored here, and no value is taken for the sign itself.
        case '%':
            out += u'%';
            return true;
        case 'c': {
            if (!isTextLength(spec.length))
                return false;
            // A char16_t argument arrives promoted to int. A zero unit is appended like any other
            // and counts in the length.
            const auto unit = static_cast<char16_t>(va_arg(*args, int));
            appendAligned(out, spec, &unit, 1);
            return true;
        }
        case 's':
            if (!isTextLength(spec.length))
                return false;
            if (spec.length == "h") {
                const char* text = va_arg(*args, const char*);
                // The converted string is a temporary that lives until this call ends; its c_str()
                // must not be kept in a variable for a later statement.
                appendText(out, spec, text ? utf8ToUtf16(text).c_str() : nullptr);
            } else {
                appendText(out, spec, va_arg(*args, const char16_t*));
            }
            return true;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            return appendIntegerConversion(out, spec, args);
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (spec.length == "L")
                return appendNumber(out, spec, va_arg(*args, long double));
            // The length is tested before va_arg, so a refused conversion such as "%hf" takes no
            // argument.
            return (spec.length.empty() || spec.length == "l") &&
                   appendNumber(out, spec, va_arg(*args, double));
        case 'p':
            return spec.length.empty() && appendNumber(out, spec, va_arg(*args, void*));
        default:
            return false;
    }
}

// Appends the formatted text; false when a conversion was broken (the text stops there).
bool appendFormatted(std::u16string& out, const char16_t* format, va_list* args) {
    const char16_t* cursor = format;
    while (*cursor != 0) {
        if (*cursor != u'%') {
            out += *cursor++;
            continue;
        }
        ++cursor;
        // A fresh spec for each conversion, so that flags or width do not carry over to the next
        // one.
        ConversionSpec spec;
        // What was appended earlier stays: "ab%d%y" with 5 leaves "ab5" and returns false.
        if (!parseConversion(cursor, args, &spec) || !appendConversion(out, spec, args))
            return false;
    }
    return true;
}

}  // namespace

int formatTcs(char16_t* dest, std::size_t capacity, const char16_t* format, ...) {
    if (!dest || capacity == 0)
        return -1;
    // The whole text is built before dest is written, so dest may also be one of the arguments.
    std::u16string text;
    bool complete = false;
    if (format) {
        va_list args;
        va_start(args, format);
        complete = appendFormatted(text, format, &args);
        va_end(args);
    }
    const std::size_t copied = vstrings::copyUnitsInto(dest, capacity, text.data(), text.size());
    // A cut text and a broken or null format all give -1; otherwise the result is the number of
    // units.
    return complete && copied == text.size() ? static_cast<int>(copied) : -1;
}

std::u16string formatToU16(const char16_t* format, ...) {
    std::u16string text;
    if (!format)
        return text;
    va_list args;
    va_start(args, format);
    // The result is dropped, so a caller gets the text up to a broken conversion with no sign that
    // it is incomplete.
    appendFormatted(text, format, &args);
    va_end(args);
    return text;
}
