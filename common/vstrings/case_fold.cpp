// Case folding of ASCII, Latin-1 and Latin Extended-A (every Polish letter) by fixed rules.
// The host locale is never consulted: file names must compare alike on every machine.

#include "VStrings"

namespace {

// Latin Extended-A letters come in capital/small pairs of neighbouring units. In each range
// below the capital is the unit of the given parity; the units between the ranges (dotted and
// dotless i, kra, n preceded by apostrophe, long s) have no pair here and are left alone.
struct PairRange {
    char16_t first;
    char16_t last;
    char16_t capitalParity;  // 0: capitals are even, 1: capitals are odd
};

constexpr PairRange kPairRanges[] = {
    {0x0100, 0x012F, 0},  // Ā ā ... Į į
    {0x0132, 0x0137, 0},  // Ĳ ĳ Ĵ ĵ Ķ ķ
    {0x0139, 0x0148, 1},  // Ĺ ĺ ... Ň ň (Ł ł Ń ń)
    {0x014A, 0x0177, 0},  // Ŋ ŋ ... Ŷ ŷ (Ś ś)
    {0x0179, 0x017E, 1},  // Ź ź Ż ż Ž ž
};

constexpr char16_t kCapitalYDiaeresis = 0x0178;  // Ÿ: its small letter is ÿ in Latin-1
constexpr char16_t kSmallYDiaeresis = 0x00FF;
constexpr char16_t kLatin1CaseOffset = 0x20;

const PairRange* findPairRange(char16_t c) {
    for (const PairRange& range : kPairRanges) {
        if (c >= range.first && c <= range.last)
            return &range;
    }
    return nullptr;
}

bool isLatin1Capital(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7);
}

bool isLatin1Small(char16_t c) {  // ß and ÿ have no capital in Latin-1
    return (c >= u'a' && c <= u'z') || (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7);
}

}  // namespace

char16_t foldCase(char16_t c) {
    if (isLatin1Capital(c))
        return static_cast<char16_t>(c + kLatin1CaseOffset);
    if (c == kCapitalYDiaeresis)
        return kSmallYDiaeresis;
    const PairRange* range = findPairRange(c);
    if (range && (c & 1) == range->capitalParity)
        return static_cast<char16_t>(c + 1);
    return c;
}

char16_t toUpperCase(char16_t c) {
    if (isLatin1Small(c))
        return static_cast<char16_t>(c - kLatin1CaseOffset);
    if (c == kSmallYDiaeresis)
        return kCapitalYDiaeresis;
    const PairRange* range = findPairRange(c);
    if (range && (c & 1) != range->capitalParity)
        return static_cast<char16_t>(c - 1);
    return c;
}

int compareNoCase(const char16_t* a, const char16_t* b) {
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    for (;; ++a, ++b) {
        const char16_t foldedA = foldCase(*a);
        const char16_t foldedB = foldCase(*b);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        if (foldedA == 0)
            return 0;
    }
}

std::u16string foldCase(std::u16string text) {
    for (char16_t& c : text)
        c = foldCase(c);
    return text;
}
