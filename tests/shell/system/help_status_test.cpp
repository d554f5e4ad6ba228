// The help viewer (reading a help file, the moves, portions and the end keys) and the status
// pages (version, battery) over scripted keys and a fake speech manager.

#include "shell/system/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/system/status_info.h"
#include "tests/shell/system/app_fakes.h"
#include "tests/shell/core/text_fakes.h"
#include "tests/support/temp_device_root.h"

namespace {

using Lines = std::vector<std::string>;
using test::entryKey;
using test::g_app;

// Writes each unit low byte first, whatever the host's own byte order: U+0142 becomes 42 01. With
// the mark, FF FE comes in front; both mark bytes are above 7F, so they are given as escapes.
std::string utf16File(const std::u16string& text, bool mark = true) {
    std::string bytes = mark ? std::string("\xFF\xFE") : std::string();
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// The fake "some" punctuation: "." and ",".
int fakeSome(void*, char16_t c) {
    return c == u'.' || c == u',' ? 1 : 0;
}

// SetUp runs after the members are built, so the punctuation fake and the paths it sets come after
// AppFakesScope has reset the state. Members are destroyed in reverse order, so the device root
// outlasts the fakes.
class Help : public testing::Test {
protected:
    void SetUp() override {
        root.makeFolder("FlashDisk/Help");
        // Counting the comma as punctuation is what makes a sentence come out as two spoken pieces
        // in PortionsByMode.
        shell::shellState().boundFunctions.speech.rh_belongToSomePunctuation = fakeSome;
        shell::Parameters& p = shell::shellState().parameters;
        shell::setPathField(p.currentFolder, u"\\FlashDisk\\Help\\");
        shell::setPathField(p.currentFileName, u"pomoc.txt");
    }
    test::TempDeviceRoot root;
    test::FakeCharClasses m_classes;
    test::AppFakesScope m_fakes;
    test::ErrorLogCapture m_errors;
};

TEST_F(Help, ReadsInPortionsAndTheLastKeyStaysAtTheEnd) {
    root.writeFile("FlashDisk/Help/pomoc.txt", utf16File(u"Ala ma kota. Ola ma psa."));
    g_app.keys = {entryKey(70), entryKey(3), entryKey(69), entryKey(47), entryKey(1)};
    shell::runHelpViewer();
    // The first portion ends right after its full stop, so the second begins with the space. The
    // closing "ma " is the word before "psa.": a step back from inside a word goes to the word
    // before it, not to the start of the same one.
    EXPECT_EQ(g_app.spoken, (Lines{"text Ala ma kota.", "text  Ola ma psa.", "message 146",
                                   "text .", "message 188", "text ma "}));
    EXPECT_TRUE(m_errors.lines().empty());
}

// No keys are scripted, so nothing here depends on a key being pressed. The first row has text but
// no byte order mark, the second a mark but no text, the third no bytes at all.
TEST_F(Help, BadFilesSayNothingAndLogOnce) {
    const struct {
        const char* label;
        std::string bytes;
    } rows[] = {
        {"utf-8", "Ala ma kota."},
        {"mark only", "\xFF\xFE"},
        {"empty", ""},
    };
    for (const auto& row : rows) {
        root.writeFile("FlashDisk/Help/pomoc.txt", row.bytes);
        g_app.spoken.clear();
        // The capture keeps the lines of the earlier rows, so each row is judged by how many lines
        // it adds.
        const std::size_t logged = m_errors.lines().size();
        shell::runHelpViewer();
        EXPECT_TRUE(g_app.spoken.empty()) << row.label;
        EXPECT_EQ(m_errors.lines().size(), logged + 1) << row.label;
    }
    shell::setPathField(shell::shellState().parameters.currentFileName, u"brak.txt");
    std::u16string text;
    EXPECT_FALSE(shell::readHelpText(u"\\FlashDisk\\Help\\brak.txt", text));
    // The path is 271 characters long, 11 for the folder and 260 for the name, and is answered
    // with false like the missing file.
    EXPECT_FALSE(shell::readHelpText(u"\\FlashDisk\\" + std::u16string(260, u'a'), text));
}

// A file of 15,000 units still counts as read: the result is true and the text simply stops at
// 10,000 units.
TEST_F(Help, LongTextIsCutAtTenThousand) {
    root.writeFile("FlashDisk/Help/pomoc.txt", utf16File(std::u16string(15000, u'x')));
    std::u16string text;
    ASSERT_TRUE(shell::readHelpText(u"\\FlashDisk\\Help\\pomoc.txt", text));
    EXPECT_EQ(text.size(), 10000u);
}

// Mode 1 takes a character, 2 a word with the space after it, 3 a sentence and 4 a line with its
// '\r'. In mode 3 the comma splits the speech in two, but consumed counts both pieces: 12 for "Ala
// ma kota," and 5 for " psa." make 17. Mode 4 is spoken whole: 22 characters and the '\r' make 23.
TEST_F(Help, PortionsByMode) {
    const std::u16string text = u"Ala ma kota, psa. Nic?\rDruga linia.";
    const struct {
        int mode;
        int consumed;
        Lines spoken;
    } rows[] = {
        {1, 1, {"text A"}},
        {2, 4, {"text Ala "}},
        {3, 17, {"text Ala ma kota,", "text  psa."}},
        {4, 23, {"text Ala ma kota, psa. Nic?\r"}},
    };
    for (const auto& row : rows) {
        g_app.spoken.clear();
        // Starting from -1 shows whether the call wrote the count at all, which matters most for
        // the empty text, where 0 is the right answer.
        int consumed = -1;
        EXPECT_EQ(shell::speakHelpPosition(text.c_str(), &consumed, row.mode), 0);
        EXPECT_EQ(g_app.spoken, row.spoken) << row.mode;
        EXPECT_EQ(consumed, row.consumed) << row.mode;
    }
    int consumed = -1;
    EXPECT_EQ(shell::speakHelpPosition(u"", &consumed, 0), 0);
    EXPECT_EQ(consumed, 0);
}

TEST_F(Help, MovesByWordSentenceAndLine) {
    const std::u16string text = u"Ala ma kota. Ola?\r\nNowa linia!";
    //                              0123456789012345678 9 0123456789
    EXPECT_EQ(shell::nextWordPosition(text, 0), 4u);
    // From the last word there is no next one, so the move gives the text's length, one past the
    // last character, rather than staying put.
    EXPECT_EQ(shell::nextWordPosition(text, 25), text.size());
    // Position 8 is inside "kota", which starts at 7. The move goes to "ma" at 4, not to the start
    // of the current word.
    EXPECT_EQ(shell::previousWordPosition(text, 8), 4u);
    EXPECT_EQ(shell::previousWordPosition(text, 2), 0u);
    // The full stop is at 11 and the space at 12; the result, 13, is the first letter of the next
    // sentence.
    EXPECT_EQ(shell::nextSentencePosition(text, 0), 13u);
    EXPECT_EQ(shell::nextSentencePosition(text, 20), text.size());
    EXPECT_EQ(shell::previousSentencePosition(text, 19), 13u);
    EXPECT_EQ(shell::previousSentencePosition(text, 13), 0u);
    // From the middle of "Nowa linia!", which starts at 19, the move lands on "Ola?" at 13, so the
    // current sentence's own start is passed over as it is for words.
    EXPECT_EQ(shell::previousSentencePosition(text, 25), 13u);
    // The '\r' at 17 and the '\n' at 18 count as one line break; otherwise the next line would
    // begin at 18.
    EXPECT_EQ(shell::nextLinePosition(text, 0), 19u);
    EXPECT_EQ(shell::nextLinePosition(text, 19), text.size());
    EXPECT_EQ(shell::previousLinePosition(text, 22), 0u);
}

class Status : public testing::Test {
protected:
    test::AppFakesScope m_fakes;
};

// A positive current adds "m160." to the line and a negative one leaves it out. A percentage of -1
// is spoken as 0.
TEST_F(Status, BatteryAndVersionAreSaid) {
    shell::PowerState& power = shell::shellState().power;
    power.batteryPercent = 87;
    power.batteryVoltage = 4011;
    power.batteryCurrent = 120;
    shell::speakBatteryStatus();
    power.batteryCurrent = -300;
    power.batteryPercent = -1;
    shell::speakBatteryStatus();
    EXPECT_EQ(g_app.spoken, (Lines{"text 87 m124 4011 m123. m160.", "text 0 m124 4011 m123."}));
    // The negative percentage is corrected in the shared state too, not only in the spoken text.
    EXPECT_EQ(power.batteryPercent.load(), 0);

    g_app.spoken.clear();
    g_app.keys = {entryKey(3)};
    // The version page returns the key that ended it, which lets its caller decide which page
    // comes next.
    EXPECT_EQ(shell::speakVersionInfo(), static_cast<uint32_t>(entryKey(3)));
    EXPECT_EQ(g_app.spoken, (Lines{"text m422. 9.3 24 10 2023"}));
}

const char16_t* g_freeSpaceFolder = nullptr;
// Records its line in the same list as the speech, so the page's place among the others can be
// checked.
void fakeFreeSpace(const char16_t* folder) {
    g_freeSpaceFolder = folder;
    g_app.spoken.push_back("free space");
}

TEST_F(Status, PagesFollowNextAndPrevious) {
    shell::ShellState& s = shell::shellState();
    s.neighbours.editor.speakFreeSpace = fakeFreeSpace;
    s.power.batteryPercent = 50;
    s.power.batteryVoltage = 3900;
    // Version, next: free space, previous: version, next twice: battery, next: battery again,
    // previous: free space, back.
    g_app.keys = {entryKey(3), entryKey(2), entryKey(3), entryKey(3),
                  entryKey(3), entryKey(2), entryKey(1)};
    shell::runStatusInfo();
    // Seven pages give nine lines, because each visit to the battery page says message 254 before
    // its text. Next on the battery page repeats it instead of wrapping round to the version.
    EXPECT_EQ(g_app.spoken,
              (Lines{"text m422. 9.3 24 10 2023", "free space", "text m422. 9.3 24 10 2023",
                     "free space", "message 254", "text 50 m124 3900 m123.", "message 254",
                     "text 50 m124 3900 m123.", "free space"}));
}

}  // namespace
