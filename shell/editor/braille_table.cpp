// Typing looks a key up by plain search, a few lookups a key; a line pass makes thousands, so it
// sorts the table's lines once and takes, among the lines a key begins, the first in the table.

#include "shell/editor/braille_table.h"

#include <VStrings>
#include <algorithm>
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

BrailleTableIndex::BrailleTableIndex(std::u16string_view table) : m_table(table) {
    for (std::size_t at = table.find(u'\n'); at != std::u16string_view::npos;) {
        const std::size_t start = at + 1;
        at = table.find(u'\n', start);
        m_lines.push_back(table.substr(start, at == std::u16string_view::npos ? at : at - start));
    }
    std::sort(m_lines.begin(), m_lines.end());
}

BrailleTableIndex::Lines::const_iterator BrailleTableIndex::firstNotBelow(
    std::u16string_view key) const {
    return std::lower_bound(m_lines.begin(), m_lines.end(), key);
}

std::size_t BrailleTableIndex::find(std::u16string_view key) const {
    // A key holds no line feed, so the lines it begins are together in the sorted order; the
    // first of them in the table wins.
    std::size_t first = std::u16string_view::npos;
    for (auto it = firstNotBelow(key); it != m_lines.end() && it->substr(0, key.size()) == key;
         ++it)
        first = std::min(first, static_cast<std::size_t>(it->data() - m_table.data()));
    return first;
}

bool BrailleTableIndex::hasLineStartingWith(std::u16string_view key) const {
    const auto it = firstNotBelow(key);
    return it != m_lines.end() && it->substr(0, key.size()) == key;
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
