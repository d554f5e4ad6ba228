// Say-all's pieces over a fake reading stream: each piece is what the stream got up to the
// chunk carrying the handler. A piece holds at most 512 characters of the note, ends early
// at a stop character, and the pieces together read the whole text once, in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/editor/editor_reading.h"
#include "tests/shell/editor/test_document.h"

namespace {

// What the fake stream heard; the handler of the last piece waits for the next poll of the
// stream, as the real stream calls it from its own thread once the piece is out.
struct Stream {
    std::vector<std::u16string> pieces;
    std::u16string current;
    SpeakHandler handler = nullptr;
    void* user = nullptr;
};
Stream g_stream;

int speak(SpeechStreamInfo*, const char16_t* text) {
    g_stream.current += text;
    return 1;
}
int speakWithHandler(SpeechStreamInfo*, const char16_t* text, SpeakHandler handler, void* user) {
    g_stream.current += text;
    g_stream.pieces.push_back(g_stream.current);
    g_stream.current.clear();
    g_stream.handler = handler;
    g_stream.user = user;
    return 1;
}
// Speaking while a piece's handler is due: it is called, as the piece ends.
int isSpeaking(SpeechStreamInfo*) {
    const SpeakHandler handler = g_stream.handler;
    if (handler == nullptr)
        return 0;
    g_stream.handler = nullptr;
    handler(1, 0, g_stream.user);
    return 1;
}
int stop(SpeechStreamInfo*) {
    return 1;
}
int isLetter(void*, char16_t c) {
    return (c >= u'a' && c <= u'z') ? 1 : 0;
}
int isDigit(void*, char16_t c) {
    return (c >= u'0' && c <= u'9') ? 1 : 0;
}
int isStop(void*, char16_t c) {
    return c == u'.' ? 1 : 0;
}

class SayAllPieces : public ::testing::Test {
protected:
    void SetUp() override {
        shell::ShellState& s = shell::shellState();
        shell::SpeechTable& speech = s.boundFunctions.speech;
        speech.rh_speak = speak;
        speech.rh_speakWithHandler = speakWithHandler;
        speech.rh_isSpeaking = isSpeaking;
        speech.rh_stop = stop;
        speech.rh_isLetter = isLetter;
        speech.rh_isDigit = isDigit;
        speech.rh_belongToSomePunctuation = isStop;
        speech.rh_belongToAllPunctuation = isStop;
        s.parameters.readingPunctuationLevel = 0;
        s.keys = shell::KeyState{};
        g_stream = Stream{};
    }
    void TearDown() override {
        shell::shellState().boundFunctions.speech = shell::SpeechTable{};
        g_stream = Stream{};
    }

    std::vector<std::u16string> sayAll(const std::u16string& text) {
        g_stream = Stream{};
        document.setText(text);
        EXPECT_EQ(shell::sayAllFromCursor(document.doc, true, shell::ReadingOptions{}), 0);
        return g_stream.pieces;
    }

    test::TestDocument document;
};

std::u16string joined(const std::vector<std::u16string>& pieces) {
    std::u16string all;
    for (const std::u16string& piece : pieces)
        all += piece;
    return all;
}

TEST_F(SayAllPieces, NoPieceHoldsMoreThan512Characters) {
    // Words with no stop in them: only the limit ends a piece.
    std::u16string words;
    while (words.size() < 3000)
        words += u"ala ma kota ";
    const std::vector<std::u16string> pieces = sayAll(words);
    ASSERT_GE(pieces.size(), 6u);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].size(), static_cast<std::size_t>(shell::kSayAllPieceUnits)) << i;
    EXPECT_LE(pieces.back().size(), static_cast<std::size_t>(shell::kSayAllPieceUnits));
    EXPECT_EQ(joined(pieces), words);
    EXPECT_EQ(document.cursor(), static_cast<int32_t>(words.size()));

    // One unbroken run of letters, too.
    const std::u16string run(1500, u'x');
    const std::vector<std::u16string> letters = sayAll(run);
    EXPECT_EQ(letters,
              (std::vector<std::u16string>{std::u16string(512, u'x'), std::u16string(512, u'x'),
                                           std::u16string(476, u'x')}));
}

TEST_F(SayAllPieces, AStopEndsAPieceAndLineEndsReadAsOneBlank) {
    const std::vector<std::u16string> pieces = sayAll(u"ala ma kota. psa\r\n\r\nkot 12.");
    EXPECT_EQ(pieces, (std::vector<std::u16string>{u"ala ma kota.", u"psa kot 12."}));
}

}  // namespace
