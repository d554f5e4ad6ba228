// The text spoken with its punctuation named: blanks around each sign, its name at the active
// level only, the closing full stop, and the 512-character limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/char_names.h"
#include "tests/shell/core/text_fakes.h"

namespace {

// The level lives in the shell's shared state, so it is put back to 0 after each test; the fake
// classes live as long as the fixture.
class CharNames : public ::testing::Test {
protected:
    void TearDown() override { shell::shellState().parameters.systemPunctuationLevel = 0; }
    test::FakeCharClasses m_classes;
};

// A sign becomes a blank, its name if the level has one, and another blank. Without a name the two
// blanks remain, so "a,b" at level 0 gives "a  b.".
TEST_F(CharNames, NamesPunctuationOfTheLevelAndEndsWithAFullStop) {
    struct Case {
        const char* label;
        int level;
        std::u16string text;
        std::u16string spoken;
    };
    const std::vector<Case> cases = {
        {"level 3 names the comma", 3, u"a,b", u"a PRZECINEK b."},
        {"level 0: blanks, no name", 0, u"a,b", u"a  b."},
        {"level 1: the full stop named, the comma not", 1, u"a.b,c", u"a KROPKA b  c."},
        {"a sign without a name", 3, u"a-b", u"a  b."},
        {"no punctuation", 3, u"ala", u"ala."},
        {"empty text", 3, u"", u"."},
    };
    for (const Case& c : cases) {
        shell::shellState().parameters.systemPunctuationLevel = static_cast<int16_t>(c.level);
        shell::CharNameBuffer output;
        const int length = shell::composeTextWithCharNames(c.text.c_str(), output);
        EXPECT_EQ(c.spoken, std::u16string(output.data())) << c.label;
        // The length counts the closing full stop but not the terminating zero: "a  b." is 5.
        EXPECT_EQ(static_cast<int>(c.spoken.size()), length) << c.label;
    }
}

TEST_F(CharNames, StaysWithin512Characters) {
    shell::shellState().parameters.systemPunctuationLevel = 3;
    struct Case {
        const char* label;
        std::u16string text;
        std::u16string spoken;
    };
    // 510 letters leave room for two more characters. The blank before the name takes one, the
    // name does not fit, and one character remains for the 'b' or the full stop.
    const std::u16string a510(510, u'a');
    const std::vector<Case> cases = {
        {"a long text is cut without its full stop", std::u16string(600, u'x'),
         std::u16string(512, u'x')},
        {"511 letters keep the full stop", std::u16string(511, u'y'),
         std::u16string(511, u'y') + u"."},
        {"no room for the name near the end", a510 + u",b", a510 + u" b"},
        {"commas at the end", a510 + u",,,", a510 + u" ."},
    };
    for (const Case& c : cases) {
        shell::CharNameBuffer output;
        // Filled with a visible sign, so that a missing terminating zero would show as trailing
        // '#' in the comparison.
        output.fill(u'#');
        shell::composeTextWithCharNames(c.text.c_str(), output);
        EXPECT_EQ(c.spoken, std::u16string(output.data())) << c.label;
    }
}

// No fake classes are bound here, so the comma is copied like a letter, with no blanks around it.
// A null text is treated as an empty one and gives just the full stop, length 1.
TEST(CharNamesUnbound, WithoutTheSpeechManagerTheTextIsCopied) {
    shell::CharNameBuffer output;
    EXPECT_EQ(4, shell::composeTextWithCharNames(u"a,b", output));
    EXPECT_EQ(u"a,b.", std::u16string(output.data()));
    EXPECT_EQ(1, shell::composeTextWithCharNames(nullptr, output));
}

}  // namespace
