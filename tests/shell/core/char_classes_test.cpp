// The entry field's class mask and punctuation naming at the active level, over fake class
// exports: which bit accepts what, which level names what, and the 512-character limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/char_classes.h"
#include "tests/shell/core/text_fakes.h"

namespace {

// The mask is a sum of bits and one matching class is enough. Mask 131 is 128 + 2 + 1, so it takes
// '-' through bit 128 and '+' through bit 1, while mask 3 refuses ','. A blank belongs to no class
// and fails even with 255.
TEST(IsAcceptedChar, EachBitAcceptsItsClass) {
    // Has to stay alive through the loop, as the class exports are bound by this object; the next
    // test relies on their absence.
    test::FakeCharClasses classes;
    struct Case {
        int mask;
        char16_t c;
        int accepted;
    };
    const std::vector<Case> cases = {
        {1, u'5', 1},   {1, u'+', 1},  {1, u'a', 0},  {1, u'-', 0},   {2, u'a', 1},  {2, u'Q', 1},
        {2, u'5', 0},   {4, u'a', 1},  {4, u'A', 0},  {8, u'A', 1},   {8, u'a', 0},  {16, u'?', 1},
        {16, u',', 0},  {32, u',', 1}, {32, u';', 0}, {64, u'.', 1},  {64, u',', 0}, {128, u';', 1},
        {128, u'a', 0}, {3, u'a', 1},  {3, u'5', 1},  {3, u'+', 1},   {3, u',', 0},  {131, u'-', 1},
        {131, u'+', 1}, {0, u'a', 0},  {2, u'+', 0},  {255, u' ', 0},
    };
    for (const Case& c : cases) {
        // Compared with zero first, so any non-zero answer counts as accepted.
        EXPECT_EQ(c.accepted, shell::isAcceptedChar(c.mask, c.c) != 0)
            << "mask " << c.mask << " char " << static_cast<int>(c.c);
    }
}

// Without the exports '+' still passes with bit 1, so it cannot depend on them, while a digit and
// a letter are refused even with all eight bits set.
TEST(IsAcceptedChar, UnboundExportsAcceptOnlyPlus) {
    EXPECT_NE(0, shell::isAcceptedChar(1, u'+'));
    EXPECT_EQ(0, shell::isAcceptedChar(255, u'5'));
    EXPECT_EQ(0, shell::isAcceptedChar(255, u'a'));
}

class PunctuationNames : public ::testing::Test {
protected:
    // readingMode selects which of the two levels counts. The cases give the two different values,
    // so a mix-up changes the result.
    void setLevels(int system, int reading, bool readingMode) {
        shell::ShellState& state = shell::shellState();
        state.parameters.systemPunctuationLevel = static_cast<int16_t>(system);
        state.parameters.readingPunctuationLevel = static_cast<int16_t>(reading);
        state.spokenTexts.readingMode = readingMode ? 1 : 0;
    }
    void TearDown() override { setLevels(0, 0, false); }
    test::FakeCharClasses m_classes;
};

TEST_F(PunctuationNames, NamesWhatTheActiveLevelHolds) {
    struct Case {
        const char* label;
        int system;
        int reading;
        bool readingMode;
        char16_t c;
        std::u16string output;
    };
    const std::vector<Case> cases = {
        {"level 0 names nothing", 0, 3, false, u',', u"a "},
        {"level 3 names a comma", 3, 0, false, u',', u"a PRZECINEK"},
        {"level 1 holds no comma", 1, 0, false, u',', u"a "},
        {"level 1 holds the full stop", 1, 0, false, u'.', u"a KROPKA"},
        {"level 2 holds the comma", 2, 0, false, u',', u"a PRZECINEK"},
        {"level 2 holds no semicolon", 2, 0, false, u';', u"a "},
        {"the reading level while reading", 0, 3, true, u';', u"a ŚREDNIK"},
        {"not the system level while reading", 3, 0, true, u',', u"a "},
        {"character 0", 3, 3, false, 0, u"a "},
        {"a letter", 3, 3, false, u'b', u"a "},
    };
    for (const Case& c : cases) {
        setLevels(c.system, c.reading, c.readingMode);
        // Starts with "a " to show that a name is appended after existing text and that nothing is
        // touched when no name applies.
        char16_t output[shell::kCharNameUnits] = u"a ";
        const int appended = shell::isPunctuationForLevel(output, c.c, &test::fakeDescriptor);
        EXPECT_EQ(c.output, std::u16string(output)) << c.label;
        // The return value must be 1 exactly when the output has grown.
        EXPECT_EQ(c.output != u"a ", appended == 1) << c.label;
    }
}

// PRZECINEK has 9 characters: 502 + 9 = 511 stays below 512 and is appended, 503 + 9 = 512 is not.
// A name that does not fit is left out whole, never cut.
TEST_F(PunctuationNames, ANameIsAppendedOnlyBelow512Characters) {
    setLevels(3, 0, false);
    for (const auto& [used, fits] : {std::pair{502, true}, std::pair{503, false},
                                     std::pair{511, false}, std::pair{512, false}}) {
        std::u16string output(used, u'x');
        // Zeros up to the full buffer size terminate the text and give the name room to be written
        // in place.
        output.resize(shell::kCharNameUnits, 0);
        shell::isPunctuationForLevel(output.data(), u',', &test::fakeDescriptor);
        const std::u16string expected = std::u16string(used, u'x') + (fits ? u"PRZECINEK" : u"");
        // c_str() makes the comparison stop at the first zero, which drops the padding.
        EXPECT_EQ(expected, std::u16string(output.c_str())) << used;
    }
}

}  // namespace
