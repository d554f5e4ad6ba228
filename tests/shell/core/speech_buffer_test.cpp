// Composing an utterance: the separating blank, counts, the 511-character clamp, numbers and
// system messages (a missing one adds nothing).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/speech_buffer.h"
#include "tests/shell/core/text_fakes.h"

namespace {

// Checks how an utterance is put together in a SpeechBuffer. Each test starts from known content,
// appends text, numbers or system messages, and compares the characters, the length field or both.
// contentOf reads up to the first zero unit, so a comparison holds only if the appended text was
// terminated. The first three tests work on local buffers; the last calls the forms without a
// buffer argument, which write to the buffer in the shared ShellState and take their lines from
// the message text set there.
std::u16string contentOf(const shell::SpeechBuffer& buffer) {
    return std::u16string(buffer.text.data());
}

// The start text goes in through appendToSpeechBuffer itself, so the length and the terminator
// already agree when a test makes its own append.
shell::SpeechBuffer bufferWith(const std::u16string& start) {
    shell::SpeechBuffer buffer;
    shell::appendToSpeechBuffer(buffer, start.c_str());
    return buffer;
}

TEST(AppendToSpeechBuffer, SeparatesWithOneBlankAndClampsAt511) {
    const std::u16string a500(500, u'a');
    struct Case {
        const char* label;
        std::u16string start;
        std::u16string text;
        // 0 takes the whole text and a positive count at most that many units; a negative count
        // adds nothing, not even the separating blank.
        int count;
        std::u16string result;
    };
    // In the clamped row 500 letters, one blank and ten digits make 511, so "abcdef" is dropped.
    const std::vector<Case> cases = {
        {"into an empty buffer", u"", u"ala", 0, u"ala"},
        {"after a letter: one blank", u"ala", u"ma", 0, u"ala ma"},
        {"after a comma: one blank", u"ala,", u"ma", 0, u"ala, ma"},
        {"after a blank: none added", u"ala ", u"ma", 0, u"ala ma"},
        {"a count takes that many", u"", u"kotek", 3, u"kot"},
        {"a count past the text stops at its end", u"", u"kot", 50, u"kot"},
        {"a negative count appends nothing", u"ala", u"kot", -1, u"ala"},
        {"clamped, the blank counted", a500, u"0123456789abcdef", 0, a500 + u" 0123456789"},
        {"full: nothing more", std::u16string(511, u'b'), u"xyz", 0, std::u16string(511, u'b')},
        {"one place left: only the blank", std::u16string(510, u'c'), u"xyz", 0,
         std::u16string(510, u'c') + u" "},
        {"one text past the clamp", u"", std::u16string(600, u'd'), 0, std::u16string(511, u'd')},
    };
    for (const Case& c : cases) {
        shell::SpeechBuffer buffer = bufferWith(c.start);
        shell::appendToSpeechBuffer(buffer, c.text.c_str(), c.count);
        EXPECT_EQ(c.result, contentOf(buffer)) << c.label;
        // Checked apart from the content, because contentOf stops at the first zero unit and would
        // not notice a wrong length. The terminator is not counted.
        EXPECT_EQ(static_cast<int>(c.result.size()), buffer.length) << c.label;
    }
}

TEST(AppendToSpeechBuffer, NullTextAndDamagedLengthsStayInside) {
    shell::SpeechBuffer buffer = bufferWith(u"ala");
    shell::appendToSpeechBuffer(buffer, nullptr);
    EXPECT_EQ(u"ala", contentOf(buffer));

    buffer.length = 5000;  // a caller that wrote the field: the clamp still holds
    shell::appendToSpeechBuffer(buffer, u"x");
    EXPECT_EQ(511, buffer.length);
    // A negative length is taken as an empty buffer: "ala" is overwritten and no blank comes
    // before the "x".
    buffer.length = -3;
    shell::appendToSpeechBuffer(buffer, u"x");
    EXPECT_EQ(u"x", contentOf(buffer));
}

TEST(SpeechBuffer, ClearAndNumbers) {
    shell::SpeechBuffer buffer = bufferWith(u"m12.");
    shell::appendNumber(buffer, 8210);
    EXPECT_EQ(u"m12. 8210", contentOf(buffer));
    shell::clearSpeechBuffer(buffer);
    EXPECT_EQ(0, buffer.length);
    shell::appendNumber(buffer, -32768);
    shell::appendNumber(buffer, 2147483647);
    EXPECT_EQ(u"-32768 2147483647", contentOf(buffer));
}

TEST(SpeechBuffer, AppendMessageAddsTheLineOrItsNumber) {
    test::FakeCharClasses classes;
    test::ErrorLogCapture log;
    shell::ShellState& state = shell::shellState();
    state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(200));
    shell::clearSpeechBuffer();
    shell::appendMessage(109);
    shell::appendNumber(65);
    shell::appendMessage(900);  // missing: its number, never the previous line
    EXPECT_EQ(u"m109. 65 komunikat 900", contentOf(state.spokenTexts.speechBuffer));
    EXPECT_EQ(std::vector<std::string>{"message 900 missing"}, log.lines());
    // The text sits in state shared by the whole test program, so it is dropped before another
    // test can read it.
    state.menuTexts.systemComments.reset();
}

}  // namespace
