// Tests of case folding: the Polish letters and their neighbours, the letters left alone, and
// the consistency of folding and upper-casing over every 16-bit unit.

#include <gtest/gtest.h>

#include <string>

#include "VStrings"

namespace {

TEST(CaseFold, CapitalAndSmallPairs) {
    const std::u16string capitals = u"AZĄĆĘŁŃÓŚŹŻÀÞÉŸĀĲĹŇŊŶŽ";
    const std::u16string smalls = u"aząćęłńóśźżàþéÿāĳĺňŋŷž";
    ASSERT_EQ(capitals.size(), smalls.size());
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        SCOPED_TRACE(utf16ToUtf8(capitals.substr(i, 1)));
        EXPECT_EQ(smalls[i], foldCase(capitals[i]));
        EXPECT_EQ(smalls[i], foldCase(smalls[i]));
        EXPECT_EQ(capitals[i], toUpperCase(smalls[i]));
        EXPECT_EQ(capitals[i], toUpperCase(capitals[i]));
    }
    EXPECT_EQ(smalls, foldCase(capitals));
}

TEST(CaseFold, LettersWithoutAPairAreLeftAlone) {
    // Multiplication and division signs, sharp s, micro, dotted and dotless i, kra, 'n, long s,
    // digits and punctuation, and scripts beyond Latin Extended-A.
    for (char16_t c : std::u16string(u"×÷ßµİıĸŉſ09@[`{ΩωЖж€")) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(c, foldCase(c));
        EXPECT_EQ(c, toUpperCase(c));
    }
}

TEST(CaseFold, FoldAndUpperAgreeOnEveryUnit) {
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const auto c = static_cast<char16_t>(u);
        const char16_t small = foldCase(c);
        const char16_t capital = toUpperCase(c);
        ASSERT_EQ(small, foldCase(capital)) << std::hex << u;
        if (small != c) {
            ASSERT_EQ(c, toUpperCase(small)) << std::hex << u;
        }
        if (capital != c) {
            ASSERT_EQ(c, foldCase(capital)) << std::hex << u;
        }
        if (u > 0x17F) {
            ASSERT_TRUE(small == c && capital == c) << std::hex << u;
        }
    }
}

TEST(CaseFold, CompareNoCase) {
    struct Row {
        const char16_t* a;
        const char16_t* b;
        int sign;
    } rows[] = {
        {u"ŁÓDŹ", u"łódź", 0}, {u"a", u"B", -1},      {u"B", u"a", 1},
        {u"ab", u"ABC", -1},   {u"", u"", 0},         {nullptr, u"", -1},
        {u"", nullptr, 1},     {nullptr, nullptr, 0}, {u"ß", u"SS", 1},
    };
    for (const Row& row : rows) {
        const int result = compareNoCase(row.a, row.b);
        EXPECT_EQ(row.sign, (result > 0) - (result < 0))
            << utf16ToUtf8(row.a) << " / " << utf16ToUtf8(row.b);
    }
}

}  // namespace
