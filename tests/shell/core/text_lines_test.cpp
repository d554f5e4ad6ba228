// Lines taken out of language texts, system messages by number and the message cache:
// which line, from which letter, how long, and what a missing line leaves behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/message_lines.h"
#include "shell/core/text_lines.h"
#include "tests/shell/core/text_fakes.h"

namespace {

// Checks how one line is taken out of a language text, how system messages are found by number,
// and what the message cache keeps. The copyTextLine tests mostly pass their own buffer and this
// letter test, which answers only to the fake descriptor, so a descriptor lost on the way would
// find no letter. The SystemMessages tests set ShellState's text with use(), then read it through
// getMessageText, which fills the shared line buffer and logs missing numbers, or through
// cachedMessageText, which returns a pointer or null. Text and cache outlive a test, so TearDown
// clears both.
int asciiLetter(void* descriptor, char16_t c) {
    return descriptor == &test::fakeDescriptor &&
           ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
}

std::u16string lineOf(const shell::MessageLineBuffer& line) {
    return std::u16string(line.data());
}

TEST(CopyTextLine, TakesLineNFromItsFirstLetter) {
    const std::u16string x300(300, u'x');
    struct Case {
        const char* label;
        std::u16string text;
        uint16_t line;
        // 1 when a line was copied; 0 when none was, and then the buffer must read as empty.
        int result;
        std::u16string copied;
    };
    const std::vector<Case> cases = {
        {"CR LF: the CR ends the line", u"0\tm0.\r\n1\tm1.\r\n2\tm2.\r\n", 1, 1, u"m1."},
        {"line 0", u"0\tm0.\r\n1\tm1.\r\n", 0, 1, u"m0."},
        {"byte-order mark before line 0", u"\uFEFF0\tm0.\r\n", 0, 1, u"m0."},
        {"LF only", u"ala\nkot\n", 1, 1, u"kot"},
        {"number and TAB skipped", u"12\tAla\r\n", 0, 1, u"Ala"},
        {"last line without line end keeps its last letter", u"x\n12\tAla", 1, 1, u"Ala"},
        {"one-letter last line", u"x\nA", 1, 1, u"A"},
        {"a lone CR ends the copy", u"ab\rcd\n", 0, 1, u"ab"},
        {"300 characters cut to 259", x300 + u"\r\n", 0, 1, std::u16string(259, u'x')},
        {"300 characters, no line end", x300, 0, 1, std::u16string(259, u'x')},
        {"259 characters and CR kept whole", std::u16string(259, u'y') + u"\r\n", 0, 1,
         std::u16string(259, u'y')},
        {"260 characters and LF cut to 259", std::u16string(260, u'z') + u"\n", 0, 1,
         std::u16string(259, u'z')},
        {"no letter in line N: the next line is not taken", u"0\tm0.\r\n1\t12.\r\n2\tm2.\r\n", 1, 0,
         u""},
        {"no letter in a last line", u"a\n12", 1, 0, u""},
        {"empty line", u"a\n\nb\n", 1, 0, u""},
        {"past the last line", u"a\nb\n", 2, 0, u""},
        {"past the text", u"a\nb", 7, 0, u""},
        {"one character", u"a", 0, 0, u""},
        {"empty text", u"", 0, 0, u""},
    };
    for (const Case& c : cases) {
        shell::MessageLineBuffer line{};
        line.fill(u'#');  // a failed copy must not leave the previous line behind
        // Keeps the filled buffer terminated, so lineOf stays inside it even if the copy wrote
        // nothing.
        line.back() = 0;
        EXPECT_EQ(c.result, shell::copyTextLine(c.text.c_str(), c.line, line, asciiLetter,
                                                &test::fakeDescriptor))
            << c.label;
        EXPECT_EQ(c.copied, lineOf(line)) << c.label;
    }
}

TEST(CopyTextLine, NullTextOrTestCopiesNothing) {
    shell::MessageLineBuffer line{};
    // A leftover unit, to show that a null text still empties the line.
    line[0] = u'#';
    EXPECT_EQ(0, shell::copyTextLine(nullptr, 0, line, asciiLetter, &test::fakeDescriptor));
    EXPECT_EQ(0, line[0]);
    EXPECT_EQ(0, shell::copyTextLine(u"abc", 0, line, nullptr, nullptr));
}

// The inner block ends the life of the fake classes, so the second copy runs with the letter
// export unbound and the system descriptor null. Both calls write to the shared messageLineBuffer.
TEST(CopyTextLine, ShellFormUsesTheBoundLetterTestAndTheSystemDescriptor) {
    const char16_t* text = u"0\t\u0104la\r\n1\tkot\r\n";  // line 0 starts with 'Ą'
    {
        // The fake knows ASCII letters only, so line 0 is copied from its 'l'.
        test::FakeCharClasses classes;
        ASSERT_EQ(1, shell::copyTextLine(text, 0));
        EXPECT_EQ(u"la", lineOf(shell::shellState().spokenTexts.messageLineBuffer));
    }
    // Unbound: letters are what has a case, so 'Ą' starts the line.
    ASSERT_EQ(1, shell::copyTextLine(text, 0));
    EXPECT_EQ(u"\u0104la", lineOf(shell::shellState().spokenTexts.messageLineBuffer));
}

// The system message text of ShellState, replaced for one test.
class SystemMessages : public ::testing::Test {
protected:
    // Leaves the message cache alone; the cache tests rely on that when they change the text
    // midway.
    void use(const std::u16string& text) {
        shell::shellState().menuTexts.systemComments = test::makeMessageText(text);
    }
    void TearDown() override {
        shell::shellState().menuTexts.systemComments.reset();
        // Without this a line cached by one test would answer for the same number in the next,
        // whatever its text says.
        shell::shellState().messageCache.empty();
    }
    test::FakeCharClasses m_classes;
    test::ErrorLogCapture m_log;
};

TEST_F(SystemMessages, GetMessageTextCopiesLineNOrLogsItMissingOnce) {
    use(u"0\tm0.\r\n1\t\r\n2\tm2.\r\n");
    auto& line = shell::shellState().spokenTexts.messageLineBuffer;
    ASSERT_EQ(1, shell::getMessageText(2));
    EXPECT_EQ(u"m2.", lineOf(line));

    EXPECT_EQ(0, shell::getMessageText(1));
    EXPECT_EQ(u"", lineOf(line));
    // Asked a second time, 1 fails again but adds no log line: four failing calls after the good
    // one leave three entries.
    EXPECT_EQ(0, shell::getMessageText(1));
    EXPECT_EQ(0, shell::getMessageText(3001));
    EXPECT_EQ(0, shell::getMessageText(-1));
    EXPECT_EQ((std::vector<std::string>{"message 1 missing", "message 3001 missing",
                                        "message -1 missing"}),
              m_log.lines());
}

TEST_F(SystemMessages, NoTextGivesNoMessage) {
    // use() was not called, so there is no message text at all; the plain read answers 0 and the
    // cached one null.
    EXPECT_EQ(0, shell::getMessageText(0));
    EXPECT_EQ(nullptr, shell::cachedMessageText(0));
}

TEST_F(SystemMessages, CacheKeeps499AndReReads500) {
    // 600 lines make both 499 and 500 present, so the two differ only in whether they are cached.
    use(test::numberedMessages(600));
    const char16_t* m499 = shell::cachedMessageText(499);
    ASSERT_NE(nullptr, m499);
    EXPECT_EQ(u"m499.", std::u16string(m499));
    ASSERT_NE(nullptr, shell::cachedMessageText(500));
    EXPECT_EQ(u"m500.", std::u16string(shell::cachedMessageText(500)));

    // Another text: 499 still comes from the cache, 500 from the new text.
    std::u16string changed = test::numberedMessages(600);
    // Each line holds one 'm', in front of its number, so "499\tm499." becomes "499\tn499." and
    // the first letter tells which text a result came from.
    for (char16_t& unit : changed) {
        if (unit == u'm')
            unit = u'n';
    }
    use(changed);
    EXPECT_EQ(u"m499.", std::u16string(shell::cachedMessageText(499)));
    EXPECT_EQ(u"n500.", std::u16string(shell::cachedMessageText(500)));
    // 498 lies in the cached range but was not asked for before the change, so it comes from the
    // new text: entries are filled one by one on first use.
    EXPECT_EQ(u"n498.", std::u16string(shell::cachedMessageText(498)));
}

TEST_F(SystemMessages, AFailedLineIsNeverCached) {
    std::u16string text = test::numberedMessages(20);
    const std::u16string broken = u"\n7\t\r\n";  // line 7 without a letter
    const std::size_t line7 = text.find(u"\n7\t");
    const std::size_t line8 = text.find(u"\n8\t");
    // line7 points at the line end before the 7, and broken brings its own, so the head stops just
    // short of it. broken also ends with a line end, hence the +1: keeping the one before the 8
    // would add an empty line and shift the later numbers.
    use(text.substr(0, line7) + broken + text.substr(line8 + 1));
    shell::getMessageText(3);  // a previous line in the buffer must not leak into entry 7
    EXPECT_EQ(nullptr, shell::cachedMessageText(7));
    EXPECT_TRUE(shell::shellState().messageCache.isEmpty(7));

    use(text);
    ASSERT_NE(nullptr, shell::cachedMessageText(7));
    EXPECT_EQ(u"m7.", std::u16string(shell::cachedMessageText(7)));
}

}  // namespace
