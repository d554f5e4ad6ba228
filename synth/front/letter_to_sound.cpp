// Letters to phonemes by the rule table: each lookup takes the longest key that matches at the
// left slot, then tries the right context of the letters after it, shortening until a rule fits.
#include <algorithm>
#include <cstring>
#include <vector>

#include "synth/front/front_end.h"
#include "synth/front/letters.h"

namespace nvl {
namespace {

constexpr int kMaxPrefix = 100;
constexpr int kKeyBuffer = kMaxPhrase + 8;

bool isVoicelessLetter(char c) {
    switch (byteOf(c)) {
        case 'p':
        case 't':
        case 'k':
        case 'f':
        case 'h':
        case 's':
        case 0x9C:
        case 'c':
        case 0xE6:
            return true;
        default:
            return false;
    }
}

// cz, sz, and "d " (a final d) count as voiceless as a pair.
bool isVoicelessPair(char c0, char c1) {
    return (c0 == 'c' && c1 == 'z') || (c0 == 's' && c1 == 'z') || (c0 == 'd' && c1 == ' ');
}

// Class of the letter c0 followed by c1, for the slot after a rule's letters.
char rightClass(char c0, char c1, bool phraseEndsAfter) {
    if (isVoicelessPair(c0, c1) || isVoicelessLetter(c0))
        return '@';
    if (c0 == ' ' && phraseEndsAfter)
        return '@';
    if (c0 == 'm' && (c1 == 'y' || c1 == 'i'))
        return '%';
    if (c0 == 'd' && (c1 == 'z' || byteOf(c1) == 0x9F || byteOf(c1) == 0xBF))
        return '#';
    if (c0 == 'b' || c0 == 'd' || c0 == 'g')
        return '#';
    return '*';
}

// Class of the last letter consumed (c1, with c0 before it), for the next lookup's left slot.
char leftClass(char c0, char c1) {
    if (isVoicelessPair(c0, c1) || isVoicelessLetter(c1))
        return '@';
    if (c1 == ' ')
        return '&';
    return '*';
}

// Where each byte and each pair of bytes occurs in a table, so a search jumps straight to the
// candidates instead of scanning the many '*' of the table.
class RuleIndex {
public:
    explicit RuleIndex(const RuleTable& table) : m_table(table) {
        const std::size_t n = table.size;
        m_byteStart.assign(257, 0);
        m_pairStart.assign(65537, 0);
        for (std::size_t i = 0; i < n; ++i) {
            ++m_byteStart[table.bytes[i] + 1];
            if (i + 1 < n)
                ++m_pairStart[pairOf(i) + 1];
        }
        for (std::size_t b = 0; b < 256; ++b)
            m_byteStart[b + 1] += m_byteStart[b];
        for (std::size_t p = 0; p < 65536; ++p)
            m_pairStart[p + 1] += m_pairStart[p];
        m_bytePositions.resize(n);
        m_pairPositions.resize(n > 0 ? n - 1 : 0);
        std::vector<std::uint32_t> byteFill(m_byteStart.begin(), m_byteStart.end() - 1);
        std::vector<std::uint32_t> pairFill(m_pairStart.begin(), m_pairStart.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            m_bytePositions[byteFill[table.bytes[i]]++] = static_cast<std::uint32_t>(i);
            if (i + 1 < n)
                m_pairPositions[pairFill[pairOf(i)]++] = static_cast<std::uint32_t>(i);
        }
    }

    const RuleTable& table() const { return m_table; }

    // First occurrence of the n bytes of pattern at or after from.
    bool find(const char* pattern, int n, std::size_t from, std::size_t* found) const {
        const std::uint32_t* first;
        const std::uint32_t* last;
        if (n == 1) {
            first = m_bytePositions.data() + m_byteStart[byteOf(pattern[0])];
            last = m_bytePositions.data() + m_byteStart[byteOf(pattern[0]) + 1];
        } else {
            std::size_t pair = byteOf(pattern[0]) * 256u + byteOf(pattern[1]);
            first = m_pairPositions.data() + m_pairStart[pair];
            last = m_pairPositions.data() + m_pairStart[pair + 1];
        }
        for (const std::uint32_t* p = std::lower_bound(first, last, from); p != last; ++p) {
            if (*p + static_cast<std::size_t>(n) > m_table.size)
                return false;
            if (n <= 2 || std::memcmp(m_table.bytes + *p + 2, pattern + 2,
                                      static_cast<std::size_t>(n - 2)) == 0) {
                *found = *p;
                return true;
            }
        }
        return false;
    }

private:
    std::size_t pairOf(std::size_t i) const {
        return m_table.bytes[i] * 256u + m_table.bytes[i + 1];
    }

    RuleTable m_table;
    std::vector<std::uint32_t> m_byteStart, m_bytePositions;  // positions grouped by byte
    std::vector<std::uint32_t> m_pairStart, m_pairPositions;  // positions grouped by byte pair
};

// The built-in table's index is made once; any other table gets its own for the call.
template <typename Body>
auto withIndex(const RuleTable& table, Body body) {
    static const RuleIndex polish(polishRules());
    if (table.bytes == polish.table().bytes && table.size == polish.table().size)
        return body(polish);
    const RuleIndex own(table);
    return body(own);
}

int longestPrefix(const RuleIndex& index, const char* key, std::size_t* place) {
    int longest = 0;
    for (int k = 1; k <= kMaxPrefix && key[k - 1]; ++k) {
        std::size_t found = 0;
        if (!index.find(key, k, *place, &found))
            break;
        *place = found;
        longest = k;
    }
    return longest;
}

int convert(const RuleIndex& index, const char* phrase, char stop, std::uint8_t* out);

}  // namespace

int longestRulePrefix(const RuleTable& table, const char* key, std::size_t* place) {
    return withIndex(table,
                     [&](const RuleIndex& index) { return longestPrefix(index, key, place); });
}

int lettersToPhonemes(const char* phrase, char stop, std::uint8_t* out) {
    return lettersToPhonemes(polishRules(), phrase, stop, out);
}

int lettersToPhonemes(const RuleTable& table, const char* phrase, char stop, std::uint8_t* out) {
    return withIndex(table,
                     [&](const RuleIndex& index) { return convert(index, phrase, stop, out); });
}

namespace {

int convert(const RuleIndex& index, const char* phrase, char stop, std::uint8_t* out) {
    const RuleTable& table = index.table();
    const int length = static_cast<int>(std::strlen(phrase));
    if (length >= kTextBuffer || length + 1 > kMaxPhrase + 1)
        return -1;
    char key[kKeyBuffer] = {};
    key[0] = '&';
    std::memcpy(key + 1, phrase, static_cast<std::size_t>(length));
    const int keyLength = length + 1;

    int written = 0;
    out[written++] = kWordMark;
    int slot = 0;
    while (slot + 1 < keyLength) {
        std::size_t place = 0;
        int m = longestPrefix(index, key + slot, &place);
        if (m < 2) {
            key[slot] = '*';
            m = longestPrefix(index, key + slot, &place);
            if (m < 2)
                return -1;
        }
        // Letters are key[slot + 1 .. slot + m - 1]; find the rule for them in their right context.
        bool found = false;
        while (!found) {
            if (m < 2)
                return -1;
            const int after = slot + m;
            const char saved = key[after];
            const bool endsAfter = saved == ' ' && after + 1 >= keyLength;
            key[after] = rightClass(saved, saved ? key[after + 1] : 0, endsAfter);
            int k = longestPrefix(index, key + slot, &place);
            if (k != m + 1) {
                key[after] = '*';
                k = longestPrefix(index, key + slot, &place);
                if (k != m + 1) {
                    key[slot] = '*';
                    k = longestPrefix(index, key + slot, &place);
                    if (k < 2) {
                        key[after] = saved;
                        return -1;
                    }
                }
            }
            key[after] = saved;
            if (k == m + 1 && place + k < table.size && table.bytes[place + k] == '$') {
                found = true;
            } else {
                --m;
            }
        }
        for (std::size_t i = place + m + 2; i < table.size && table.bytes[i] != kEndMark; ++i) {
            if (written >= kMaxPhonemes)
                return -1;
            out[written++] = table.bytes[i];
        }
        const int last = slot + m - 1;  // the last letter consumed becomes the next left slot
        const char c1 = key[last];
        const char c0 = last - 1 > slot ? key[last - 1] : 0;
        key[last] = leftClass(c0, c1);
        slot = last;
    }
    if (written >= kMaxPhonemes - 1)
        return -1;
    const bool pause = stop == 0 || std::strchr(".,;:?!", stop) != nullptr;
    const std::uint8_t mark = pause ? kPauseMark : kWordMark;
    out[written++] = mark;
    out[written++] = mark;
    out[written] = kEndMark;
    return written - 1;
}

}  // namespace

}  // namespace nvl
