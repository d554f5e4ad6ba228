// Hexadecimal character codes as the description lists and files write them.
#pragma once

#include <cstdint>

namespace speech {

// The digit's value, or -1 for a character that is not a hexadecimal digit.
inline int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Appends a digit to a code; a code past FFFF stays past it however many digits follow.
inline uint32_t appendHexDigit(uint32_t code, int digit) {
    return code > 0xFFFF ? code : code * 16 + static_cast<uint32_t>(digit);
}

}  // namespace speech
