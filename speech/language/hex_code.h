// Hexadecimal character codes as the description lists and files write them; a digit's value
// is VStrings' hexDigitValue.
#pragma once

#include <cstdint>

namespace speech {

// Appends a digit to a code; a code past FFFF stays past it however many digits follow.
inline uint32_t appendHexDigit(uint32_t code, int digit) {
    return code > 0xFFFF ? code : code * 16 + static_cast<uint32_t>(digit);
}

}  // namespace speech
