// The number conversions on any wide text: never a crash, and a strict success is also a lenient
// one with the same value (strict only narrows what is accepted), unless control characters
// stand before the number: strict skips them as blanks, the lenient reading stops there.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Ulmet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(&text[0], data, text.size() * 2);
    // Cut at the first NUL, as a C caller's text would be.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));

    const bool plainBlanks = text.end() == std::find_if(text.begin(), text.end(), [](char16_t c) {
                                 return c < u' ' && !(c >= u'\t' && c <= u'\r');
                             });
    int32_t strictInt = 0, lenientInt = 0;
    if (ul_convertTcsToInt(text.c_str(), &strictInt, 1)) {
        if (!ul_convertTcsToInt(text.c_str(), &lenientInt, 0) ||
            (plainBlanks && lenientInt != strictInt))
            std::abort();
    }
    int32_t longValue = 0;
    ul_convertTcsToLong(text.c_str(), &longValue, 0);
    double strictDouble = 0, lenientDouble = 0;
    if (ul_convertTcsToDouble(text.c_str(), &strictDouble, 1)) {
        ul_convertTcsToDouble(text.c_str(), &lenientDouble, 0);
        // A 'd' exponent is the one reading where the two may differ.
        if (plainBlanks && text.find_first_of(u"dD") == std::u16string::npos &&
            lenientDouble != strictDouble)
            std::abort();
    }
    return 0;
}
