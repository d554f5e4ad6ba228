// The harness's text escapes turned into characters.

#include "tests/device/harness/text_escapes.h"

#include <VStrings>

namespace harness {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// The script's text with its escapes turned into characters; false for a broken escape.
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
                if (i + 4 >= text.size())
                    return false;
                int code = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int digit = hexDigit(text[i + k]);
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

}  // namespace harness
