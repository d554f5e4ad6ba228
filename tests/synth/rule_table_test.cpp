// The Polish rule table: its lint over every rule, the known phoneme edge cases, and a table of
// words with the phonemes a Polish reader expects.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "synth/front/front_end.h"
#include "synth/front/letters.h"
#include "synth/front/polish_text.h"
#include "synth/front/rule_stats.h"
#include "tests/synth/front_end_lines.h"

namespace {

// Accepts 0 to 41 except 12 and 23, and above 41 only the two named marks. The parameter has to be
// unsigned: a signed char holding 0x80 or more would be negative and would pass the test against
// 41.
bool isCode(unsigned char b) {
    return (b <= 41 && b != 12 && b != 23) || b == nvl::kPauseMark || b == nvl::kWordMark;
}

// Used only in failure messages. The key *ię *, held in CP1250, prints as *ię_* in UTF-8, so a
// space inside a key can be seen.
std::string visibleKey(const std::string& key) {
    std::string text = nvl::cp1250ToUtf8(key.data(), static_cast<int>(key.size()));
    // Replacing after the conversion cannot damage a Polish letter, because no byte of a
    // multi-byte UTF-8 sequence equals a space.
    for (char& c : text)
        if (c == ' ')
            c = '_';
    return text;
}

// Checks the shape of a rule: one left context mark, at least one letter or space, one right
// context mark, then an output of known codes. It needs splitRules to cut the table cleanly first,
// since the loop sees only what that call returned.
TEST(RuleTableLint, EveryRuleIsWellFormedAndFoundByItsOwnKey) {
    const nvl::RuleTable table = nvl::polishRules();
    std::string problem;
    std::vector<nvl::Rule> rules = nvl::splitRules(table, &problem);
    EXPECT_EQ(problem, "");
    // The length is passed explicitly because an output may hold code 0, which would end a string
    // built from the pointer alone.
    const std::string bytes(reinterpret_cast<const char*>(table.bytes), table.size);
    for (const nvl::Rule& rule : rules) {
        const std::string name = visibleKey(rule.key);
        // This stops the test instead of going on: front() and back() below are undefined on an
        // empty key.
        ASSERT_GE(rule.key.size(), 3u) << name;
        EXPECT_NE(std::string("*&@").find(rule.key.front()), std::string::npos) << name;
        EXPECT_NE(std::string("*@#%").find(rule.key.back()), std::string::npos) << name;
        // Walks the letters between the two context marks. For *rz@ it checks indexes 1 and 2;
        // writing the bound as i + 1 avoids subtracting from an unsigned size.
        for (std::size_t i = 1; i + 1 < rule.key.size(); ++i)
            EXPECT_TRUE(nvl::isSmallLetter(rule.key[i]) || rule.key[i] == ' ') << name;
        EXPECT_FALSE(rule.output.empty()) << name;
        for (char c : rule.output)
            EXPECT_TRUE(isCode(nvl::byteOf(c))) << name << " code " << int(c);
        // The first place where the key and its $ occur must be the rule's own offset. A second
        // rule with the same key fails here, because the search stops at the earlier one.
        EXPECT_EQ(bytes.find(rule.key + '$'), rule.offset) << name << " is shadowed";
    }
    nvl::RuleStats stats = nvl::ruleStats(table);
    // The loop above passes on an empty list, so this floor is what notices a table that lost its
    // rules.
    EXPECT_GE(stats.rules, 440);
    std::cout << "rules: " << stats.rules << " bytes: " << stats.bytes
              << " left: *=" << stats.leftAny << " &=" << stats.leftWordStart
              << " @=" << stats.leftVoiceless << " right: *=" << stats.rightAny
              << " @=" << stats.rightVoiceless << " #=" << stats.rightVoiced
              << " %=" << stats.rightMy << "\n";
}

// Context rules may fail to apply, so each letter needs a rule with * on both sides to fall back
// on. The test looks for that rule in the bytes and then runs the converter on the letter itself.
TEST(RuleTableLint, EverySmallLetterAndTheSpaceHaveAFallback) {
    const nvl::RuleTable table = nvl::polishRules();
    const std::string bytes(reinterpret_cast<const char*>(table.bytes), table.size);
    const std::string letters = nvl::cp1250("aąbcćdeęfghijklłmnńoóprsśtuwvxyzźżq ");
    // 35 letters and the space, one byte each in CP1250. Left in UTF-8 the nine accented letters
    // would take two bytes each, giving 45, and the loop would test halves of letters.
    ASSERT_EQ(letters.size(), 36u);
    for (char letter : letters) {
        std::string key = std::string("*") + letter + "*$";
        EXPECT_NE(bytes.find(key), std::string::npos) << visibleKey(key);
        // The letter alone, in any context, converts.
        char phrase[3] = {letter, ' ', 0};
        std::uint8_t out[nvl::kPhonemeBuffer];
        // A letter without a usable rule makes the converter return -1, so any positive result
        // means the phrase went through.
        EXPECT_GT(nvl::lettersToPhonemes(phrase, 0, out), 0) << visibleKey(key);
    }
}

// Rows every Polish table of this format carries, byte for byte.
TEST(RuleTableLint, HoldsTheKnownRows) {
    const nvl::RuleTable table = nvl::polishRules();
    const std::string bytes(reinterpret_cast<const char*>(table.bytes), table.size);
    const char* const rows[][2] = {
        {"*b*", "40 9"},        {"*b@", "39 20"},       {"*d@", "39 21"},        {"*g@", "39 22"},
        {"*z@", "41 28"},       {"*ż@", "41 30"},       {"*rz@", "41 30"},       {"*w*", "16"},
        {"*w@", "41 27"},       {"@w*", "41 27"},       {"@rz*", "41 30"},       {"*s#", "17"},
        {"*sz#", "19"},         {"*t#", "40 10"},       {"*c#", "40 13"},        {"*f#", "16"},
        {"*ąd%", "5 37 39 21"}, {"*ąb%", "5 36 39 20"}, {"*rz*", "19"},          {"*ó*", "7"},
        {"*ch*", "41 31"},      {"*ci*", "41 25"},      {"*ni*", "38 4"},        {"&a*", "42 1"},
        {"&i*", "42 4"},        {"&nie*", "42 38 2"},   {"*ię *", "32 3 42 43"}, {"* *", "43"}};
    for (const auto& row : rows) {
        // The 0xFF in front and the one added at the end pin the row at both sides, so neither a
        // longer key nor a longer output can match. The row *b* with 40 9 becomes the bytes FF 2A
        // 62 2A 24 28 09 FF.
        std::string rule = "\xFF" + nvl::cp1250(row[0]) + "$";
        std::istringstream codes(row[1]);
        // Extraction fails at the end of the text and ends the loop; each decimal number becomes
        // one byte of the rule.
        for (int code; codes >> code;)
            rule += static_cast<char>(code);
        rule += '\xFF';
        EXPECT_NE(bytes.find(rule), std::string::npos) << row[0];
    }
}

TEST(LettersToPhonemes, FailsOnATableGapAndOnOverlongPhrases) {
    // Two rules, each closed by 0xFF: a gives code 1 and a space gives +. Nothing covers b, which
    // is the gap tried below.
    const unsigned char small[] = {'*', 'a', '*', '$', 1, 0xFF, '*', ' ', '*', '$', '+', 0xFF};
    const nvl::RuleTable table{small, sizeof small};
    std::uint8_t out[nvl::kPhonemeBuffer];
    // The result is a last index and not a length: six bytes are written and 5 comes back.
    EXPECT_EQ(nvl::lettersToPhonemes(table, "aa ", 0, out), 5);  // + 1 1 + * *: index of 2nd mark
    EXPECT_EQ(nvl::lettersToPhonemes(table, "ab ", 0, out), -1);
    // With the space added below, the phrases are 199 and 200 characters long, and the limit lies
    // between them. These calls use the overload without a table.
    std::string fits(198, 'a'), tooLong(199, 'a');
    EXPECT_GT(nvl::lettersToPhonemes((fits + " ").c_str(), 0, out), 0);
    EXPECT_EQ(nvl::lettersToPhonemes((tooLong + " ").c_str(), 0, out), -1);
}

// Readable phoneme names; stops and affricates stand for their closure and release.
std::string codesOf(const std::string& names) {
    // The values are decimal text in the form the front end's lines are compared in. A stop such
    // as p takes two codes, so "+ h l e p" becomes "+ 41 31 33 2 39 20".
    static const std::map<std::string, std::string> codes = {
        {"a", "1"},     {"e", "2"},      {"ę", "3"},      {"i", "4"},      {"o", "5"},
        {"ą", "6"},     {"u", "7"},      {"y", "8"},      {"b", "40 9"},   {"d", "40 10"},
        {"g", "40 11"}, {"dz", "40 13"}, {"dź", "40 14"}, {"dż", "40 15"}, {"w", "16"},
        {"z", "17"},    {"ź", "18"},     {"ż", "19"},     {"p", "39 20"},  {"t", "39 21"},
        {"k", "39 22"}, {"c", "41 24"},  {"ć", "41 25"},  {"cz", "41 26"}, {"f", "41 27"},
        {"s", "41 28"}, {"ś", "41 29"},  {"sz", "41 30"}, {"h", "41 31"},  {"j", "32"},
        {"l", "33"},    {"ł", "34"},     {"r", "35"},     {"m", "36"},     {"n", "37"},
        {"ń", "38"},    {"+", "+"},      {"*", "*"}};
    std::istringstream in(names);
    std::string name, out;
    while (in >> name) {
        auto it = codes.find(name);
        // The message is returned as if it were the codes. It cannot equal a real line, so a
        // mistyped name in a row fails that row and shows the name.
        if (it == codes.end())
            return "unknown phoneme " + name;
        out += (out.empty() ? "" : " ") + it->second;
    }
    return out;
}

// Holds bare pointers, so rows must be built from string literals or other text that outlives the
// test run.
struct WordCase {
    const char* text;
    const char* phonemes;
};

class PolishWords : public ::testing::TestWithParam<WordCase> {};

// Runs once for each row of the list below, through the whole front end and not just the rule
// table.
TEST_P(PolishWords, SoundAsAPolishReaderExpects) {
    test::FrontEndRun run = test::runFrontEnd(GetParam().text);
    // A row's text must come out as a single phrase. The assertion also keeps the index below from
    // reading an empty list.
    ASSERT_EQ(run.phonemes.size(), 1u) << GetParam().text;
    EXPECT_EQ(run.phonemes[0], codesOf(GetParam().phonemes)) << GetParam().text;
}

// In a row, + stands before the first word, between words and after the last, and the line closes
// with * *. A * before the first sound comes from a word-start rule: niebo gets it from &nie*,
// while nic has none. Pairs such as "chleb dla" and "chleb i" show the next word deciding whether
// the final b stays voiced.
INSTANTIATE_TEST_SUITE_P(
    Words, PolishWords,
    ::testing::Values(
        // Edge cases the voice must get right.
        WordCase{"chleb", "+ h l e p + * *"}, WordCase{"w szkole", "+ f + sz k o l e + * *"},
        WordCase{"ona", "+ * o n a + * *"}, WordCase{"noga", "+ n o g a + * *"},
        WordCase{"Ala ma kota.", "+ * a l a + m a + k o t a + * *"},
        // Digraphs and soft consonants.
        WordCase{"rzeka", "+ ż e k a + * *"}, WordCase{"krzak", "+ k sz a k + * *"},
        WordCase{"trzy", "+ t sz y + * *"}, WordCase{"chrzan", "+ h sz a n + * *"},
        WordCase{"dziecko", "+ dź e c k o + * *"}, WordCase{"dzień", "+ dź e ń + * *"},
        WordCase{"dzieci", "+ dź e ć i + * *"}, WordCase{"ciocia", "+ ć o ć a + * *"},
        WordCase{"cicho", "+ ć i h o + * *"}, WordCase{"siła", "+ ś i ł a + * *"},
        WordCase{"zima", "+ ź i m a + * *"}, WordCase{"nic", "+ ń i c + * *"},
        WordCase{"niebo", "+ * ń e b o + * *"}, WordCase{"oknie", "+ * o k ń e + * *"},
        WordCase{"koń", "+ k o ń + * *"}, WordCase{"się", "+ ś e + * *"},
        WordCase{"xero", "+ k s e r o + * *"},
        // w after and before voiceless consonants.
        WordCase{"twój", "+ t f u j + * *"}, WordCase{"kwiat", "+ k f j a t + * *"},
        WordCase{"krew", "+ k r e f + * *"}, WordCase{"wtorek", "+ f t o r e k + * *"},
        WordCase{"wszystko", "+ f sz y s t k o + * *"},
        WordCase{"pierwszy", "+ p j e r f sz y + * *"}, WordCase{"odwaga", "+ * o d w a g a + * *"},
        // Final devoicing and voicing assimilation, inside words and across them.
        WordCase{"ząb", "+ z o m p + * *"}, WordCase{"sąd", "+ s o n t + * *"},
        WordCase{"gwiazd", "+ g w j a s t + * *"}, WordCase{"mózg", "+ m u s k + * *"},
        WordCase{"lekarz", "+ l e k a sz + * *"}, WordCase{"już", "+ j u sz + * *"},
        WordCase{"prośba", "+ p r o ź b a + * *"}, WordCase{"liczba", "+ l i dż b a + * *"},
        WordCase{"chodźmy", "+ h o ć m y + * *"}, WordCase{"róbmy", "+ r u p m y + * *"},
        WordCase{"zmiana", "+ z m j a n a + * *"}, WordCase{"brzmi", "+ b ż m i + * *"},
        WordCase{"książka", "+ k ś ą sz k a + * *"},
        WordCase{"chleb dla", "+ h l e b + d l a + * *"},
        WordCase{"chleb i", "+ h l e p + * i + * *"},
        WordCase{"tak dobrze", "+ t a g + d o b ż e + * *"},
        WordCase{"jest dobrze", "+ j e z d + d o b ż e + * *"},
        WordCase{"krew mi", "+ k r e f + m i + * *"},
        // Prepositions.
        WordCase{"z pracy", "+ s + p r a c y + * *"}, WordCase{"z domu", "+ z + d o m u + * *"},
        WordCase{"z nim", "+ z + ń i m + * *"}, WordCase{"z zimą", "+ ź + ź i m ą + * *"},
        WordCase{"w domu", "+ w + d o m u + * *"}, WordCase{"w lesie", "+ w + l e ś e + * *"},
        // Nasal vowels.
        WordCase{"kąt", "+ k o n t + * *"}, WordCase{"mąka", "+ m o n k a + * *"},
        WordCase{"ręka", "+ r e n k a + * *"}, WordCase{"zęby", "+ z e m b y + * *"},
        WordCase{"będzie", "+ b e ń dź e + * *"}, WordCase{"idę", "+ * i d e + * *"},
        WordCase{"pięć", "+ p j e ń ć + * *"}, WordCase{"dziesięć", "+ dź e ś e ń ć + * *"},
        WordCase{"tysiąc", "+ t y ś o n c + * *"}, WordCase{"piąty", "+ p j o n t y + * *"},
        WordCase{"więcej", "+ w j e n c e j + * *"}, WordCase{"dziękuję", "+ dź e n k u j e + * *"},
        WordCase{"wziął", "+ w ź o ł + * *"}, WordCase{"wzięła", "+ w ź e ł a + * *"},
        WordCase{"gęś", "+ g ę ś + * *"}, WordCase{"idą", "+ * i d ą + * *"}));

}  // namespace
