// Windows-1250 letter classes shared by the front end's stages.
#pragma once

namespace nvl {

inline unsigned char byteOf(char c) {
    return static_cast<unsigned char>(c);
}

// The 35 small Polish letters (q v x included).
inline bool isSmallLetter(char c) {
    unsigned char b = byteOf(c);
    if (b >= 'a' && b <= 'z')
        return true;
    switch (b) {
        case 0xB9:
        case 0xE6:
        case 0xEA:
        case 0xB3:
        case 0xF1:
        case 0xF3:
        case 0x9C:
        case 0x9F:
        case 0xBF:
            return true;
        default:
            return false;
    }
}

inline bool isVowel(char c) {
    switch (byteOf(c)) {
        case 'a':
        case 0xB9:
        case 'e':
        case 0xEA:
        case 'i':
        case 'o':
        case 0xF3:
        case 'u':
        case 'y':
            return true;
        default:
            return false;
    }
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace nvl
