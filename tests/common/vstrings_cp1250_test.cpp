// Tests of the Windows-1250 conversions: the full code page both ways over all 256 bytes, what
// cannot be mapped, and the Polish-letters-only form of the device's text files.

#include <gtest/gtest.h>

#include <string>

#include "VStrings"

namespace {

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

TEST(Cp1250, PolishSentenceBothWays) {
    const std::string bytes =
        "\x5A\x61\xBF\xF3\xB3\xE6\x20\x67\xEA\x9C\x6C\xB9\x20\x6A\x61\x9F\xF1\x20\x80";
    EXPECT_EQ(bytes, utf16ToCp1250(u"Zażółć gęślą jaźń €"));
    EXPECT_EQ(std::u16string(u"Zażółć gęślą jaźń €"), cp1250ToUtf16(bytes));
}

TEST(Cp1250, EveryByteRoundTrips) {
    const std::u16string text = cp1250ToUtf16(allBytes());
    ASSERT_EQ(256u, text.size());
    EXPECT_EQ(allBytes(), utf16ToCp1250(text));
    for (int b = 0; b < 0x80; ++b)
        EXPECT_EQ(char16_t(b), text[b]);
}

TEST(Cp1250, TableRows) {
    struct Row {
        unsigned char byte;
        char16_t unit;
    } rows[] = {
        {0x80, u'€'},   {0x81, 0x0081}, {0x83, 0x0083}, {0x88, 0x0088}, {0x90, 0x0090},
        {0x98, 0x0098}, {0x8A, u'Š'},   {0x99, u'™'},   {0xA0, 0x00A0}, {0xA1, u'ˇ'},
        {0xC0, u'Ŕ'},   {0xD7, u'×'},   {0xDF, u'ß'},   {0xF0, u'đ'},   {0xFF, u'˙'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.byte));
        EXPECT_EQ(std::u16string(1, row.unit), cp1250ToUtf16(std::string(1, char(row.byte))));
        EXPECT_EQ(std::string(1, char(row.byte)), utf16ToCp1250(std::u16string(1, row.unit)));
    }
}

TEST(Cp1250, UnmappableCharactersBecomeQuestionMarks) {
    // À is not in the code page (its place holds Ŕ); one '?' for a whole surrogate pair, one for
    // each lone half.
    EXPECT_EQ("a?b?c??", utf16ToCp1250(u"aÀbΩc漢\xFFFD"));
    EXPECT_EQ("?x", utf16ToCp1250(u"\U0001F600x"));
    EXPECT_EQ("??", utf16ToCp1250(u"\xD83D\xD83D"));
    EXPECT_EQ("?", utf16ToCp1250(u"\xDE00"));
}

TEST(PolishCp1250, EighteenLetters) {
    struct Row {
        unsigned char byte;
        char16_t unit;
    } rows[] = {
        {0xA5, u'Ą'}, {0xB9, u'ą'}, {0xC6, u'Ć'}, {0xE6, u'ć'}, {0xCA, u'Ę'}, {0xEA, u'ę'},
        {0xA3, u'Ł'}, {0xB3, u'ł'}, {0xD1, u'Ń'}, {0xF1, u'ń'}, {0xD3, u'Ó'}, {0xF3, u'ó'},
        {0x8C, u'Ś'}, {0x9C, u'ś'}, {0x8F, u'Ź'}, {0x9F, u'ź'}, {0xAF, u'Ż'}, {0xBF, u'ż'},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.byte));
        const std::string byte(1, char(row.byte));
        const std::u16string unit(1, row.unit);
        EXPECT_EQ(unit, polishCp1250ToUtf16(byte));
        EXPECT_EQ(byte, utf16ToPolishCp1250(unit));
        EXPECT_EQ(unit, cp1250ToUtf16(byte));  // the same as the full code page
    }
}

TEST(PolishCp1250, OtherBytesPassThrough) {
    const std::u16string text = polishCp1250ToUtf16(allBytes());
    ASSERT_EQ(256u, text.size());
    int converted = 0;
    for (int b = 0; b < 256; ++b) {
        if (text[b] != char16_t(b))
            ++converted;
    }
    EXPECT_EQ(16, converted);               // Ó and ó keep their value
    EXPECT_EQ(char16_t(0x80), text[0x80]);  // not the euro sign
    EXPECT_EQ(char16_t(0x8A), text[0x8A]);  // not Š
    EXPECT_EQ(allBytes(), utf16ToPolishCp1250(text));

    EXPECT_EQ("\xE9?\xB3?", utf16ToPolishCp1250(u"éŠł€"));
}

}  // namespace
