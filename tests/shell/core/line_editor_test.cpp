// The line editor over a fake keyboard and speech manager: where the cursor starts, how typing
// replaces a proposed name, moves and deletions with what each says, the ending keys, a full
// text, and readNumber.

#include "shell/core/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wav_file.h"
#include "platform/logs/transcript.h"
#include "shell/core/shell_state.h"
#include "shell/core/key_reading.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/editor/editor_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using Calls = std::vector<std::string>;

// The shared fake's capture: "char c" from the character speaker below, texts and "mN.".
test::EditorIo* g_io = nullptr;

// ASCII as it is, any other unit as {hex}.
std::string show(char16_t c) {
    if (c < 0x80)
        return std::string(1, static_cast<char>(c));
    // "{FFFF}" is the longest result: six characters and the terminator, which fits in 8.
    char hex[8];
    std::snprintf(hex, sizeof hex, "{%04X}", static_cast<unsigned>(c));
    return hex;
}

// Stops at the first zero unit, so the text must be terminated; a null pointer gives an empty
// string.
std::string ascii(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += show(*text);
    return out;
}

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

int fakeSpeakChar(SpeechStreamInfo*, char16_t c, unsigned char capitals) {
    g_io->spoken.push_back(std::string(capitals ? "capital " : "char ") + show(c));
    return 1;
}

// Default key codes of the editor's keys.
constexpr int kAccept = 0x0005;  // confirm
constexpr int kFinish = 0x00B4;
constexpr int kBack = 0x001A;
constexpr int kPrevious = 0x0082;
constexpr int kNext = 0x009E;
// Removes and speaks the unit at the cursor; at the end of the text it does nothing and says
// nothing. As the first key it empties a text without a dot instead.
constexpr int kDelete = 0x0004;
// Removes and speaks the unit before the cursor, or the first unit when the cursor is at the
// start.
constexpr int kBackspace = 0x009D;
constexpr int kToStart = 0x000C;
constexpr int kToEnd = 0x001F;
// Skips a whole run of blanks and speaks the word it lands on, or an empty text once past the last
// word.
constexpr int kNextWord = 0x00E0;
constexpr int kPreviousWord = 0x0001;
constexpr int kSayText = 0x0083;

class LineEditor : public ::testing::Test {
protected:
    void SetUp() override {
        g_io = &m_fakes.io();
        shell::ShellState& s = shell::shellState();
        s.boundFunctions.speech.rh_speakChar = fakeSpeakChar;
        // A script run dry ends the entry as a sleep request: two empty reads in one wait.
        s.parameters.idleLimit = 2;
        // The shell state is global and outlives a test, so settings another test changed, such as
        // announceCapitals, are put back here.
        s.parameters.rawKeyMode = 0;
        s.parameters.announceCapitals = 0;
    }

    // Edits text with the keys; returns the result and leaves the text in m_text.
    int edit(const std::u16string& text, int mask, std::vector<int> keys, int initialKey = 0) {
        g_io->keys.assign(keys.begin(), keys.end());
        // A request left by an earlier script that ran dry would otherwise still be set for this
        // entry.
        shell::shellState().keys.sleepRequested = 0;
        // Marks the unused units, so that a lost terminator shows up as '#' in m_text.
        m_buffer.fill(u'#');
        // A longer text fills the buffer without a terminator.
        std::copy_n(text.begin(), std::min(text.size(), m_buffer.size()), m_buffer.begin());
        if (text.size() < m_buffer.size())
            m_buffer[text.size()] = 0;
        const int result = shell::editTextLine(m_buffer.data(), mask, initialKey);
        m_text = ascii(m_buffer.data());
        return result;
    }

    test::FakeEditorIo m_fakes{false};
    test::FakeCharClasses m_classes;
    std::array<char16_t, shell::kEntryUnits> m_buffer{};
    std::string m_text;
};

// In "notatka.txt" the cursor starts on index 6, the last letter before the dot: one step back
// speaks the 'k' at index 5, and 'x' goes in there, giving "notatxka.txt" with 12 units. In "abc",
// which has no dot, it starts past the end, so the first step back speaks 'c'. A character typed
// before any move replaces the name up to the dot instead; a key that is refused or only reads the
// text does not use up that chance.
TEST_F(LineEditor, EditsAndEndsAsEachKeySays) {
    const struct {
        const char* label;
        std::string text;
        int mask;
        std::vector<int> keys;
        int result;
        // The key that ended the entry; 0 after an escape and after sleep, so a result of 1 with
        // key 0 means sleep and not kAccept.
        int lastKey;
        std::string edited;
        Calls spoken;
    } kCases[] = {
        {"typing over a proposed name keeps its extension",
         "notatka.txt",
         131,
         {'x', kAccept},
         5,
         kAccept,
         "x.txt",
         {"char x"}},
        {"a move first inserts in place, before the dot",
         "notatka.txt",
         131,
         {kPrevious, 'x', kAccept},
         12,
         kAccept,
         "notatxka.txt",
         {"char k", "char x"}},
        {"back escapes", "notatka.txt", 131, {'x', kBack}, -1, 0, "x.txt", {"char x"}},
        {"mask 1 drops letters silently and takes '+'",
         "",
         1,
         {'a', '+', '5', kAccept},
         2,
         kAccept,
         "+5",
         {"char +", "char 5"}},
        {"next at the end says so",
         "ab",
         131,
         {kNext, kNext, kFinish},
         2,
         kFinish,
         "ab",
         {"m189.", "m189."}},
        {"a first delete empties a text without a dot; accepted empty, it comes back",
         "abc",
         131,
         {kDelete, kAccept},
         3,
         kAccept,
         "abc",
         {}},
        {"a text without a dot is replaced by the first character",
         "abc",
         131,
         {'z', kAccept},
         1,
         kAccept,
         "z",
         {"char z"}},
        {"previous walks to the start, then says so",
         "abc",
         131,
         {kPrevious, kPrevious, kPrevious, kPrevious, kAccept},
         3,
         kAccept,
         "abc",
         {"char c", "char b", "char a", "m188."}},
        {"backspace deletes before the cursor, at the start the first",
         "abc",
         131,
         {kNext, kBackspace, kToStart, kBackspace, kAccept},
         1,
         kAccept,
         "b",
         {"m189.", "char c", "m188.", "char a"}},
        {"delete at the cursor, nothing at the end",
         "abc",
         131,
         {kToStart, kDelete, kToEnd, kDelete, kAccept},
         2,
         kAccept,
         "bc",
         {"m188.", "char a", "m189."}},
        {"word steps",
         "ala  ma kota",
         131,
         {kToStart, kNextWord, kNextWord, kNextWord, kPreviousWord, kPreviousWord, kAccept},
         12,
         kAccept,
         "ala  ma kota",
         {"m188.", "ma", "kota", "", "kota", "ma"}},
        {"the say-text key reads the text and leaves a proposed name alone",
         "notatka.txt",
         131,
         {kSayText, 'x', kAccept},
         5,
         kAccept,
         "x.txt",
         {"notatka.txt", "char x"}},
        {"a refused key leaves a proposed name alone",
         "notatka.txt",
         1,
         {'x', kAccept},
         11,
         kAccept,
         "notatka.txt",
         {}},
        {"mask 0 takes any key",
         "",
         0,
         {'x', 0x1234, kAccept},
         2,
         kAccept,
         "x{1234}",
         {"char x", "char {1234}"}},
        {"sleep ends the entry as accepted, with no key", "ab", 131, {'c'}, 1, 0, "c", {"char c"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        g_io->spoken.clear();
        EXPECT_EQ(edit(wide(c.text), c.mask, c.keys), c.result);
        EXPECT_EQ(shell::shellState().keys.lastEntryKey, c.lastKey);
        EXPECT_EQ(m_text, c.edited);
        EXPECT_EQ(g_io->spoken, c.spoken);
    }
}

// 'A' replaces "notatka" and 'b' follows it, so the length is 6. The lower-case 'b' is also
// recorded as "capital": the flag passed to the speaker is the setting, not the case of the
// letter.
TEST_F(LineEditor, TheInitialKeyIsTheFirstKeyAndCapitalsAreAnnouncedWhenSet) {
    shell::shellState().parameters.announceCapitals = 1;
    EXPECT_EQ(edit(u"notatka.txt", 131, {'b', kAccept}, 'A'), 6);
    EXPECT_EQ(m_text, "Ab.txt");
    EXPECT_EQ(g_io->spoken, (Calls{"capital A", "capital b"}));
    EXPECT_EQ(edit(u"abc", 131, {}, kBack), -1) << "an ending initial key ends at once";
    EXPECT_EQ(shell::speakCharOnStream(nullptr, 0), 0);
}

TEST_F(LineEditor, BadBuffersAndTextsAreHeldToTheField) {
    // A value other than 0, so that the check after the call proves the refused call cleared it.
    shell::shellState().keys.lastEntryKey = 0x1234;
    EXPECT_EQ(shell::editTextLine(nullptr, 131, kAccept), -1);
    EXPECT_EQ(shell::shellState().keys.lastEntryKey, 0);

    // An unterminated text longer than the field: cut to 259 without reading past the buffer.
    EXPECT_EQ(edit(std::u16string(400, u'a'), 131, {kAccept}), shell::kEntryMaxLength);
    // m_text ends at 259 only because the editor wrote a terminator into a buffer that had none.
    EXPECT_EQ(m_text, std::string(shell::kEntryMaxLength, 'a'));
}

TEST_F(LineEditor, TypingIntoAFullTextIsRefusedWithTheMaximumCue) {
    test::TempDeviceRoot root;
    const std::string samples(441, '\x10');
    root.writeFile("FlashDisk/Vondrel/Sounds/parameter_max.wav",
                   platform::wavHeader(platform::WaveFormat::pcm(22050, 1, 16),
                                       static_cast<uint32_t>(samples.size())) +
                       samples);
    ASSERT_TRUE(platform::sim::setAudioSink("null"));
    platform::sim::clearTranscript();

    const std::string full(shell::kEntryMaxLength, 'a');
    // kNext comes first because it ends the chance to replace the text; without it 'b' would
    // replace all 259 units instead of being refused. Stepping back to the last 'a' shows that a
    // full text refuses an insertion before its end too.
    EXPECT_EQ(edit(wide(full), 131, {kNext, 'b', kPrevious, 'c', kAccept}), 259);
    EXPECT_EQ(m_text, full);
    EXPECT_EQ(g_io->spoken, (Calls{"m189.", "char a"}));
    EXPECT_EQ(platform::sim::transcriptLines(),
              (std::vector<std::string>(
                  2, "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\parameter_max.wav\tsync")));
    platform::sim::clearTranscript();
}

// Letters are dropped, so '4', 'x', '2' give 42. Eleven nines are more than an int32_t holds and
// give INT32_MAX, not a wrapped value. An escape after '5' gives 0, the same as an empty entry, so
// the number alone does not tell a caller which it was.
TEST_F(LineEditor, ReadNumberReadsTheDigitsTypedAndZeroForNothing) {
    const struct {
        std::vector<int> keys;
        int32_t number;
    } kCases[] = {
        {{'4', 'x', '2', kAccept}, 42},
        {{'+', '7', kFinish}, 7},
        {std::vector<int>(11, '9'), INT32_MAX},
        {{'5', kBack}, 0},
        {{kAccept}, 0},
    };
    for (const auto& c : kCases) {
        g_io->keys.assign(c.keys.begin(), c.keys.end());
        // The row of eleven nines carries no ending key, so one is added; another row of eleven
        // keys would get it as well.
        if (c.keys.size() == 11)
            g_io->keys.push_back(kAccept);
        shell::shellState().keys.sleepRequested = 0;
        EXPECT_EQ(shell::readNumber(), c.number);
    }
}

}  // namespace
