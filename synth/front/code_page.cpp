// Wide text to small Windows-1250 letters.
#include "synth/front/front_end.h"

#include <VStrings>

#include "synth/front/letters.h"

namespace nvl {
namespace {

// Small-letter byte of each Polish letter outside Latin-1 (capital and small alike).
char polishLetterByte(char16_t c) {
    switch (c) {
        case u'Ą':
        case u'ą':
            return '\xB9';
        case u'Ć':
        case u'ć':
            return '\xE6';
        case u'Ę':
        case u'ę':
            return '\xEA';
        case u'Ł':
        case u'ł':
            return '\xB3';
        case u'Ń':
        case u'ń':
            return '\xF1';
        case u'Ś':
        case u'ś':
            return '\x9C';
        case u'Ź':
        case u'ź':
            return '\x9F';
        case u'Ż':
        case u'ż':
            return '\xBF';
        default:
            return 0;
    }
}

// Typographic marks read as their ASCII meaning; 0 for anything else.
char typographicMark(char16_t c) {
    switch (c) {
        case 0x2013:
        case 0x2014:
            return '-';
        case 0x2018:
        case 0x2019:
            return '\'';
        case 0x201C:
        case 0x201D:
        case 0x201E:
            return '"';
        case 0x2026:
            return '.';
        default:
            return 0;
    }
}

// Latin-1 characters whose byte is a Polish letter's Windows-1250 code without being that letter:
// read as a space, so "£5" does not say "eł". Letters among them are read by their plain letters
// first (plainLetters).
bool isLetterImpostor(char16_t c) {
    switch (c) {
        case 0xA5:
        case 0xA3:
        case 0xAF:
        case 0xB3:
        case 0xB9:
        case 0xBF:
        case 0xC6:
        case 0xCA:
        case 0xE6:
        case 0xEA:
        case 0x8C:
        case 0x8F:
        case 0x9C:
        case 0x9F:
            return true;
        default:
            return false;
    }
}

// A letter of another language has no sound of its own here: its plain letters stand for it
// (ü "u", ß "ss", ø "o"), not a pause in the word. Ñ and ñ keep ń, the same sound, and the
// Polish letters are never among them. Null for any other character.
const char16_t* plainLetters(char16_t c) {
    if (c == 0xD1 || c == 0xF1)
        return nullptr;
    return latinBaseLetters(c);
}

char toByte(char16_t c) {
    if (c < 0x80)
        return static_cast<char>(c);
    if (c <= 0xFF)
        return isLetterImpostor(c) ? ' ' : static_cast<char>(c);
    if (char b = polishLetterByte(c))
        return b;
    if (char b = typographicMark(c))
        return b;
    return ' ';
}

}  // namespace

void lowerCasePolish(char* text) {
    for (; *text; ++text) {
        unsigned char b = byteOf(*text);
        if (b >= 'A' && b <= 'Z') {
            *text = static_cast<char>(b + 32);
            continue;
        }
        switch (b) {
            case 0x8C:
                *text = '\x9C';
                break;
            case 0x8F:
                *text = '\x9F';
                break;
            case 0xA3:
                *text = '\xB3';
                break;
            case 0xA5:
                *text = '\xB9';
                break;
            case 0xAF:
                *text = '\xBF';
                break;
            case 0xC6:
                *text = '\xE6';
                break;
            case 0xCA:
                *text = '\xEA';
                break;
            case 0xD1:
                *text = '\xF1';
                break;
            case 0xD3:
                *text = '\xF3';
                break;
            default:
                break;
        }
    }
}

bool toCodePage1250(const char16_t* text, char* out) {
    out[0] = 0;
    if (!text)
        return true;
    int n = 0;
    while (text[n]) {
        if (n >= kMaxTextChars)
            return false;
        ++n;
    }
    // A letter read as two (ß, æ) may make the text longer: what passes the buffer is cut.
    int length = 0;
    for (int i = 0; i < n && length < kMaxTextChars; ++i) {
        if (const char16_t* plain = plainLetters(text[i])) {
            for (; *plain != 0 && length < kMaxTextChars; ++plain)
                out[length++] = static_cast<char>(*plain);
            continue;
        }
        const char b = toByte(text[i]);
        out[length++] = b ? b : ' ';
    }
    out[length] = 0;
    lowerCasePolish(out);
    return true;
}

}  // namespace nvl
