// The Polish letters in Unicode and Windows-1250 (case maps, conversions both ways) and one
// packed UTF-8 sequence decoded; every value outside the tables must come back unchanged.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "shell/core/polish_letters.h"
#include "shell/core/utf8_char.h"

namespace {

// capital: Unicode, Windows-1250; small: Unicode, Windows-1250.
struct PolishRow {
    // Used only to label a failed check.
    const char* letter;
    char16_t capital;
    char16_t capitalCp;
    char16_t small;
    char16_t smallCp;
};
// Ó and ó have the same value in both code spaces, 211 and 243; the other sixteen letters differ.
constexpr std::array<PolishRow, 9> kPolish = {{
    {"Ą", 260, 165, 261, 185},
    {"Ć", 262, 198, 263, 230},
    {"Ę", 280, 202, 281, 234},
    {"Ł", 321, 163, 322, 179},
    {"Ń", 323, 209, 324, 241},
    {"Ó", 211, 211, 243, 243},
    {"Ś", 346, 140, 347, 156},
    {"Ź", 377, 143, 378, 159},
    {"Ż", 379, 175, 380, 191},
}};

// One function serves both code spaces without being told which is meant: 260 gives 261 and 165
// gives 185. A letter already in the wanted case comes back as it is.
TEST(PolishCase, MapsBothCodeSpacesWithinThemselves) {
    for (const PolishRow& row : kPolish) {
        EXPECT_EQ(row.small, shell::toLowerPolish(row.capital)) << row.letter;
        EXPECT_EQ(row.smallCp, shell::toLowerPolish(row.capitalCp)) << row.letter;
        EXPECT_EQ(row.capital, shell::toUpperPolish(row.small)) << row.letter;
        EXPECT_EQ(row.capitalCp, shell::toUpperPolish(row.smallCp)) << row.letter;
        EXPECT_EQ(row.small, shell::toLowerPolish(row.small)) << row.letter;
        EXPECT_EQ(row.capitalCp, shell::toUpperPolish(row.capitalCp)) << row.letter;
    }
    EXPECT_EQ(u'a', shell::toLowerPolish(u'A'));
    EXPECT_EQ(u'Z', shell::toUpperPolish(u'z'));
}

TEST(PolishCase, EveryOtherValueIsUnchanged) {
    std::set<char16_t> mapped;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        mapped.insert(c);
        // ASCII small letters lie 32 above their capitals.
        mapped.insert(static_cast<char16_t>(c + 32));
    }
    for (const PolishRow& row : kPolish)
        mapped.insert({row.capital, row.capitalCp, row.small, row.smallCp});
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        if (mapped.count(unit) != 0)
            continue;
        // ASSERT stops at the first wrong value; EXPECT could report tens of thousands.
        ASSERT_EQ(unit, shell::toLowerPolish(unit)) << c;  // e.g. É 201, Š 352, ß
        ASSERT_EQ(unit, shell::toUpperPolish(unit)) << c;
    }
}

// Nine capitals and nine small letters make 18, but Ó and ó convert to themselves, which leaves
// the 16 of the name.
TEST(PolishCodePage, ConvertsThe16LettersBothWaysAndNothingElse) {
    std::set<char16_t> cpValues;
    std::set<char16_t> unicodeValues;
    for (const PolishRow& row : kPolish) {
        for (const auto& [unicode, cp] :
             {std::pair{row.capital, row.capitalCp}, std::pair{row.small, row.smallCp}}) {
            EXPECT_EQ(unicode, shell::cp1250ToUnicode(cp)) << row.letter;
            EXPECT_EQ(cp, shell::polishToCp1250(unicode)) << row.letter;
            // The answer is the Windows-1250 code itself and not a plain 1, so a caller may use it
            // as a truth value or as the converted letter.
            EXPECT_EQ(cp, shell::isPolishDiacritic(unicode)) << row.letter;
            cpValues.insert(cp);
            unicodeValues.insert(unicode);
        }
    }
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        // Each direction has its own set of exceptions. For example 165 becomes 260 on the way to
        // Unicode, but is no Polish letter there and must pass through polishToCp1250 unchanged.
        if (cpValues.count(unit) == 0) {  // 0x80 (€), 0x8A (Š) and the rest stay as they are
            ASSERT_EQ(unit, shell::cp1250ToUnicode(unit)) << c;
        }
        if (unicodeValues.count(unit) == 0) {
            ASSERT_EQ(unit, shell::polishToCp1250(unit)) << c;
        }
    }
}

TEST(DecodeUtf8Char, GivesTheCodePointOrTheReplacementCharacter) {
    struct Case {
        const char* label;
        // The bytes of the sequence, the first one highest. 0xC485 holds C4 and 85: 4 from the
        // lead and 5 from the continuation give 4 * 64 + 5 = 261, which is 0x0105.
        uint32_t packed;
        char16_t expected;
    };
    // The refused values include some that would decode by plain bit arithmetic: C0 80 would give
    // 0 and ED A0 80 would give 0xD800, half of a surrogate pair. A four-byte character cannot fit
    // the single char16_t returned.
    const std::vector<Case> cases = {
        {"C4 85 is ą", 0xC485, 0x0105},
        {"C3 B3 is ó", 0xC3B3, 0x00F3},
        {"C5 BB is Ż", 0xC5BB, 0x017B},
        {"DF BF, the last two-byte code point", 0xDFBF, 0x07FF},
        {"E2 82 AC is €", 0xE282AC, 0x20AC},
        {"E2 80 9E is „", 0xE2809E, 0x201E},
        {"E2 80 94 is the em dash", 0xE28094, 0x2014},
        {"E0 A0 80, the first three-byte code point", 0xE0A080, 0x0800},
        {"EF BF BD is U+FFFD itself", 0xEFBFBD, 0xFFFD},
        {"one ASCII byte", 0x41, u'A'},
        {"a continuation byte alone", 0x85, 0xFFFD},
        {"a lead without its continuation", 0xC441, 0xFFFD},
        {"two bytes of a three-byte sequence", 0xE282, 0xFFFD},
        {"overlong two-byte", 0xC080, 0xFFFD},
        {"overlong three-byte", 0xE08080, 0xFFFD},
        {"a surrogate", 0xEDA080, 0xFFFD},
        {"two characters packed as one", 0xC48541, 0xFFFD},
        {"a four-byte lead", 0xF09F98, 0xFFFD},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, shell::decodeUtf8Char(c.packed)) << c.label;
}

}  // namespace
