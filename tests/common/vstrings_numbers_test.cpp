// Tests of whole numbers as decimal text and back, including the limits and what is refused.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "VStrings"

namespace {

TEST(Numbers, ToTextAndBack) {
    struct Row {
        long long value;
        const char16_t* text;
    } rows[] = {
        {0, u"0"},
        {7, u"7"},
        {-1, u"-1"},
        {1234567890, u"1234567890"},
        {LLONG_MAX, u"9223372036854775807"},
        {LLONG_MIN, u"-9223372036854775808"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(std::u16string(row.text), numberToTcs(row.value));
        long long parsed = 42;
        EXPECT_TRUE(tcsToNumber(row.text, &parsed)) << utf16ToUtf8(row.text);
        EXPECT_EQ(row.value, parsed);
    }
}

TEST(Numbers, AcceptsBlanksAroundAndASign) {
    struct Row {
        const char16_t* text;
        long long value;
    } rows[] = {{u"  42\t", 42}, {u"+7", 7}, {u"-0", 0}, {u"\r\n-15 ", -15}, {u"007", 7}};
    for (const Row& row : rows) {
        long long parsed = 1;
        EXPECT_TRUE(tcsToNumber(row.text, &parsed)) << utf16ToUtf8(row.text);
        EXPECT_EQ(row.value, parsed);
    }
}

TEST(Numbers, RefusesWhatIsNotOneWholeNumber) {
    const char16_t* rows[] = {
        u"",
        u"   ",
        u"4 2",
        u"42x",
        u"x42",
        u"-",
        u"+",
        u"--1",
        u"- 1",
        u"1.5",
        u"٤٢",  // Arabic-Indic digits are not decimal digits here
        u"9223372036854775808",
        u"-9223372036854775809",
        u"99999999999999999999",
    };
    for (const char16_t* text : rows) {
        long long parsed = 13;
        EXPECT_FALSE(tcsToNumber(text, &parsed)) << utf16ToUtf8(text);
        EXPECT_EQ(13, parsed);  // untouched on failure
    }
    long long parsed = 0;
    EXPECT_FALSE(tcsToNumber(nullptr, &parsed));
    EXPECT_FALSE(tcsToNumber(u"1", nullptr));
}

TEST(Numbers, HexDigitValues) {
    struct Row {
        char16_t c;
        int value;
    } rows[] = {
        {u'0', 0},  {u'9', 9},   {u'a', 10},      {u'f', 15},      {u'A', 10}, {u'F', 15},
        {u'g', -1}, {u'G', -1},  {u'/', -1},      {u':', -1},      {u'@', -1}, {u'`', -1},
        {u' ', -1}, {u'\0', -1}, {u'\xFF10', -1}, {u'\x0660', -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hexDigitValue(row.c), row.value) << static_cast<int>(row.c);
    const char high = static_cast<char>(0xC4);  // a UTF-8 lead byte, signed on most hosts
    EXPECT_EQ(hexDigitValue(static_cast<char16_t>(high)), -1);
}

}  // namespace
