// Grade tables are looked up by plain search: a table holds a few thousand short lines and the
// first line beginning with a key wins, so an index would have to keep that order anyway.

#include "shell/editor/braille_table.h"

#include <VStrings>
#include <cstdint>

namespace shell {

void appendBrailleCode(std::u16string& key, char16_t c) {
    static const char16_t kDigits[] = u"0123456789abcdef";
    key.push_back(u'#');
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const int digit = (c >> shift) & 0xF;
        if (digit != 0 || started || shift <= 4) {
            key.push_back(kDigits[digit]);
            started = true;
        }
    }
}

std::size_t findBrailleEntry(std::u16string_view table, std::u16string_view key) {
    std::size_t at = 0;
    while ((at = table.find(key, at)) != std::u16string_view::npos) {
        if (at > 0 && table[at - 1] == u'\n')
            return at;
        ++at;
    }
    return std::u16string_view::npos;
}

std::u16string readBrailleField(std::u16string_view field) {
    std::u16string out;
    bool inCode = false;
    bool codeHasDigits = false;
    uint32_t code = 0;
    auto endCode = [&] {
        if (inCode && codeHasDigits && (code & 0xFFFF) != 0)
            out.push_back(static_cast<char16_t>(code & 0xFFFF));
        inCode = false;
    };
    for (std::size_t i = 0; i < field.size() && i < kBrailleFieldLimit; ++i) {
        const char16_t c = field[i];
        if (c == 0 || c == u';' || c == u'\r')
            break;
        if (inCode) {
            if (c == u'\t') {
                endCode();
            } else if (hexDigitValue(c) >= 0) {
                code = (code << 4) | static_cast<uint32_t>(hexDigitValue(c));
                codeHasDigits = true;
            }
            continue;  // anything else inside a code is skipped
        }
        if (c == u'#') {
            inCode = true;
            codeHasDigits = false;
            code = 0;
        } else if (c != u'\t') {
            out.push_back(c);
        }
    }
    endCode();
    return out;
}

}  // namespace shell
