// The plain letters the letters of other languages are read as: Latin-1's, Latin Extended-A's
// and B's, the ligatures and the letters of two, their case kept; the Polish letters and
// anything that is no letter have none.

#include <gtest/gtest.h>

#include <VStrings>
#include <string>

namespace {

TEST(LatinBaseLetters, EachLetterHasItsPlainLetters) {
    const struct {
        char16_t letter;
        const char16_t* plain;
    } table[] = {
        {u'ü', u"u"},  {u'Ü', u"U"},  {u'é', u"e"},  {u'É', u"E"},  {u'ñ', u"n"},  {u'Ñ', u"N"},
        {u'ç', u"c"},  {u'ø', u"o"},  {u'Ø', u"O"},  {u'å', u"a"},  {u'ß', u"ss"}, {u'æ', u"ae"},
        {u'Æ', u"AE"}, {u'œ', u"oe"}, {u'Þ', u"TH"}, {u'þ', u"th"}, {u'ð', u"d"},  {u'À', u"A"},
        {u'ÿ', u"y"},  {u'Ÿ', u"Y"},  {u'ř', u"r"},  {u'Č', u"C"},  {u'ő', u"o"},  {u'ĳ', u"ij"},
        {u'ı', u"i"},  {u'đ', u"d"},  {u'ŉ', u"n"},  {u'ſ', u"s"},  {u'ș', u"s"},  {u'Ț', u"T"},
        {u'ǆ', u"dz"}, {u'ɏ', u"y"},  {u'ẞ', u"SS"},
    };
    for (const auto& row : table) {
        const char16_t* plain = latinBaseLetters(row.letter);
        ASSERT_NE(plain, nullptr) << utf16ToUtf8(std::u16string(1, row.letter));
        EXPECT_EQ(std::u16string(plain), row.plain) << utf16ToUtf8(std::u16string(1, row.letter));
    }
}

TEST(LatinBaseLetters, PolishLettersAndOtherCharactersHaveNone) {
    for (char16_t c : std::u16string(u"ąćęłńóśźżĄĆĘŁŃÓŚŹŻ"))
        EXPECT_EQ(latinBaseLetters(c), nullptr) << utf16ToUtf8(std::u16string(1, c));
    for (char16_t c : std::u16string(u"aZ09 .\t×÷§©µ¿€„ƒαΩжЖ\xFFFD"))
        EXPECT_EQ(latinBaseLetters(c), nullptr) << utf16ToUtf8(std::u16string(1, c));
    EXPECT_EQ(latinBaseLetters(0), nullptr);
}

}  // namespace
