// CLanguageDescriptor without files: built-in descriptions, default sets, the description table
// and its pool, language names.

#include <gtest/gtest.h>

#include <string>

#include "speech/language/language_descriptor.h"
#include "tests/speech/recorded_language_log.h"

namespace {

// Counted through the lookup itself, so the descriptor's own list is checked against it.
int describedCodes(const CLanguageDescriptor& language) {
    // The lookup returns an empty string for a code without a description, so each non-empty
    // result counts as one.
    int count = 0;
    // The counter is wider than char16_t because 0xFFFF is tested too: a 16-bit counter would wrap
    // to 0 there and the loop would not end.
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
        count += *language.getCharDescription(static_cast<char16_t>(code)) != 0;
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and do not compile in a
    // function that returns int. On a mismatch the count still reaches the caller.
    EXPECT_EQ(static_cast<std::size_t>(count), language.describedCodes().size());
    return count;
}

TEST(LanguageDescriptor, BuiltInListsCoverTheirCodes) {
    // Both English codes give 191. A language with no built-in list, 0 and the largest LCID must
    // construct normally and describe nothing.
    const struct {
        uint32_t lcid;
        int codes;
    } cases[] = {{1045, 263}, {1033, 191}, {2057, 191}, {1029, 0}, {0, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcid);
        CLanguageDescriptor language(c.lcid);
        EXPECT_EQ(c.codes, describedCodes(language));
    }
}

// An empty expected text means the code has no description, as with 0x7F in Polish or the plain
// letter a in English. The lists stay apart: 0x80 is empty in Polish but "unicode 8 0" in English.
TEST(LanguageDescriptor, BuiltInRowsReadAsWritten) {
    const struct {
        uint32_t lcid;
        char16_t code;
        const char16_t* text;
    } rows[] = {
        {1045, 0x00, u" "},
        {1045, 0x20, u"odstęp"},
        {1045, 0x2E, u"kropka"},
        {1045, 0x30, u"0"},
        {1045, 0x41, u"A"},
        {1045, 0x42, u"Be"},
        {1045, 0x59, u"Igrek"},
        {1045, 0x61, u"a"},
        {1045, 0x62, u"be"},
        {1045, 0x0107, u"cie"},
        {1045, 0x017C, u"żet"},
        {1045, 0x0106, u"Cie"},
        {1045, 0x00D3, u"U kreskowane"},
        {1045, 0x00F3, u"u kreskowane"},
        {1045, 0x09, u"tabulator"},
        {1045, 0x84, u"cudzysłów dolny"},
        {1045, 0x96, u"półpauza"},
        {1045, 0xA7, u"paragraf"},
        {1045, 0xB0, u"stopień"},
        {1045, 0xE9, u"e z akcentem"},
        // Latin-1 positions name their own characters, never the Polish letters of Windows-1250.
        {1045, 0xA5, u"jen"},
        {1045, 0xB9, u"indeks górny jeden"},
        {1045, 0xF1, u"en z tyldą"},
        {1045, 0x7F, u""},
        {1045, 0x80, u""},
        {1033, 0x00, u"nul"},
        {1033, 0x20, u"space"},
        {1033, 0x21, u"bang"},
        {1033, 0x2E, u"period"},
        {1033, 0x80, u"unicode 8 0"},
        {1033, 0x8D, u"ansi 141"},
        {1033, 0xA4, u"jot"},
        {1033, 0xFE, u"lowercase thorn"},
        {1033, u'a', u""},
        {1033, u'5', u""},
        {2057, 0x2E, u"period"},
    };
    CLanguageDescriptor polish(1045), english(1033), british(2057);
    for (const auto& row : rows) {
        const CLanguageDescriptor& language = row.lcid == 1045   ? polish
                                              : row.lcid == 1033 ? english
                                                                 : british;
        EXPECT_EQ(std::u16string(row.text), language.getCharDescription(row.code))
            << row.lcid << " " << std::hex << int(row.code);
    }
}

TEST(LanguageDescriptor, SetsFallBackToTheirDefaults) {
    // No file is loaded, so the answers below come from the defaults.
    CLanguageDescriptor language(1029);
    const std::u16string all = u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    for (char16_t c = 0; c < 0x80; ++c) {
        SCOPED_TRACE(int(c));
        EXPECT_EQ(c >= u'0' && c <= u'9', language.isDigit(c) != 0);
        EXPECT_EQ(c >= u'a' && c <= u'z', language.isLowercase(c) != 0);
        EXPECT_EQ(c >= u'A' && c <= u'Z', language.isUppercase(c) != 0);
        EXPECT_EQ(all.find(c) != std::u16string::npos && c != 0,
                  language.belongToAllPunctuation(c) != 0);
    }
    EXPECT_EQ(std::u16string(u"!,.:;?"),
              language.effectiveValue(LanguageValue::IntonationPunctuationSet));
    EXPECT_EQ(std::u16string(u"!+,.:;<=>?"),
              language.effectiveValue(LanguageValue::SomePunctuationSet));
    EXPECT_EQ(std::u16string(u"!\"$%'()+,-./:;<=>?[\\]`{}"),
              language.effectiveValue(LanguageValue::MostPunctuationSet));
    // '#' is in the all set but not in the most set, which tells the two apart.
    EXPECT_FALSE(language.belongToMostPunctuation(u'#'));
    // The default letters are plain ASCII; ą becomes a letter once a file's set lists it.
    EXPECT_FALSE(language.isLetter(u'ą'));
    // This phrase has no default: getValue reports the absence as null, effectiveValue as an empty
    // string.
    EXPECT_EQ(nullptr, language.getValue(LanguageValue::CapitalLetterPhrase));
    EXPECT_EQ(std::u16string(), language.effectiveValue(LanguageValue::CapitalLetterPhrase));
}

TEST(LanguageDescriptor, LaterDescriptionsReplaceEarlierOnes) {
    CLanguageDescriptor language(1045);
    // The length decides, not the terminator: 5 characters of the longer text give "punkt".
    EXPECT_EQ(1, language.addCharDescription(0x2E, u"punkt i dalej", 5));
    EXPECT_EQ(std::u16string(u"punkt"), language.getCharDescription(0x2E));
    // 0xFFFF is the last code the table takes and 0x10000 the first it refuses. Cut to 16 bits,
    // 0x10000 would become 0, so the range has to be checked on the wider value.
    EXPECT_EQ(1, language.addCharDescription(0xFFFF, u"koniec", 6));
    EXPECT_EQ(std::u16string(u"koniec"), language.getCharDescription(0xFFFF));
    EXPECT_EQ(std::u16string(), language.getCharDescription(0xFFFE));
    EXPECT_EQ(std::u16string(), language.getCharDescription(0x4E00)) << "a row never allocated";
    EXPECT_EQ(0, language.addCharDescription(0x10000, u"za daleko", 9));
    EXPECT_EQ(std::u16string(u"odstęp"), language.getCharDescription(0x20)) << "not wrapped";
}

TEST(LanguageDescriptor, AFullPoolRefusesWithoutTouchingStoredTexts) {
    test::RecordedLanguageLog log;
    // 1029 has no built-in descriptions, so only this test's texts take room in the pool.
    CLanguageDescriptor language(1029);
    // Each text fills a whole block: the 100 blocks hold 100 of them.
    const std::u16string blockFiller(DescriptionPool::kBlockCharacters - 1, u'x');
    for (char16_t code = 1; code <= 100; ++code)
        ASSERT_EQ(1, language.addCharDescription(code, blockFiller.c_str(), blockFiller.size()));
    // Even one character with its terminator finds no room now. The next text is kBlockCharacters
    // long before its terminator, too long for a block even in an empty pool.
    EXPECT_EQ(0, language.addCharDescription(0x2013, u"k", 1));
    EXPECT_EQ(0, language.addCharDescription(0x2013, blockFiller.c_str(), blockFiller.size() + 1));
    EXPECT_EQ(std::u16string(), language.getCharDescription(0x2013));
    EXPECT_EQ(blockFiller, language.getCharDescription(1));
    EXPECT_EQ(blockFiller, language.getCharDescription(100));
    EXPECT_TRUE(log.assertions().empty()) << "a full pool is not an allocation failure";
}

TEST(LanguageDescriptor, NamesTheLanguageFolders) {
    EXPECT_EQ(std::u16string(u"Polish"), CLanguageDescriptor::getLanguageName(1045));
    EXPECT_EQ(std::u16string(u"English"), CLanguageDescriptor::getLanguageName(1033));
    EXPECT_EQ(std::u16string(u"English"), CLanguageDescriptor::getLanguageName(2057));
    EXPECT_EQ(std::u16string(u"Norwegian (Bokmal)"), CLanguageDescriptor::getLanguageName(1044));
    EXPECT_EQ(std::u16string(u"Portuguese"), CLanguageDescriptor::getLanguageName(2070));
    // A language without a name gives an empty string and not null, from which a u16string cannot
    // be built.
    EXPECT_EQ(std::u16string(), CLanguageDescriptor::getLanguageName(1041));
}

}  // namespace
