// Grade translation over tables the tests write: matching, context, fields, signs, the literal
// mark, punctuation look-ahead, typing against reading, and the sign pass of a line.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "VStrings"
#include "shell/core/key_reading.h"
#include "shell/editor/braille_table.h"
#include "shell/editor/braille_translation.h"

namespace shell {
namespace {

// A table as loaded: its byte-order mark, then lines ended by CR LF.
std::u16string tableText(const std::vector<std::u16string>& lines) {
    std::u16string text = u"\uFEFF";
    for (const std::u16string& line : lines)
        text += line + u"\r\n";
    return text;
}

class BrailleFixture : public ::testing::Test {
protected:
    BrailleFixture() {
        env.table = [this](int index) -> const char16_t* {
            auto found = tables.find(index);
            return found == tables.end() ? nullptr : found->second.c_str();
        };
        auto letterOrDigit = [](char16_t c) {
            return toUpperCase(c) != c || foldCase(c) != c || (c >= u'0' && c <= u'9');
        };
        env.isReadingLetterOrDigit = letterOrDigit;
        env.isReadingDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
        env.isSystemLetter = [](char16_t c) { return toUpperCase(c) != c || foldCase(c) != c; };
        env.nextKey = [this]() -> char16_t {
            if (keys.empty())
                return 0;
            const char16_t c = keys.front();
            keys.erase(keys.begin());
            return c;
        };
        env.sleepRequested = [] { return false; };
        env.language = kPolishLanguage;
    }

    // Feeds typed keys until they are used up: one output per call.
    std::vector<std::u16string> type(const std::u16string& typed, int grade, bool ownTable) {
        keys = typed;
        state.lastChar = u' ';
        std::vector<std::u16string> outputs;
        while (!keys.empty() || !state.input.empty()) {
            translateBrailleWord(state, env, grade, ownTable, false);
            outputs.push_back(state.output);
        }
        return outputs;
    }
    std::u16string typeJoined(const std::u16string& typed, int grade, bool ownTable = true) {
        std::u16string all;
        for (const std::u16string& out : type(typed, grade, ownTable))
            all += out;
        return all;
    }
    std::u16string line(std::u16string text, int grade, bool textDocument = false) {
        translateBrailleLine(text, env, grade, textDocument);
        return text;
    }

    std::map<int, std::u16string> tables;
    std::u16string keys;
    BrailleEnvironment env;
    BrailleTranslationState state;
};

TEST(BrailleTableTest, CodesHaveTwoToFourDigits) {
    const std::vector<std::pair<char16_t, std::u16string>> cases = {
        {u'\x05', u"#05"}, {u'a', u"#61"}, {u'\u0105', u"#105"}, {u'\u20ac', u"#20ac"}};
    for (const auto& [c, code] : cases) {
        std::u16string key;
        appendBrailleCode(key, c);
        EXPECT_EQ(key, code);
    }
}

TEST(BrailleTableTest, FieldsStopAtTheirEndsAndReadCodes) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"abc;def", u"abc"},
        {u"ab\r\nxy", u"ab"},
        {u"a\tb", u"ab"},         // a TAB outside a code is skipped
        {u"#22", u"\""},          // a code to the text's end
        {u"#22\t#41;x", u"\"A"},  // a TAB ends a code
        {u"#1x05;", u"\u0105"},   // other characters inside a code are skipped
        {u"#;z", u""},            // a '#' without digits is no code
        {u"#105", u"\u0105"},
        {u"0123456789abcdefghijkl", u"0123456789abcdefghi"},  // 19 characters read
        {u"012345678901234567#41", u"012345678901234567"},    // the code's '#' is the 19th
    };
    for (const auto& [field, expected] : cases)
        EXPECT_EQ(readBrailleField(field), expected) << std::string(field.begin(), field.end());
}

TEST(BrailleTableTest, TheIndexFindsWhatTheTextSearchFinds) {
    const std::u16string table =
        u"#_#61#_\tfirst line\r\n#_#61#62#_\tAB\r\n#_#61#_\tA\r\n#_#61#_\tagain\n#L#61\r\n"
        u"\n#_#7a#_";
    const BrailleTableIndex index(table);
    for (const std::u16string key : {u"#_#61", u"#_#61#_", u"#_#61#62", u"#L#61", u"#L#61#_",
                                     u"#_#7a#_", u"#_#7a#_x", u"", u"#", u"#_#62"}) {
        EXPECT_EQ(index.find(key), findBrailleEntry(table, key)) << utf16ToUtf8(key);
        EXPECT_EQ(index.hasLineStartingWith(key),
                  findBrailleEntry(table, key) != std::u16string_view::npos)
            << utf16ToUtf8(key);
    }
    // The earlier of two lines wins, whatever their order as texts.
    EXPECT_EQ(index.find(u"#_#61"), table.find(u"#_#61#62"));
}

TEST_F(BrailleFixture, LongestMatchBacksOffAndTheFirstLineIsNeverFound) {
    tables[1] = tableText({
        u"#_#78#_\tFIRST",  // the first line: never found
        u"#_#61#_\tA",
        u"#_#61#62#_\tAB",
        u"#_#61#62#63#_\tABC",
        u"#L#62#_\tb-end",
        u"#L#64#L\td-in",
        u"#_#105#_\tq",
    });
    EXPECT_EQ(line(u"abc ab a x", 1), u"ABC AB A x");
    // "abd": the match grows to "ab", backs off to "a" with the context of 'b' (not in the
    // table), so 'a' passes unchanged and 'b' then 'd' are matched by the next calls.
    EXPECT_EQ(line(u"abd", 1), u"abd");
    EXPECT_EQ(line(u"xb", 1), u"xb-end");
    EXPECT_EQ(line(u"xdx", 1), u"xd-inx");
    EXPECT_EQ(line(u"\u0105", 1), u"q");
    // Typing: "ab" produces nothing until the blank ends the match, then the blank begins the
    // next call.
    const std::vector<std::u16string> outputs = type(u"ab ", 1, true);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0], u"AB");
    EXPECT_EQ(outputs[1], u" ");
}

TEST_F(BrailleFixture, ContextMarkersTellWordBoundaryFromText) {
    tables[1] = tableText(
        {u"header", u"#_#6b#_\tword", u"#L#6b#_\tend", u"#_#6b#L\tstart", u"#L#6b#L\tmid"});
    EXPECT_EQ(line(u"k xk kx xkx", 1), u"word xend startx xmidx");
}

TEST_F(BrailleFixture, ALineEndEndsAWordAsABlankDoes) {
    tables[1] = tableText({u"header", u"#_#6b#_\tkot", u"#_#6b#2e#_\tkropka"});
    // A whole-word entry matches a word closing a line, in a saved line and while typing.
    EXPECT_EQ(line(u"ala k\r\nk ma k.\r\n", 1), u"ala kot\r\nkot ma kropka\r\n");
    EXPECT_EQ(typeJoined(u"k\r", 1), u"kot\r");
    // A capital sign typed at a line's start raises the letter after it.
    EXPECT_EQ(typeJoined(u"x\r\n$b", 1), u"x\r\nB");
}

TEST_F(BrailleFixture, NoTableLetsCharactersPassOnePerCall) {
    const std::vector<std::u16string> outputs = type(u"$ab", 1, true);
    EXPECT_EQ(outputs, (std::vector<std::u16string>{u"$", u"a", u"b"}));
    EXPECT_EQ(line(u"x_y z", 1), u"x_y z");
}

TEST_F(BrailleFixture, SignsAreRecognisedOnlyWithATableOtherThanZero) {
    const std::vector<std::u16string> table = {u"header", u"#_#61#_\tal", u"#L#61#_\tal"};
    tables[0] = tableText(table);
    tables[1] = tableText(table);
    EXPECT_EQ(typeJoined(u"$a ", 1), u"Al ");
    EXPECT_EQ(typeJoined(u"$a ", 0), u"$al ");
    // Number mode: 'a', 'b' as '1', '2', one per call (no entries begin with digits); 'j' is 0.
    EXPECT_EQ(type(u"#abj ", 1, true), (std::vector<std::u16string>{u"1", u"2", u"0", u" "}));
    EXPECT_EQ(typeJoined(u"#ab ", 0), u"#ab ");
    // A sign only after a separator.
    EXPECT_EQ(typeJoined(u"x$a ", 1), u"x$al ");
}

TEST_F(BrailleFixture, TheLiteralMarkPassesCharactersUntilASeparator) {
    const std::vector<std::u16string> table = {u"header", u"#_#61#_\tA!", u"#L#61#_\tA!",
                                               u"#_#61#L\tA!", u"#L#61#L\tA!"};
    tables[1] = tableText(table);
    tables[3] = tableText(table);
    EXPECT_EQ(typeJoined(u"_aa a", 1), u"aa A!");
    // At grade index 3 character 132 is the mark and '_' is an ordinary character.
    EXPECT_EQ(typeJoined(u"\x84"
                         u"aa a",
                         3),
              u"aa A!");
    EXPECT_EQ(typeJoined(u"_a", 3), u"_A!");
    // A capital sign under the literal mark raises the next character.
    EXPECT_EQ(typeJoined(u"_$a ", 1), u"A ");
}

TEST_F(BrailleFixture, PunctuationLooksAheadAndARepeatedMarkIsNeverLookedUp) {
    tables[1] = tableText({
        u"header",
        u"#L#2e#_\tfull-stop",
        u"#L#2e#L\tinner-dot",
        u"#L#78#_\tX",  // 'x' before a '.' that ends a word
        u"#L#78#L\tY",
        u"#_#78#_\tX",
        u"#_#78#L\tY",
    });
    // 'x' before '.': the look-ahead past '.' decides the context of 'x'.
    EXPECT_EQ(line(u"x. ", 1), u"Xfull-stop ");
    EXPECT_EQ(line(u"x.x", 1), u"Yinner-dotX");
    // A '.' typed after a '.' is never looked up and passes unchanged; after a letter it is.
    for (const auto& [before, expected] :
         std::vector<std::pair<char16_t, std::u16string>>{{u'.', u"."}, {u'x', u"full-stop"}}) {
        state = BrailleTranslationState();
        state.lastChar = before;
        keys = u". ";
        translateBrailleWord(state, env, 1, true, false);
        EXPECT_EQ(state.output, expected);
    }
}

TEST_F(BrailleFixture, BraDocumentTypesWithTableZeroAndReadsWithTableTwo) {
    tables[0] = tableText({u"header", u"#_#61#62#_\tzero"});
    tables[2] = tableText({u"header", u"#_#61#62#_\ttwo", u"#_#61#_\tuno"});
    // Typing in a .bra (own-table flag 0): grade 2 uses table 0, and no capital sign.
    EXPECT_EQ(typeJoined(u"ab ", 2, false), u"zero ");
    EXPECT_EQ(typeJoined(u"$a ", 2, false), u"$a ");
    // The same text read aloud or saved: the word pass uses table 2.
    EXPECT_EQ(line(u"ab a", 2), u"two uno");
    // A .txt document typed at grade 2 uses its own table.
    EXPECT_EQ(typeJoined(u"ab ", 2, true), u"two ");
}

TEST_F(BrailleFixture, AGradeOneDigitEndsTheContextAsAWordBoundary) {
    const std::vector<std::u16string> table = {u"header", u"#_#79#L\t7", u"#_#78#_\tnum",
                                               u"#L#78#_\ttext"};
    tables[1] = tableText(table);
    tables[2] = tableText(table);
    EXPECT_EQ(line(u"yx", 1), u"7num");
    EXPECT_EQ(line(u"yx", 2), u"7text");
}

TEST_F(BrailleFixture, SignPassOfALine) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"$a", u"A"},
        {u"$$ab c", u"AB c"},
        {u"$1", u"1"},
        {u"$A", u"$A"},
        {u"#abc.de", u"123.45"},
        {u"#ab.c", u"12.c"},
        {u"#k", u"#k"},
        {u"abc$", u"abc"},
        {u"abc#", u"abc#"},
        {u"#ab c", u"12 c"},
        {u"$\u00f3semka", u"\u00d3semka"},
        {u"$\u0105", u"\u0104"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(line(text, 0), expected) << std::string(text.begin(), text.end());
    EXPECT_EQ(line(u"", 0), u"");
    std::u16string empty;
    EXPECT_EQ(translateBrailleLine(empty, env, 0, false), 0);
}

TEST_F(BrailleFixture, LongLinesLoseNothing) {
    tables[2] = tableText({u"header", u"#_#61#_\tabcdefghij", u"#L#61#_\tabcdefghij"});
    std::u16string text;
    for (int i = 0; i < 900; ++i)
        text += u"a ";
    const std::u16string out = line(text, 2);
    EXPECT_EQ(out.size(), 900u * 11u);
    EXPECT_EQ(line(u"a a", 2), u"abcdefghij abcdefghij");  // the added blank is not kept
    std::u16string word(600, u'x');
    EXPECT_EQ(line(word, 2), word);
}

TEST_F(BrailleFixture, ToUpperForLanguageKnowsItsLetters) {
    EXPECT_EQ(toUpperForLanguage(u'\u00f3', kPolishLanguage), u'\u00d3');
    EXPECT_EQ(toUpperForLanguage(u'\u017c', kPolishLanguage), u'\u017b');
    EXPECT_EQ(toUpperForLanguage(u'\u0105', 1034), u'\u0105');
    EXPECT_EQ(toUpperForLanguage(u'\u00e7', 1034), u'\u00c7');
    EXPECT_EQ(toUpperForLanguage(u'\u00b9', kPolishLanguage), u'\u00b9');  // not Windows-1250
}

}  // namespace
}  // namespace shell
