// The harness's escapes, one place for every command that reads or prints texts.

#include "tests/device/harness/text_escapes.h"

#include <VStrings>

#include <cstdio>

namespace harness {

// Both directions gather ordinary characters in a run and convert it whole, at the next escape or
// at the end, so a multi-byte UTF-8 character is never split between conversions. Escapes bypass
// the conversion and add their unit or ASCII text directly. After a false return, out may hold the
// part read so far.
bool unescape(const std::string& text, std::u16string& out) {
    std::string plain;
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        out += utf8ToUtf16(plain);
        plain.clear();
        // A lone backslash at the end has nothing to escape.
        if (++i == text.size())
            return false;
        switch (text[i]) {
            case 'r':
                out += u'\r';
                break;
            case 'n':
                out += u'\n';
                break;
            case 't':
                out += u'\t';
                break;
            case '\\':
                out += u'\\';
                break;
            case 'u': {
                // The index stands on the u, so the fourth digit must still lie inside the text.
                if (i + 4 >= text.size())
                    return false;
                int code = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int digit = hexDigitValue(static_cast<unsigned char>(text[i + k]));
                    if (digit < 0)
                        return false;
                    code = code * 16 + digit;
                }
                out += static_cast<char16_t>(code);
                i += 4;
                break;
            }
            default:
                return false;
        }
    }
    out += utf8ToUtf16(plain);
    return true;
}

std::string escape(const std::u16string& text) {
    std::string out;
    std::u16string plain;
    const auto flush = [&] {
        out += utf16ToUtf8(plain);
        plain.clear();
    };
    for (char16_t c : text) {
        const bool control = c < 32 || (c >= 0xD800 && c <= 0xDFFF);
        if (!control && c != u'\\') {
            plain += c;
            continue;
        }
        flush();
        if (c == u'\r')
            out += "\\r";
        else if (c == u'\n')
            out += "\\n";
        else if (c == u'\t')
            out += "\\t";
        else if (c == u'\\')
            out += "\\\\";
        else {
            // Six characters and the terminating null fit in eight.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            out += code;
        }
    }
    flush();
    return out;
}

}  // namespace harness
