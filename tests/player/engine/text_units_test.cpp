// The unit searches on small texts: which stretch a previous or next paragraph, sentence or
// word move reads, and what they answer at either end of the text.
#include "player/engine/text_units.h"

#include <gtest/gtest.h>

#include <string>

namespace faroven {
namespace {

TextCharReader readerOf(const std::u16string& text) {
    return [&text](uint32_t index, char16_t& out) {
        if (index >= text.size())
            return 111;
        out = text[index];
        return 0;
    };
}

struct UnitCase {
    const char* label;
    std::u16string text;
    bool forward;
    TextUnit unit;
    uint32_t start;
    int32_t result;
    std::u16string unitText;  // what [start, start + length) holds afterwards
};

TEST(TextUnits, EachMoveFindsExactlyItsUnit) {
    const std::u16string s = u"Ala ma kota. Kot ma psa. Pies je.";
    const std::u16string p = u"Raz dwa.\nDrugi akapit.\nTrzeci.";
    const UnitCase cases[] = {
        {"next sentence", s, true, kSentenceUnit, 0, 0, u"Kot ma psa."},
        // The "," after an abbreviation's point starts no unit: the words after it do.
        {"next sentence after St.,", u"Mieszka przy 2677 Palmer St., Springfield. Koniec.", true,
         kSentenceUnit, 0, 0, u"Springfield."},
        {"prev sentence before Koniec", u"Mieszka przy 2677 Palmer St., Springfield. Koniec.",
         false, kSentenceUnit, 43, 0, u"Springfield."},
        {"next sentence from mid", s, true, kSentenceUnit, 5, 0, u"Kot ma psa."},
        // From the start of sentence 3 only sentence 2 is read, not 2 and 3.
        {"prev sentence from sentence 3", s, false, kSentenceUnit, 25, 0, u" Kot ma psa."},
        {"prev sentence from the blank before 3", s, false, kSentenceUnit, 24, 0, u" Kot ma psa."},
        {"prev sentence inside 3 rereads 3", s, false, kSentenceUnit, 28, 0, u" Pies je."},
        {"prev sentence at 0", s, false, kSentenceUnit, 0, 1, u"Ala ma kota."},
        {"prev sentence inside the first", s, false, kSentenceUnit, 4, 0, u"Ala ma kota."},
        {"next sentence in the last", s, true, kSentenceUnit, 26, 2, u""},
        {"next paragraph", p, true, kParagraphUnit, 0, 0, u"Drugi akapit.\n"},
        {"prev paragraph from the third", p, false, kParagraphUnit, 23, 0, u"Drugi akapit.\n"},
        {"prev paragraph at 0", p, false, kParagraphUnit, 0, 1, u"Raz dwa.\n"},
        {"next paragraph in the last", p, true, kParagraphUnit, 24, 2, u""},
        {"next word", s, true, kWordUnit, 0, 0, u"ma "},
        {"prev word from a word start", s, false, kWordUnit, 7, 0, u"ma "},
        {"prev word inside a word", s, false, kWordUnit, 8, 0, u"kota. "},
        {"five sentences forward stop at the end", s, true, kFifthSentenceUnit, 0, 0,
         u"Kot ma psa. Pies je."},
    };
    for (const UnitCase& c : cases) {
        SCOPED_TRACE(c.label);
        uint32_t start = c.start, length = 0;
        const TextCharReader read = readerOf(c.text);
        const uint32_t size = static_cast<uint32_t>(c.text.size());
        const int32_t result = c.forward ? findNextTextUnit(read, start, length, size, c.unit)
                                         : findPreviousTextUnit(read, start, length, size, c.unit);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(c.text.substr(start, length), c.unitText);
    }
}

TEST(TextUnits, LimitsAndFailures) {
    const std::u16string longWord(120, u'a');
    uint32_t start = 0, length = 0;
    // A word longer than its limit stops at 50 characters.
    const std::u16string text = u"x " + longWord;
    EXPECT_EQ(findNextTextUnit(readerOf(text), start, length, uint32_t(text.size()), kWordUnit), 0);
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(length, 50u);

    // An empty text has no unit either way.
    const std::u16string empty;
    start = 0;
    EXPECT_EQ(findPreviousTextUnit(readerOf(empty), start, length, 0, kSentenceUnit), 2);
    EXPECT_EQ(findNextTextUnit(readerOf(empty), start, length, 0, kSentenceUnit), 2);

    // A reader's error comes back unchanged.
    const TextCharReader failing = [](uint32_t, char16_t&) { return 111; };
    start = 10;
    EXPECT_EQ(findPreviousTextUnit(failing, start, length, 20, kSentenceUnit), 111);
    start = 0;
    EXPECT_EQ(findNextTextUnit(failing, start, length, 20, kSentenceUnit), 111);
}

}  // namespace
}  // namespace faroven
