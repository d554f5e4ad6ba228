// Normalisation as the driver sees it: conversion, tokens, number words, spelled letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "synth/front/front_end.h"
#include "tests/synth/front_end_lines.h"

namespace {

// One UTF-8 text and the words expected of it. The words are compared after the phrases are joined
// and their spaces collapsed, so a row says nothing about where phrases break or which spaces a
// token carries; the Tokens tests below check those.
struct WordsCase {
    const char* text;
    const char* words;  // all phrases' words, spaces collapsed
};

class SpokenWords : public ::testing::TestWithParam<WordsCase> {};

// Every instantiation below shares this one body, so a new case needs only a row. Each
// instantiation needs its own prefix, because the prefix is part of the test's name.
TEST_P(SpokenWords, AsNormalised) {
    EXPECT_EQ(test::joinedWords(test::runFrontEnd(GetParam().text)), GetParam().words);
}

// The rows pin the forms that follow a count: 2000 and 22000 take "tysiące", while 5000, 12000 and
// 21000 take "tysięcy". A lone thousand, million or milliard drops its "jeden". Leading zeros are
// spoken one by one, and sixteen digits are read digit by digit, while fifteen are still read as a
// number. In "-+5" only the sign next to the digit is spoken.
INSTANTIATE_TEST_SUITE_P(
    Numbers, SpokenWords,
    ::testing::Values(
        WordsCase{"-007", "minus zero zero siedem"}, WordsCase{"2500", "dwa tysiące pięćset"},
        WordsCase{"5000", "pięć tysięcy"}, WordsCase{"12000", "dwanaście tysięcy"},
        WordsCase{"21000", "dwadzieścia jeden tysięcy"},
        WordsCase{"22000", "dwadzieścia dwa tysiące"}, WordsCase{"101000", "sto jeden tysięcy"},
        WordsCase{"1001000", "milion tysiąc"}, WordsCase{"2001001", "dwa miliony tysiąc jeden"},
        WordsCase{"1001", "tysiąc jeden"}, WordsCase{"+5", "plus pięć"}, WordsCase{"0", "zero"},
        WordsCase{"1", "jeden"}, WordsCase{"10", "dziesięć"}, WordsCase{"110", "sto dziesięć"},
        WordsCase{"215", "dwieście piętnaście"}, WordsCase{"1000", "tysiąc"},
        WordsCase{"3000000", "trzy miliony"}, WordsCase{"14000000", "czternaście milionów"},
        WordsCase{"1000000000", "miliard"}, WordsCase{"2000000000000", "dwa biliony"},
        WordsCase{"1234567890123456",
                  "jeden dwa trzy cztery pięć sześć siedem osiem dziewięć zero jeden dwa trzy "
                  "cztery pięć sześć"},
        WordsCase{"2500 zł", "dwa tysiące pięćset zeteł"},
        // A hyphen between words is punctuation, a sign only before a digit.
        WordsCase{"biało-czerwony", "biało czerwony"}, WordsCase{"Ala - kot", "ala kot"},
        WordsCase{"x-5", "iks minus pięć"}, WordsCase{"-+5", "plus pięć"}));

// A letter is named only when it is the whole text: "w" alone is "wu", but in "idę w las" it stays
// a word. In the same way "." alone is "kropka", while "?!..." gives no words.
INSTANTIATE_TEST_SUITE_P(
    LettersAndWords, SpokenWords,
    ::testing::Values(
        WordsCase{"PKP", "pekape"}, WordsCase{"mgr", "emgieer"},
        WordsCase{"jadę PKP", "jadę pekape"}, WordsCase{"jadę   PKP", "jadę pekape"},
        WordsCase{"idę w las", "idę w las"}, WordsCase{"idę z nim", "idę z nim"},
        WordsCase{"x", "iks"}, WordsCase{"b", "be"}, WordsCase{"w", "wu"}, WordsCase{"z", "zet"},
        WordsCase{"q", "ku"}, WordsCase{"Ó", "u kreskowane"}, WordsCase{".", "kropka"},
        WordsCase{"=", "ruwna się"},  // ó is read as u
        WordsCase{"5", "pięć"}, WordsCase{"ZAŻÓŁĆ GĘŚLĄ JAŹŃ", "zażułć gęślą jaźń"},
        WordsCase{"óÓ", "uu"},
        // Typographic marks mean their ASCII counterparts; other wide characters are spaces.
        WordsCase{"Ala – kot…", "ala kot"}, WordsCase{"a€b", "a be"},
        // Latin-1 characters that share a Polish letter's byte are not that letter.
        WordsCase{"£5", "pięć"}, WordsCase{"¹²³", ""}, WordsCase{"£5 ¥ ¿", "pięć"},
        WordsCase{"", ""}, WordsCase{"?!...", ""}));

// Letters of other languages are read by their plain letters, in the word; ñ keeps ń, the same
// sound; the Polish letters stay themselves.
INSTANTIATE_TEST_SUITE_P(
    LettersOfOtherLanguages, SpokenWords,
    ::testing::Values(WordsCase{"Valentin Haüy", "valentin hauy"}, WordsCase{"Müller", "muller"},
                      WordsCase{"café", "cafe"}, WordsCase{"ÉCOLE", "ecole"},
                      WordsCase{"garçon", "garcon"}, WordsCase{"Ørsted", "orsted"},
                      WordsCase{"Åland", "aland"}, WordsCase{"Straße", "strasse"},
                      WordsCase{"Ærø", "aero"}, WordsCase{"Dvořák", "dvorak"},
                      WordsCase{"Þór", "thur"}, WordsCase{"Ñandú", "ńandu"},
                      WordsCase{"señor", "seńor"}, WordsCase{"æ ê", "ae e"},
                      WordsCase{"Zażółć Ęą", "zażułć ęą"}));

TEST(Normalisation, LeavesTheCallersTextAlone) {
    std::u16string text = u"ZAŻÓŁĆ Gęślą";
    const std::u16string before = text;
    char out[nvl::kTextBuffer];
    ASSERT_TRUE(nvl::toCodePage1250(text.c_str(), out));
    EXPECT_EQ(text, before);
    // The output is code page 1250, already in small letters. Here ó is still its own byte F3; the
    // u heard in "zażułć" is not made by this conversion.
    EXPECT_EQ(std::string(out), std::string("za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9"));
}

TEST(Normalisation, RefusesTextsOf512CharactersOrMore) {
    char out[nvl::kTextBuffer];
    // The two lengths sit on either side of the limit: 511 characters are converted whole, 512 are
    // refused both by the conversion and by the front end as a whole.
    std::u16string fits(511, u'a'), tooLong(512, u'a');
    EXPECT_TRUE(nvl::toCodePage1250(fits.c_str(), out));
    EXPECT_EQ(std::strlen(out), 511u);
    EXPECT_FALSE(nvl::toCodePage1250(tooLong.c_str(), out));
    EXPECT_FALSE(test::runFrontEnd(std::string(512, 'a')).accepted);
}

TEST(Normalisation, LowerCasesOnlyAsciiAndPolishCapitals) {
    // The array is writable because the change is made in place. No single offset covers these
    // capitals: 8C becomes 9C (10 hex apart), A5 becomes B9 (14 hex) and C6 becomes E6 (20 hex).
    char text[] = "AZ\x8C\x8F\xA3\xA5\xAF\xC6\xCA\xD1\xD3\xC9";  // É is not Polish: left
    nvl::lowerCasePolish(text);
    EXPECT_EQ(std::string(text), "az\x9C\x9F\xB3\xB9\xBF\xE6\xEA\xF1\xF3\xC9");
}

TEST(Tokens, RecordTheStopCharacterAndWhatWasConsumed) {
    char text[] = "ala, ma 12kot.";
    nvl::TextCursor cursor{text, static_cast<int>(std::strlen(text)), 0, 0};
    char token[nvl::kTokenBuffer];
    struct Expected {
        const char* token;
        char stop;
        int consumed;
    } expected[] = {{"ala ", ',', 3}, {"ma ", '1', 5}, {"12 ", 'k', 2}, {"kot ", '.', 3}};
    for (const Expected& e : expected) {
        EXPECT_EQ(nvl::nextToken(token, cursor), e.consumed) << e.token;
        EXPECT_STREQ(token, e.token);
        EXPECT_EQ(cursor.stop, e.stop) << e.token;
    }
    // The four counts add up to 13 of the 14 characters. The last call finds no token after the
    // full stop, returns 0 and must still leave the cursor at the end, or a loop over tokens could
    // not finish.
    EXPECT_EQ(nvl::nextToken(token, cursor), 0);
    EXPECT_EQ(cursor.position, cursor.length);
}

TEST(Tokens, PrepositionZKeepsItsLeadingSpace) {
    test::FrontEndRun run = test::runFrontEnd("z domu");
    ASSERT_EQ(run.words.size(), 1u);
    // Compared exactly rather than through joinedWords, which would hide the leading space.
    EXPECT_EQ(run.words[0], " z domu ");
}

TEST(Tokens, LongRunsStayWithinTheirBounds) {
    // 511 digits: digit by digit, the words stop growing at their limit, every phrase fits.
    test::FrontEndRun digits = test::runFrontEnd(std::string(511, '7'));
    // Without this check an empty result would pass the loop and the total below.
    ASSERT_FALSE(digits.words.empty());
    int total = 0;
    for (std::size_t i = 0; i < digits.bytes.size(); ++i) {
        EXPECT_LT(digits.bytes[i], 200);
        EXPECT_NE(digits.phonemes[i], "fail");
        total += digits.bytes[i];
    }
    // Spoken in full, 511 times "siedem " would be 3577 bytes, so this holds only if the words
    // really stop growing.
    EXPECT_LE(total, 511);
    // One overlong word is cut inside the word, and nothing is lost or failed.
    std::string word(300, 'a');
    test::FrontEndRun letters = test::runFrontEnd(word);
    std::string joined;
    for (std::size_t i = 0; i < letters.words.size(); ++i) {
        EXPECT_LT(letters.bytes[i], 200);
        EXPECT_NE(letters.phonemes[i], "fail");
        joined += letters.words[i];
    }
    // Each piece may carry its own spaces; with them gone, the comparison proves that all 300
    // letters survive the cuts.
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    EXPECT_EQ(joined, word);
}

TEST(Tokens, AFifteenDigitNumberIsSpokenInPhrasesUnder200Bytes) {
    test::FrontEndRun run = test::runFrontEnd("999999999999999 koniec");
    // The number alone is 225 bytes in code page 1250: five groups of 37 and 40 for the four scale
    // words with their spaces. It therefore needs at least two phrases under 200 bytes, and
    // "koniec" makes the third.
    ASSERT_GE(run.words.size(), 3u);
    for (std::size_t i = 0; i < run.words.size(); ++i) {
        EXPECT_LT(run.bytes[i], 200);
        EXPECT_NE(run.phonemes[i], "fail");
    }
    EXPECT_EQ(run.words.back(), "koniec ");
    const std::string nine = "dziewięćset dziewięćdziesiąt dziewięć";
    EXPECT_EQ(test::joinedWords(run), nine + " bilionów " + nine + " miliardów " + nine +
                                          " milionów " + nine + " tysięcy " + nine + " koniec");
    // Pieces cut from one run close like a word boundary, the last like its token.
    EXPECT_NE(run.lines[0].find("\t\" \"\t"), std::string::npos);
    EXPECT_EQ(run.phonemes[0].substr(run.phonemes[0].size() - 3), "+ +");
}

}  // namespace
