// Search and replace, the block calculation, the date and the network send: the document
// operations on tables of cases, and the editor's commands over fake keys, speech, calculator
// and WiFi library.

#include <gtest/gtest.h>

#include <clocale>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/editor_keys.h"
#include "shell/editor/editor_session.h"
#include "shell/editor/editor_tools.h"
#include "shell/editor/network_send.h"
#include "shell/editor/text_search.h"
#include "shell/editor/undo_history.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/shell/editor/editor_fakes.h"
#include "tests/shell/editor/test_document.h"

namespace {

using shell::KeySlot;
using Texts = std::vector<std::string>;

// Search ----------------------------------------------------------------------------------------

TEST(FindText, FindsForwardsBackwardsAndMarksTheMatch) {
    // Offsets count UTF-16 units from the start of the document, so a line end takes two. A search
    // forwards may match at the cursor itself: "aa" in "aaaa" from 1 gives 1. A search backwards
    // needs a match that starts before the cursor but may reach past it: from 2 it also gives 1, a
    // match covering 1 and 2.
    struct Case {
        std::u16string text;
        int32_t cursor;
        std::u16string wanted;
        bool caseSensitive;
        bool forward;
        int32_t found;  // -1: not found
    };
    const Case cases[] = {
        {u"Ala ma kota. Kot ma psa.", 0, u"kot", false, true, 7},
        {u"Ala ma kota. Kot ma psa.", 8, u"kot", false, true, 13},
        {u"Ala ma kota. Kot ma psa.", 8, u"kot", true, true, -1},
        {u"Ala ma kota. Kot ma psa.", 20, u"kot", false, false, 13},
        {u"Ala ma kota. Kot ma psa.", 13, u"kot", false, false, 7},
        {u"Ala ma kota. Kot ma psa.", 7, u"kot", false, false, -1},
        {u"\u0104LA", 0, u"\u0105", false, true, 0},
        {u"\u0104LA", 0, u"\u0105", true, true, -1},
        {u"xaaab", 0, u"aab", false, true, 2},  // a failed partial match hides no match
        {u"xaaab", 5, u"aab", false, false, 2},
        {u"aaaa", 1, u"aa", false, true, 1},  // overlapping matches
        {u"aaaa", 2, u"aa", false, false, 1},
        {u"abc", 0, u"abcd", false, true, -1},
        {u"abc", 0, u"", false, true, -1},
        {u"ab\r\ncd", 0, u"b\r\nc", false, true, 1},  // across a line end
    };
    for (const Case& c : cases) {
        test::TestDocument doc;
        doc.setText(c.text);
        doc.at(c.cursor);
        const int result = shell::findText(doc.doc, c.wanted, c.caseSensitive, c.forward);
        SCOPED_TRACE(testing::PrintToString(std::string(c.wanted.begin(), c.wanted.end())) +
                     " from " + std::to_string(c.cursor));
        // A failed search must leave the cursor where it was. The -1 stands only in the table;
        // findText itself reports 0.
        if (c.found < 0) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(doc.cursor(), c.cursor);
            continue;
        }
        ASSERT_EQ(result, 1);
        // Forwards the cursor ends one past the start of the match, backwards on the start itself.
        // Either way a repeated search from there cannot give the same match again, yet can still
        // find one that overlaps it.
        EXPECT_EQ(doc.cursor(), c.forward ? c.found + 1 : c.found);
        int32_t first = 0;
        int32_t count = 0;
        // The match is left marked as a block, which is how the replace loop in the next test
        // learns what to delete. The count covers both ends, so it equals the length of the wanted
        // text.
        ASSERT_TRUE(shell::blockRange(doc.doc, first, count));
        EXPECT_EQ(first, c.found);
        EXPECT_EQ(count, static_cast<int32_t>(c.wanted.size()));
    }
}

// A replace session longer than the history: its oldest replacements drop out whole, so the one
// undo brings back the newest ones and never leaves a match deleted without its text back.
TEST(ReplaceUndo, AHistoryTooShortForTheSessionStillUndoesWholeReplacements) {
    std::u16string words;
    for (int i = 0; i < 60; ++i)
        words += u"kot ";
    test::TestDocument doc;
    doc.setText(words);
    const std::u16string replacement = u"pies";
    // The loop ends because "pies" holds no "kot", so every round leaves one match fewer. Each
    // round makes two edits, a deletion and an insertion, and those two have to leave the history
    // together.
    while (shell::findText(doc.doc, u"kot", false, true)) {
        int32_t first = 0;
        int32_t count = 0;
        ASSERT_TRUE(shell::blockRange(doc.doc, first, count));
        // findText left the cursor one past the start of the match. It goes back to the start so
        // that the new text lands where the old word stood.
        doc.at(first);
        ASSERT_EQ(shell::deleteBlock(doc.doc), 1);
        ASSERT_EQ(shell::insertText(replacement.data(), doc.doc, 4, 1), 1);
    }
    // 628 is the result for taking back replacements; the editor speaks it as "m628." in the
    // replace test below. A plain typed run gives 625 instead.
    EXPECT_EQ(shell::undoLastEdit(doc.doc), 628);
    // Every word is whole: the first ten replacements stay, the fifty after them are undone.
    std::u16string expected;
    // Had the history dropped half of a replacement, one word at the border between the tenth and
    // the eleventh would be missing or doubled, and the comparison of the whole text would show
    // it.
    for (int i = 0; i < 60; ++i)
        expected += i < 10 ? u"pies " : u"kot ";
    EXPECT_EQ(doc.text(), expected);
}

// Network lines ---------------------------------------------------------------------------------

TEST(NetworkSend, CharactersGoOutAsWindows1250) {
    // The expected values are ints from 0 to 255, so bytes above 127 compare without a sign. A
    // character that Windows-1250 lacks, such as U+4E00, becomes a question mark, and control
    // characters such as CR keep their value.
    const std::pair<char16_t, int> cases[] = {
        {u'A', 'A'},       {u'\u0105', 0xB9}, {u'\u0104', 0xA5}, {u'\u015A', 0x8C},
        {u'\u017C', 0xBF}, {u'\u00D3', 0xD3}, {u'\u00F3', 0xF3}, {u'\u201E', 0x84},
        {u'\u201D', 0x94}, {u'\u2013', 0x96}, {u'\u20AC', 0x80}, {u'\u4E00', '?'},
        {u'\r', 13},       {u'\u00E9', 0xE9},
    };
    for (const auto& [c, byte] : cases)
        EXPECT_EQ(shell::toWindows1250Char(c), byte) << std::hex << int(c);
}

TEST(NetworkSend, ALineIsCappedTrimmedAndEndedByCrLf) {
    // The cursor picks the line: offset 5 in "ab\r\ncd" lies in "cd". The field fits holds the
    // expected return value, 0 when the line had to be cut and 1 otherwise.
    struct Case {
        std::u16string text;
        int32_t cursor;
        int lineLength;
        std::string bytes;
        int fits;
    };
    // With a line length of 400 the 300 letters stay one line, so the cap is what cuts them: 252
    // letters, CR and LF make 254 bytes, and the closing zero follows.
    const std::u16string longLine(300, u'a');
    const Case cases[] = {
        {u"ab\r\ncd", 0, 32, "ab\r\n", 1},
        {u"ab\r\ncd", 5, 32, "cd\r\n", 1},
        {u"\r\nx", 0, 32, "\r\r\n", 1},  // a lone leading CR stays
        {u"ab\r\n\r\n", 0, 32, "ab\r\n", 1},
        {u"ala ma kota", 5, 4, "ma \r\n", 1},  // the wrapped line around the cursor
        {longLine, 10, 400, std::string(252, 'a') + "\r\n", 0},
        {u"\u0104\u201E", 0, 32, "\xA5\x84\r\n", 1},
    };
    for (const Case& c : cases) {
        // The line length decides where text wraps, so it is set before the document is filled.
        // With 4, "ala ma kota" breaks after its spaces, and offset 5 falls in "ma ", whose
        // trailing space is kept.
        shell::shellState().parameters.editorLineLength = c.lineLength;
        test::TestDocument doc;
        doc.setText(c.text);
        doc.at(c.cursor);
        char buffer[shell::kNetworkLineBytes] = {};
        EXPECT_EQ(shell::buildNetworkLine(doc.doc, buffer), c.fits);
        EXPECT_EQ(std::string(buffer), c.bytes);
        // Building a line has to find its ends, but the caller's cursor must come out unmoved.
        EXPECT_EQ(doc.cursor(), c.cursor);
    }
    // The parameter belongs to the shell state shared by all tests in this binary, so it is left
    // at 32, the value the command fixture uses as well.
    shell::shellState().parameters.editorLineLength = 32;
}

// Date and results ------------------------------------------------------------------------------

TEST(EditorTools, TheDateIsDayMonthAndFullYear) {
    // The clock holds the year as an offset from 2000: 24 is written as 2024 and 0 as 2000. Day
    // and month get no leading zero, and the text ends with a space so that typing can go on after
    // it.
    shell::ClockState& clock = shell::shellState().clock;
    const struct {
        int day, month, year;
        std::u16string text;
    } cases[] = {{5, 3, 24, u"5. 3. 2024. "}, {31, 12, 0, u"31. 12. 2000. "}};
    for (const auto& c : cases) {
        clock.day = c.day;
        clock.month = c.month;
        clock.year = c.year;
        EXPECT_EQ(shell::formatDateText(), c.text);
    }
}

TEST(EditorTools, AResultIsTrimmedWithAPointWhateverTheLocale) {
    // A locale with a decimal comma when the machine has one; the text must not change.
    for (const char* name : {"pl_PL.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr)
            break;
    // Values are rounded to ten decimals, then trailing zeros after the point are dropped. So 1/3
    // keeps ten digits, 1e-11 becomes "0", and -1e-11 must lose its minus sign too. The zeros of
    // 100 stand before the point and stay. Not-a-number and infinity give an empty text.
    const std::pair<double, std::u16string> cases[] = {
        {14, u"14"},
        {0.25, u"0.25"},
        {-2.5, u"-2.5"},
        {1e-11, u"0"},
        {-1e-11, u"0"},
        {100, u"100"},
        {1.0 / 3, u"0.3333333333"},
        {1e20, u"100000000000000000000"},
        {0.0 / 0.0, u""},
        {1.0 / 0.0, u""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(shell::calculatorResultText(value), text) << value;
    // The locale holds for the whole process. Left on a decimal comma, it could change what
    // std::to_string gives in fakeFormat, and the expected "calc 14.000000" would no longer match.
    std::setlocale(LC_NUMERIC, "C");
}

// The commands over fakes -----------------------------------------------------------------------

struct Fakes {
    // Results by the exact text of the block. A text not listed here yields an empty list, which
    // is how the tests make a calculation fail.
    std::map<std::u16string, std::vector<double>> calculations;
    std::vector<std::u16string> calculated;
    // The WiFi library.
    std::string received;
    // Connects up to this number fail and the next one succeeds: with 2, the third try gets
    // through.
    int connectsToFail = 0;
    int connects = 0;
    // Counted from 0, so 0 shortens the first send; -1 matches no send at all.
    int sendShortAt = -1;  // the send that takes one byte less
    int sends = 0;
    int disconnects = 0;
    int closes = 0;
    bool networkVisible = true;
    int reconnects = 0;
} g_fake;

// Points into the fixture's own FakeEditorIo, so SetUp has to set it again for every test.
Texts* g_spoken = nullptr;  // the fixture's capture
// Two bytes that only lend two different non-null addresses to the stream pointers. No
// SpeechStreamInfo stands behind them, so code under these tests must not read through them.
char g_streams[2];
SpeechStreamInfo* systemStream() {
    return reinterpret_cast<SpeechStreamInfo*>(&g_streams[0]);
}
SpeechStreamInfo* readingStream() {
    return reinterpret_cast<SpeechStreamInfo*>(&g_streams[1]);
}

// The count goes both ways: on entry the room in results, on return the number written. Taking the
// smaller of the room and the list keeps the copy inside the caller's array.
int fakeCalculator(const char16_t* text, double* results, int* count) {
    g_fake.calculated.push_back(text);
    const std::vector<double>& values = g_fake.calculations[text];
    const int n = std::min(*count, static_cast<int>(values.size()));
    std::copy_n(values.begin(), n, results);
    *count = n;
    return n;
}
void fakeFormat(double value) {
    g_spoken->push_back("calc " + std::to_string(value));
}
// Joining also sets the wifiConnected flag, as the later sends depend on it: while it stays 1 they
// do not join again.
int fakeReconnect() {
    ++g_fake.reconnects;
    shell::shellState().neighbours.flags.wifiConnected = g_fake.networkVisible ? 1 : 0;
    return g_fake.networkVisible ? 1 : 0;
}
int fakePeer(char* address, int size) {
    std::snprintf(address, static_cast<std::size_t>(size), "127.0.0.1");
    return 9100;
}
// A failed try is counted as well, so connects tells how often the send tried, whatever the
// outcome.
int fakeLanConnect(const char* address, int32_t port) {
    ++g_fake.connects;
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, 9100);
    return g_fake.connects > g_fake.connectsToFail ? 1 : 0;
}
// The whole buffer is recorded even when the send reports one byte less. A short send therefore
// still shows its full line in received, and a test can see that no other line followed it.
int fakeLanSend(const char* bytes, int32_t length) {
    const bool isShort = g_fake.sends++ == g_fake.sendShortAt;
    g_fake.received.append(bytes, static_cast<std::size_t>(length));
    return isShort ? length - 1 : length;
}
int fakeLanDisconnect() {
    ++g_fake.disconnects;
    return 1;
}
int fakeWifiClose() {
    ++g_fake.closes;
    return 1;
}
int fakeWifiDisconnect() {
    return 0;
}

// Checks that the wanted lines occur in this order, with any other lines allowed between them.
// Each spoken line can satisfy one wanted line at most, so a line wanted twice must have been
// spoken twice.
bool inOrder(const Texts& said, const Texts& wanted) {
    std::size_t next = 0;
    for (const std::string& s : said)
        if (next < wanted.size() && s == wanted[next])
            ++next;
    return next == wanted.size();
}

// Runs editor commands on a real EditorSession, with speech, keys, calculator and WiFi library
// replaced by the fakes above. The shell state is global and outlives each test, so whatever SetUp
// plugs into it TearDown takes out again.
class EditorCommands : public testing::Test {
protected:
    void SetUp() override {
        g_fake = Fakes{};
        g_spoken = &io.io().spoken;
        shell::ShellState& s = shell::shellState();
        s.speech.systemStream = systemStream();
        s.speech.readingStream = readingStream();
        s.speech.readingLanguageDescriptor = &test::fakeDescriptor;
        s.parameters.editorLineLength = 32;
        s.parameters.secondEditorOption = 29;
        s.neighbours.tools.runCalculator = fakeCalculator;
        s.neighbours.tools.formatCalculatorResult = fakeFormat;
        s.neighbours.connect.reconnectWifi = fakeReconnect;
        s.neighbours.connect.currentWifiPeer = fakePeer;
        s.neighbours.flags.wifiConnected = 0;
        s.neighbours.flags.lanConnected = 0;
        shell::WifiTable& wifi = s.boundFunctions.wifi;
        wifi.wifiAvailable = 1;
        wifi.Lan_Connect = fakeLanConnect;
        wifi.Lan_Send_Data = fakeLanSend;
        wifi.Lan_Disconnect = fakeLanDisconnect;
        wifi.WiFi_Close = fakeWifiClose;
        wifi.WiFi_Disconnect = fakeWifiDisconnect;
        // The time scale is global to the simulated platform as well; TearDown puts it back to 1.
        platform::sim::setTimeScale(1000);
        // The session's documents are allocated here and freed in TearDown. If one cannot be made,
        // the failed ASSERT skips the body of the test.
        for (shell::EditorDocument& doc : session.documents)
            ASSERT_EQ(shell::initEditorDocument(doc, nullptr, nullptr), 1);
    }
    void TearDown() override {
        for (shell::EditorDocument& doc : session.documents)
            shell::freeEditorDocument(doc);
        platform::sim::setTimeScale(1);
        shell::ShellState& s = shell::shellState();
        s.boundFunctions.wifi = shell::WifiTable{};
        s.neighbours.tools = shell::ToolServices{};
        s.neighbours.connect = shell::ConnectServices{};
        s.neighbours.flags.wifiConnected = 0;
        s.neighbours.flags.lanConnected = 0;
        s.speech.systemStream = nullptr;
        s.speech.readingStream = nullptr;
        s.speech.readingLanguageDescriptor = nullptr;
    }

    // Most commands reach press through this translation from editor entry to key code.
    // kEdInsertDate and kEdNetworkSend are passed as they are.
    static int code(int entry) { return shell::editorEntryCode(entry); }
    static int slot(KeySlot k) { return test::FakeEditorIo::key(k); }
    // The command's key, then the keys after it; the spoken lines it gave.
    Texts press(int key, std::vector<int> after = {}) {
        // The log is emptied first, so the returned lines belong to this command alone.
        io.io().spoken.clear();
        io.io().keys.assign(after.begin(), after.end());
        // The fake keyboard asks for sleep when its keys run out. The request is cleared before
        // and after the command, and a pending key is taken away, so that one press cannot cut
        // short or feed the next.
        shell::shellState().keys.sleepRequested = 0;
        EXPECT_TRUE(shell::runEditorCommand(session, key));
        shell::shellState().keys.sleepRequested = 0;
        shell::takePendingKey();
        return io.io().spoken;
    }
    // A text typed into the line editor and finished.
    static std::vector<int> typed(const std::string& text, std::vector<int> before = {}) {
        // The keys in before come ahead of the text; kmPrevious there turns a search backwards.
        // The cast keeps a character above 127 from becoming a negative key code.
        for (char c : text)
            before.push_back(static_cast<unsigned char>(c));
        before.push_back(slot(KeySlot::kmFinish));
        return before;
    }
    static std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    void setText(const std::u16string& text) {
        shell::EditorDocument& doc = session.doc();
        shell::clearEditorText(doc);
        shell::insertText(text.data(), doc, static_cast<int32_t>(text.size()), 0);
        // The cursor returns to the start so that a command run next sees the whole text ahead of
        // it.
        shell::cursorToOffset(doc, 0);
    }
    std::u16string text() {
        shell::EditorDocument& doc = session.doc();
        std::u16string out;
        for (int32_t i = 0; i < shell::documentLength(doc); ++i)
            out += shell::charAtOffset(doc, i);
        return out;
    }
    // Both offsets belong to the block: markBlock(0, 4) marks the five characters of "2+3*4". The
    // block functions take their place from the cursor, hence the move before each.
    void markBlock(int32_t from, int32_t to) {
        shell::cursorToOffset(session.doc(), from);
        shell::setBlockStart(session.doc());
        shell::cursorToOffset(session.doc(), to);
        shell::setBlockEnd(session.doc());
    }

    test::FakeEditorIo io;
    test::FakeCharClasses classes;
    shell::EditorSession session;
};

TEST_F(EditorCommands, SearchReadsTheSentenceOfEachMatchAndKeepsTheText) {
    setText(u"Ala ma kota. Kot ma psa.");
    // The match is at 7, and reading runs from the match to the end of its sentence, so "kota." is
    // heard without "Ala ma". Search again then goes on from 8 and reaches "Kot" at 13.
    const Texts found = press(code(shell::kEdSearch), typed("kot"));
    EXPECT_TRUE(inOrder(found, {"m14.", "R:kota."})) << testing::PrintToString(found);
    EXPECT_TRUE(inOrder(press(code(shell::kEdSearchAgain)), {"R:Kot ma psa."}));
    EXPECT_EQ(press(code(shell::kEdSearchAgain)), Texts{"m4."});
    const int32_t before = shell::cursorOffset(session.doc());
    EXPECT_TRUE(inOrder(press(code(shell::kEdSearch), typed("zzz")), {"m14.", "m4."}));
    EXPECT_EQ(shell::cursorOffset(session.doc()), before);
    // Previous first: backwards from the cursor, and search again keeps that direction.
    shell::cursorToOffset(session.doc(), 20);
    // From 20 the nearest "ma" before the cursor is at 17, read as "ma psa."; searching again from
    // 17 gives the one at 4, read as "ma kota.".
    EXPECT_TRUE(inOrder(press(code(shell::kEdSearch), typed("ma", {slot(KeySlot::kmPrevious)})),
                        {"m14.", "m619.", "R:ma psa."}));
    const Texts back = press(code(shell::kEdSearchAgain));
    EXPECT_TRUE(inOrder(back, {"R:ma kota."})) << testing::PrintToString(back);
    // Case-sensitive: "Kot" alone.
    session.caseSensitive = true;
    shell::cursorToOffset(session.doc(), 0);
    // The match at 7 is in small letters and is passed over. The search runs forwards although the
    // last one ran backwards, since no kmPrevious was pressed this time.
    EXPECT_TRUE(inOrder(press(code(shell::kEdSearch), typed("Kot")), {"R:Kot ma psa."}));
    // An empty text and the back key do nothing.
    EXPECT_EQ(press(code(shell::kEdSearch), {slot(KeySlot::kmFinish)}), Texts{"m14."});
    // The empty entry must not overwrite the text kept for search again.
    EXPECT_EQ(session.searchText, u"Kot");
}

TEST_F(EditorCommands, ReplaceOffersEachMatchAndOneUndoTakesTheSessionBack) {
    setText(u"kotek i kot.");
    const std::vector<int> texts = join(typed("kot"), typed("pies"));
    // Yes replaces the first match, the back key leaves at the second. The match lies inside a
    // word, so "kotek" turns into "piesek".
    const Texts said =
        press(code(shell::kEdReplace), join(texts, {code(shell::kEdYes), code(shell::kEdBack)}));
    EXPECT_TRUE(
        inOrder(said, {"m14.", "m620.", "R:kotek i kot.", "m621.", "m622.", "R:kot.", "m621."}))
        << testing::PrintToString(said);
    EXPECT_EQ(text(), u"piesek i kot.");
    EXPECT_TRUE(session.modified);
    EXPECT_EQ(press(code(shell::kEdUndo)), Texts{"m628."});
    EXPECT_EQ(text(), u"kotek i kot.");

    // Choice 2 skips, 'n' skips, choice 1 replaces; at the end "not found".
    setText(u"kot kot kot kot");
    const int next = slot(KeySlot::kmNext);
    const int yes = code(shell::kEdYes);
    // In order: next moves to choice 2 and yes takes it, skipping the first word; 'n' skips the
    // second; the last two yes keys replace the third and the fourth. The choice starts at 1 again
    // for each match, or the later yes keys would skip too.
    const Texts skipped = press(code(shell::kEdReplace), join(texts, {next, yes, 'n', yes, yes}));
    EXPECT_TRUE(
        inOrder(skipped, {"m621.", "m623.", "m621.", "m621.", "m622.", "m621.", "m622.", "m4."}))
        << testing::PrintToString(skipped);
    EXPECT_EQ(text(), u"kot kot pies pies");
    // Both replacements go back with a single undo.
    press(code(shell::kEdUndo));
    EXPECT_EQ(text(), u"kot kot kot kot");

    // Choice 3 stops; previous wraps to it too.
    setText(u"kot kot");
    press(code(shell::kEdReplace), join(texts, {next, next, yes}));
    EXPECT_EQ(text(), u"kot kot");
    const Texts wrapped =
        press(code(shell::kEdReplace), join(texts, {slot(KeySlot::kmPrevious), yes}));
    EXPECT_TRUE(inOrder(wrapped, {"m621.", "m632."}));
    EXPECT_EQ(text(), u"kot kot");

    // An empty replacement does nothing.
    EXPECT_EQ(press(code(shell::kEdReplace), join(typed("kot"), {slot(KeySlot::kmFinish)})),
              (Texts{"m14.", "m620."}));
    EXPECT_EQ(text(), u"kot kot");

    // Backwards, a replacement holding the text is never met again.
    setText(u"kot kot");
    shell::cursorToOffset(session.doc(), 7);
    // The match at 4 becomes "kotek", which starts with "kot" itself. The search must go on before
    // 4 and find the one at 0; meeting 4 again would give "kotekek". The third yes is spare and
    // would reveal such an extra offer.
    press(code(shell::kEdReplace),
          join(join(typed("kot", {slot(KeySlot::kmPrevious)}), typed("kotek")), {yes, yes, yes}));
    EXPECT_EQ(text(), u"kotek kotek");
}

TEST_F(EditorCommands, CalculationSpeaksEachResultAndLeavesItInTheClipboard) {
    g_fake.calculations = {{u"2+3*4", {14}}, {u"1/4", {0.25}}, {u"1;2", {1, 2}}};
    setText(u"2+3*4 1/4 2+ 1;2");
    markBlock(0, 4);
    EXPECT_EQ(press(code(shell::kEdCalculate)), Texts{"calc 14.000000"});
    press(code(shell::kEdDocumentEnd));
    press(code(shell::kEdPaste));
    // The result "14" went to the clipboard and is pasted after the final "1;2", which gives
    // "1;214".
    EXPECT_EQ(text(), u"2+3*4 1/4 2+ 1;214");
    markBlock(6, 8);
    EXPECT_EQ(press(code(shell::kEdCalculate)), Texts{"calc 0.250000"});
    markBlock(10, 11);
    // "2+" is not in the fake's table, so there is no result and m182 is spoken. The failure must
    // leave the clipboard alone: the paste puts the earlier 0.25 at offset 10, where the block
    // starts.
    EXPECT_EQ(press(code(shell::kEdCalculate)), Texts{"m182."});
    press(code(shell::kEdPaste));  // the clipboard still holds the last result
    EXPECT_EQ(text().substr(0, 16), u"2+3*4 1/4 0.252+");
    setText(u"1;2");
    markBlock(0, 2);
    // Several results are spoken in turn, but the clipboard keeps the last one, so the paste at
    // the end turns "1;2" into "1;22".
    EXPECT_EQ(press(code(shell::kEdCalculate)), (Texts{"calc 1.000000", "calc 2.000000"}));
    shell::cursorToOffset(session.doc(), 3);
    press(code(shell::kEdPaste));
    EXPECT_EQ(text(), u"1;22");

    // A block over 2000 characters is not calculated.
    setText(std::u16string(2001, u'1'));
    // Since both ends count, this marks 2001 characters, one over the limit. Neither a result nor
    // m182 is spoken, and the calculator is not called.
    markBlock(0, 2000);
    g_fake.calculated.clear();
    EXPECT_EQ(press(code(shell::kEdCalculate)), Texts{});
    EXPECT_TRUE(g_fake.calculated.empty());
}

TEST_F(EditorCommands, TheDateIsTypedAsOneRunThatOneUndoRemoves) {
    shell::ClockState& clock = shell::shellState().clock;
    clock.day = 5;
    clock.month = 3;
    clock.year = 24;
    setText(u"ab");
    shell::cursorToOffset(session.doc(), 1);
    EXPECT_EQ(press(shell::kEdInsertDate), Texts{"m562."});
    EXPECT_EQ(text(), u"a5. 3. 2024. b");
    // 625 is the answer for typed text: the twelve characters of the date form one run and leave
    // together.
    EXPECT_EQ(press(code(shell::kEdUndo)), Texts{"m625."});
    EXPECT_EQ(text(), u"ab");
}

TEST_F(EditorCommands, TheSendJoinsConnectsSendsEveryLineAndDisconnects) {
    const int yes = code(shell::kEdYes);
    setText(u"ab\r\ncd");
    EXPECT_TRUE(inOrder(press(shell::kEdNetworkSend, {yes}), {"m656.", "m649.", "m650."}));
    // Every line gets its own CR LF, the last one too, and a single 0x1A closes the transfer.
    EXPECT_EQ(g_fake.received, std::string("ab\r\ncd\r\n\x1A"));
    EXPECT_EQ(g_fake.reconnects, 1);
    EXPECT_EQ(g_fake.disconnects, 1);
    EXPECT_EQ(shell::shellState().neighbours.flags.lanConnected, 0);
    // The send walks through all lines and then gives the cursor back.
    EXPECT_EQ(shell::cursorOffset(session.doc()), 0);

    struct Case {
        std::u16string text;
        std::string bytes;
    };
    // The first literal is split after \x84 because the c that follows is a hex digit and would be
    // read as part of the escape. Forty letters without a space wrap at 32, so they leave as lines
    // of 32 and 8.
    const Case cases[] = {
        {u"\u201Ecytat\u201D \u2013 5 \u20AC",
         "\x84"
         "cytat\x94 \x96 5 \x80\r\n\x1A"},
        {std::u16string(40, u'x'),
         std::string(32, 'x') + "\r\n" + std::string(8, 'x') + "\r\n\x1A"},
        {u"ab\r\n", "ab\r\n\x1A"},  // a final line end makes no empty line
        {u"", "\x1A"},
    };
    for (const Case& c : cases) {
        setText(c.text);
        g_fake.received.clear();
        EXPECT_TRUE(inOrder(press(shell::kEdNetworkSend, {yes}), {"m656.", "m650."}));
        EXPECT_EQ(g_fake.received, c.bytes);
    }
    // The send drops the LAN link each time but keeps the WiFi connection, so the later sends find
    // the flag set.
    EXPECT_EQ(g_fake.reconnects, 1);  // joined once, kept
}

TEST_F(EditorCommands, SendFailuresAreSpokenAndNothingIsSentWithoutTheLibrary) {
    const int yes = code(shell::kEdYes);
    setText(u"ab\r\ncd");
    // No peer: ten tries, then 651 and 647.
    g_fake.connectsToFail = 100;
    EXPECT_TRUE(inOrder(press(shell::kEdNetworkSend, {yes}), {"m656.", "m649.", "m651.", "m647."}));
    EXPECT_EQ(g_fake.connects, 10);
    EXPECT_TRUE(g_fake.received.empty());
    // The peer found on the third try.
    g_fake.connects = 0;
    g_fake.connectsToFail = 2;
    EXPECT_TRUE(inOrder(press(shell::kEdNetworkSend, {yes}), {"m650."}));
    EXPECT_EQ(g_fake.connects, 3);
    // A send that takes fewer bytes than it was given: 647, nothing sent after it.
    g_fake.received.clear();
    // The fake's counter still holds the sends of the run before; without this reset, index 0
    // would never come up again.
    g_fake.sends = 0;
    g_fake.sendShortAt = 0;
    EXPECT_TRUE(inOrder(press(shell::kEdNetworkSend, {yes}), {"m656.", "m647."}));
    EXPECT_EQ(g_fake.received, "ab\r\n");
    EXPECT_EQ(shell::shellState().neighbours.flags.lanConnected, 0);
    // The network not visible: 649, 648.
    shell::shellState().neighbours.flags.wifiConnected = 0;
    // The connected flag was cleared just above to force a new join, which now fails, so the send
    // ends before it tries a peer.
    g_fake.networkVisible = false;
    EXPECT_TRUE(inOrder(press(shell::kEdNetworkSend, {yes}), {"m656.", "m649.", "m648.", "m647."}));
    // Any key but yes sends nothing.
    g_fake.networkVisible = true;
    g_fake.received.clear();
    EXPECT_EQ(press(shell::kEdNetworkSend, {'x'}), Texts{"m656."});
    EXPECT_TRUE(g_fake.received.empty());
    // A line length above 255: nothing sent.
    shell::shellState().parameters.editorLineLength = 300;
    EXPECT_TRUE(inOrder(press(shell::kEdNetworkSend, {yes}), {"m656.", "m647."}));
    EXPECT_TRUE(g_fake.received.empty());
    // Without the library the key does nothing at all.
    shell::shellState().boundFunctions.wifi.wifiAvailable = 0;
    EXPECT_EQ(press(shell::kEdNetworkSend, {yes}), Texts{});
    // The yes key is still in the queue: the command returned before asking its question.
    EXPECT_EQ(io.io().keys.size(), 1u);
}

TEST_F(EditorCommands, TheEditorsEndClosesALinkLeftOpen) {
    shell::NeighbourFlags& flags = shell::shellState().neighbours.flags;
    // The fake library calls leave these flags alone, so the zeros checked below come from
    // closeEditorNetwork itself. Cleared flags are also what makes the second call do nothing.
    flags.lanConnected = 1;
    flags.wifiConnected = 1;
    shell::closeEditorNetwork();
    EXPECT_EQ(g_fake.disconnects, 1);
    EXPECT_EQ(g_fake.closes, 1);
    EXPECT_EQ(flags.lanConnected, 0);
    EXPECT_EQ(flags.wifiConnected, 0);
    shell::closeEditorNetwork();  // nothing open: nothing called
    EXPECT_EQ(g_fake.closes, 1);
}

}  // namespace
