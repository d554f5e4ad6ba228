// shell-harness reviewer and app docreader on a generated test root with the test voice: the line
// reviewer and the document reader driven by key scripts, checked on what they say, the cues, the
// marks file and the logs.

#include <gtest/gtest.h>

#include <VStrings>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/device/app_fixtures.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace {

using Texts = std::vector<std::string>;
using test::press;
using test::presses;
using test::typed;

// Default codes of the key-map entries the scripts use.
constexpr uint16_t kMenu = 0x008E;
constexpr uint16_t kBack = 0x001A;
constexpr uint16_t kPrevious = 0x0082;  // also the reader's previous character
constexpr uint16_t kNext = 0x009E;      // also the reader's next character
constexpr uint16_t kConfirm = 0x0005;
constexpr uint16_t kDelete = 0x0004;  // also the reader's delete-mark key
constexpr uint16_t kToEnd = 0x001F;   // entry 87: the reviewer's end, the reader's end
constexpr uint16_t kBegin = 0x000C;
constexpr uint16_t kNextWord = 0x00E0;
constexpr uint16_t kPreviousWord = 0x0001;
constexpr uint16_t kSelect = 0x0020;  // also pause and resume
// The same code accepts the text in the reviewer, as the table's last case but one shows.
constexpr uint16_t kPausedBookKey = 0x8000;
constexpr uint16_t kSayPosition = 0x0069;
constexpr uint16_t kNextPage = 0x00E7;
constexpr uint16_t kGoToPage = 0x0053;
constexpr uint16_t kGoToPercent = 0x0050;
constexpr uint16_t kNewMark = 0x0077;
constexpr uint16_t kNextMark = 0x00D4;
constexpr uint16_t kPreviousMark = 0x00A6;
constexpr uint16_t kHelp = 0x001C;
// The 3 s wait after the 1.5 s hold lets the recorder start and give up before the next key, so
// that key reaches the reader.
constexpr char kLongPress[] = "press pause for 1500\nwait 3000\n";

// Used as a lower bound: text heard beyond 512 characters proves that the reader went on to a
// second portion by itself.
constexpr std::size_t kPortionChars = 512;  // the most the reader says at once

// The transcript writes one backslash as two and the C++ literal doubles them again, so four here
// stand for one in the path. Whole lines are compared, so the tabs, the letter case and the
// closing "sync" must match as well.
constexpr char kTick[] = "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\pyk.wav\tsync";
constexpr char kWarning[] = "cue\t\\\\Flashdisk\\\\Vondrel\\\\Sounds\\\\exclam.wav\tsync";

// Drives the line reviewer by itself. gtest builds a new fixture for each test, but the rows of a
// table inside one test share the same device root.
class Reviewer : public ::testing::Test {
protected:
    // Passes the offered text, the buffer capacity and the character class as program arguments.
    // The keys start after 2 s, leaving time for the offered text, which heads the spoken list of
    // nearly every case.
    test::HarnessRun run(const std::string& text, int capacity, int charClass,
                         const std::string& keys) {
        return test::runHarness(
            device, SHELL_HARNESS,
            {"reviewer", text, std::to_string(capacity), std::to_string(charClass)},
            "wait 2000\n" + keys);
    }

    const test::TestDevice device{{.testVoice = true}};
};

// Each row pins three results at once: the number the reviewer returns, the text left in the
// buffer and everything said. An accepted edit returns the cursor's index from 0: in "words", two
// steps forward and one back over "Ala ma kota" go 4, 8, 4. Back and a zero capacity return -1,
// and after back the buffer still holds the edits.
TEST_F(Reviewer, EditsEndWithTheCursorAndTheText) {
    // Longer than the capacity of 100 it is used with; 99 characters are expected to remain, one
    // fewer than the capacity.
    const std::string letters150(150, 'a');
    const struct {
        const char* label;
        std::string text;
        // Counts one place more than the characters that fit; 0 ends the reviewer at once, with
        // nothing said.
        int capacity;
        // Decides what a key may type: in class 3 a comma is refused, a digit is taken and select
        // accepts the line, while in class 0 select types a blank.
        int charClass;
        std::string keys;
        std::string out;
        // The complete list in order, so a key that must stay silent is checked by having no entry
        // here.
        Texts spoken;
    } kCases[] = {
        {"a letter replaces the offered text",
         "Ala ma kota",
         100,
         0,
         press('x') + press(kConfirm),
         "reviewer: 1\ntext \"x\"\n",
         {"Ala ma kota", "m190.", "iks"}},
        {"a long text is cut to the buffer",
         letters150,
         100,
         0,
         press(kConfirm),
         "reviewer: 0\ntext \"" + std::string(99, 'a') + "\"\n",
         {std::string(99, 'a')}},
        {"next at the end",
         "Ala ma kota",
         100,
         0,
         press(kToEnd) + presses(kNext, 2) + press(kConfirm),
         "reviewer: 11\ntext \"Ala ma kota\"\n",
         {"Ala ma kota", "m189.", "m189.", "m189."}},
        {"words",
         "Ala ma kota",
         100,
         0,
         press(kNextWord) + press(kNextWord) + press(kPreviousWord) + press(kConfirm),
         "reviewer: 4\ntext \"Ala ma kota\"\n",
         {"Ala ma kota", "ma", "kota", "ma"}},
        {"delete empties a fresh text",
         "Ala ma kota",
         100,
         0,
         press(kDelete) + press(kConfirm),
         "reviewer: 0\ntext \"\"\n",
         {"Ala ma kota", "m190."}},
        {"class 3: select accepts",
         "Ala",
         100,
         3,
         press(kNext) + press(kSelect),
         "reviewer: 1\ntext \"Ala\"\n",
         {"Ala", "el"}},
        {"class 0: select is a blank",
         "Ala",
         100,
         0,
         press(kNext) + press(kSelect) + press(kConfirm),
         "reviewer: 2\ntext \"A la\"\n",
         {"Ala", "el", "odstęp"}},
        {"class 3 refuses a comma silently",
         "",
         10,
         3,
         press(',') + press('7') + press(kConfirm),
         "reviewer: 1\ntext \"7\"\n",
         {"7"}},
        {"back keeps the edits",
         "Ala",
         100,
         0,
         press('x') + press(kBack),
         "reviewer: -1\ntext \"x\"\n",
         {"Ala", "m190.", "iks"}},
        {"the paused-book key accepts",
         "Ala",
         100,
         0,
         press(kPausedBookKey),
         "reviewer: 0\ntext \"Ala\"\n",
         {"Ala"}},
        {"capacity 0", "Ala", 0, 0, "", "reviewer: -1\ntext \"\"\n", {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const test::HarnessRun r = run(c.text, c.capacity, c.charClass, c.keys);
        // A failed ASSERT returns from the whole test, so the rows after it do not run.
        ASSERT_EQ(r.program.status, 0) << r.program.out << r.program.err;
        EXPECT_EQ(r.program.out, c.out);
        EXPECT_EQ(r.spoken, c.spoken);
    }
}

// 10,000 characters of numbered words with Polish letters: "gęśl1 gęśl2 ...".
std::u16string numberedWords() {
    // The number makes each word different, so skipped or repeated text shows up in a comparison.
    // The Polish letters take two bytes each in UTF-8 and one in Windows-1250, so a position
    // counted in bytes would differ from one counted in characters.
    std::u16string text;
    for (int i = 1; text.size() < 10000; ++i)
        text += u"gęśl" + numberToTcs(i) + u" ";
    // The loop stops only after passing the length: word 1234 ends at 9,999 characters and word
    // 1235 takes the text to 10,008. The cut leaves that word's "g" as the last character, and the
    // blank replaces it. The positions expected below rely on exactly 10,000.
    text.resize(10000);
    text.back() = u' ';
    return text;
}

// True when the spoken portion is the text from the position (1 the first character) on.
bool startsAt(const std::u16string& text, long position, const std::string& portion) {
    // The comparison is in UTF-16 units, as positions are counted, not in UTF-8 bytes. The
    // position must be at least 1 and at most one past the end, or compare throws; a portion
    // running past the end does not match.
    return text.compare(static_cast<std::size_t>(position - 1), utf8ToUtf16(portion).size(),
                        utf8ToUtf16(portion)) == 0;
}

// Tests write d.txt and then run the reader on it, as often as they need. The root lasts for the
// whole test, so the marks file d.zkl written by one run is there for the next, but does not reach
// another test.
class DocumentReader : public ::testing::Test {
protected:
    DocumentReader() {
        device.root().makeFolder("FlashDisk/Docs");
        // The test voice speaks at once, so a reading's portions follow one another quickly.
        device.root().writeFile("FlashDisk/Vondrel_parametry/parametry.vdl",
                                test::kTestVoiceParameters);
    }

    // Folder and name are separate arguments. A name that no test has written stands for a missing
    // document.
    test::HarnessRun run(const std::string& keys, const std::string& name = "d.txt") {
        return test::runHarness(device, SHELL_HARNESS,
                                {"app", "docreader", "\\FlashDisk\\Docs\\", name},
                                "wait 2000\n" + keys, 120000);
    }
    void writeDocument(const std::string& bytes) const {
        device.root().writeFile("FlashDisk/Docs/d.txt", bytes);
    }
    std::string file(const std::string& relative) const { return device.root().readFile(relative); }

    const std::u16string text = numberedWords();
    const test::TestDevice device{{.testVoice = true}};
};

struct Encoded {
    const char* label;
    std::string bytes;
};

// One text in three encodings with different byte lengths; UTF-8 carries its byte-order mark and
// Windows-1250 has none. The same keys must give the same positions in each.
std::vector<Encoded> encodings(const std::u16string& text) {
    return {{"UTF-16LE", test::utf16File(text)},
            {"UTF-8", "\xEF\xBB\xBF" + utf16ToUtf8(text)},
            {"Windows-1250", utf16ToCp1250(text)}};
}

// The expected numbers follow from 10,000 characters and pages of 2,000: page 3 starts at 2 * 2000
// + 1 = 4001, and 50 percent is 5000 + 1 = 5001. In the other direction, position 4001 is said as
// 40 percent and 10000 as 100. Going to 100 percent gives the end message instead of position
// 10001, and confirming an empty percent prompt gives m269.
TEST_F(DocumentReader, PositionsPagesAndPercentagesInEveryEncoding) {
    const std::string keys = press(kSayPosition) + press(kPrevious) + press(kNextPage) +
                             press(kSayPosition) + press(kToEnd) + press(kSayPosition) +
                             press(kBegin) + press(kSayPosition) + press(kGoToPage) + typed("3") +
                             press(kConfirm) + press(kSayPosition) + press(kGoToPercent) +
                             typed("50") + press(kConfirm) + press(kSayPosition) +
                             press(kGoToPercent) + typed("100") + press(kConfirm) +
                             press(kGoToPercent) + press(kConfirm) + press(kBack);
    for (const Encoded& e : encodings(text)) {
        SCOPED_TRACE(e.label);
        writeDocument(e.bytes);
        const test::HarnessRun r = run(keys);
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        // Only the first line is compared, since the harness may print more after the result.
        EXPECT_EQ(r.program.out.substr(0, r.program.out.find('\n')), "app: docreader 0");
        EXPECT_EQ(r.spoken, (Texts{"m145. 1",
                                   "m188.",
                                   "m145. 2001",
                                   "m145. 2001",
                                   "m146.",
                                   "m145. 10000",
                                   "m188.",
                                   "m145. 1",
                                   "m224. 1 m277. 6",
                                   "3",
                                   "m145. 4001",
                                   "m145. 4001",
                                   "m145. 40 m124. . m271.",
                                   "5",
                                   "0",
                                   "m145. 5001",
                                   "m145. 5001",
                                   "m145. 50 m124. . m271.",
                                   "1",
                                   "0",
                                   "0",
                                   "m146.",
                                   "m145. 100 m124. . m271.",
                                   "m269."}))
            << ::testing::PrintToString(r.spoken);
    }
}

// The key that stops the reading must also be obeyed: say-position both cuts the speech and gives
// the last message, from which the stopping place is taken.
TEST_F(DocumentReader, ReadingGoesOnInOrderUntilAKeyThatIsHandledNext) {
    for (const Encoded& e : encodings(text)) {
        SCOPED_TRACE(e.label);
        writeDocument(e.bytes);
        const test::HarnessRun r = run(press(kGoToPercent) + typed("50") + press(kConfirm) +
                                       press(kSelect, 30000) + press(kSayPosition) + press(kBack));
        ASSERT_EQ(r.program.status, 0) << r.program.err;
        const auto from = std::find(r.spoken.begin(), r.spoken.end(), "m145. 5001");
        ASSERT_NE(from, r.spoken.end()) << ::testing::PrintToString(r.spoken);
        // At least the starting position, two spoken pieces and the final position.
        ASSERT_GE(r.spoken.end() - from, 4) << ::testing::PrintToString(r.transcript);
        // The portions (the speech manager says each in pieces), then the position the stop
        // key says: where the portion it cut began.
        std::string heard;
        // Leaves out the position said before the reading and the one said after it; what remains
        // must join up to the document's own text.
        for (auto piece = from + 1; piece != r.spoken.end() - 1; ++piece)
            heard += *piece;
        const std::string said = r.spoken.back();
        ASSERT_EQ(said.rfind("m145. ", 0), 0u) << said;
        const std::u16string read = utf8ToUtf16(heard);
        EXPECT_GT(read.size(), kPortionChars);
        // Positions count from 1 and the string from 0, so 5001 is index 5000.
        EXPECT_EQ(read, text.substr(5000, read.size()));  // in order, no word twice
        // Skips the six characters of "m145. ". The place is the start of the portion that was
        // cut: beyond 5001 because an earlier portion was finished, and before the end of the
        // heard text because part of the cut portion was already spoken.
        const long stoppedAt = std::stol(said.substr(6));
        EXPECT_GT(stoppedAt, 5001);
        EXPECT_LT(stoppedAt, 5001 + static_cast<long>(read.size()));
    }
}

TEST_F(DocumentReader, MarksAreKeptInTheirFileAndReadFrom) {
    writeDocument(test::utf16File(text));
    // 1 percent of 10,000 characters leads to 101, and 19 steps on is 120.
    const std::string to120 =
        press(kGoToPercent) + typed("1") + press(kConfirm) + presses(kNext, 19, 1000);
    test::HarnessRun r = run(to120 + press(kNewMark) + press(kGoToPage) + typed("3") +
                             press(kConfirm) + press(kPrevious) + press(kNewMark) + press(kBegin) +
                             to120 + press(kNewMark) + press(kSayPosition) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    // The third m170 is for 120 marked again: it is confirmed, but the file lists it once. The 1
    // in the file is there although no key set it.
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m170."), 3);
    EXPECT_EQ(r.spoken.back(), "m145. 120");
    EXPECT_EQ(file("FlashDisk/Docs/d.zkl"), "1 120 4000 ");

    // From 1 the next mark reads from 120; stepping onto 4000 ticks; the previous mark's reading
    // cut by the delete key removes 120; the start stays.
    r = run(press(kNextMark, 1500) + press(kSayPosition) + press(kGoToPage) + typed("3") +
            press(kConfirm) + press(kPrevious) + press(kPrevious) + press(kNext) +
            press(kPreviousMark, 1500) + press(kDelete) + press(kBegin) + press(kDelete) +
            press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    const auto fromMark = std::find(r.spoken.begin(), r.spoken.end(), "m145. 120");
    // The element before this one is read below, so the first position message must not be the
    // first thing said.
    ASSERT_NE(fromMark, r.spoken.begin()) << ::testing::PrintToString(r.spoken);
    ASSERT_NE(fromMark, r.spoken.end()) << ::testing::PrintToString(r.spoken);
    // Expects the reading to be still in its first piece when say-position cuts it. A wait long
    // enough for a second piece would put text from further on here.
    EXPECT_TRUE(startsAt(text, 120, *(fromMark - 1))) << *(fromMark - 1);
    // Page 3 starts at 4001: previous steps onto 4000 and ticks, previous again reaches 3999, and
    // next returns to 4000 for the second tick.
    EXPECT_EQ(std::count(r.transcript.begin(), r.transcript.end(), kTick), 2)
        << ::testing::PrintToString(r.transcript);
    // In order: the mark at 120 deleted, the jump to the beginning, and the refusal to delete the
    // mark at 1.
    EXPECT_TRUE(test::inOrder(r.spoken, {"m171.", "m188.", "m269."}))
        << ::testing::PrintToString(r.spoken);
    EXPECT_EQ(file("FlashDisk/Docs/d.zkl"), "1 4000 ");
}

TEST_F(DocumentReader, AHundredthMarkIsRefusedAndTheFileKept) {
    writeDocument(test::utf16File(text));
    std::string marks;
    // The file's own format, each position followed by a blank. The start mark 1 is among the 99,
    // and the end, 10000, is not, so the new mark cannot pass as a repeat.
    for (int i = 1; i <= 99; ++i)
        marks += std::to_string(i) + " ";
    device.root().writeFile("FlashDisk/Docs/d.zkl", marks);
    const test::HarnessRun r = run(press(kToEnd) + press(kNewMark) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(std::count(r.transcript.begin(), r.transcript.end(), kWarning), 1);
    EXPECT_EQ(std::count(r.spoken.begin(), r.spoken.end(), "m170."), 0);
    // The refusal must leave the file as it was, byte for byte.
    EXPECT_EQ(file("FlashDisk/Docs/d.zkl"), marks);
}

// The items run from 0 to 18 and wrap: previous from 0 says 18, and next from there says 0. Item 1
// is then chosen and must do what the say-position key does, giving position 1 in a newly opened
// document.
TEST_F(DocumentReader, TheMenuStepsAroundAndActsAsTheChosenKey) {
    writeDocument(test::utf16File(text));
    const test::HarnessRun r =
        run(press(kMenu) + press(kNext) + press(kPrevious) + press(kPrevious) + press(kNext) +
            press(kNext) + press(kSelect) + press(kMenu) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.spoken,
              (Texts{"document_reader_menu 0.", "document_reader_menu 1.",
                     "document_reader_menu 0.", "document_reader_menu 18.",
                     "document_reader_menu 0.", "document_reader_menu 1.", "m145. 1", "m237."}));
}

// The first back leaves only the help, as the position said afterwards shows; the last one ends
// the reader.
TEST_F(DocumentReader, HelpAndTheRecorderKeyThenTheReaderGoesOnAndBackEnds) {
    writeDocument(test::utf16File(text));
    const test::HarnessRun r =
        run(press(kHelp, 8000) + press(kBack) + kLongPress + press(kSayPosition) + press(kBack));
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out.substr(0, r.program.out.find('\n')), "app: docreader 0");
    EXPECT_FALSE(r.spoken.empty());
    EXPECT_EQ(r.spoken.front(), "Pomoc czytnika dokumentów.");
    // Neither the help nor the recorder has moved the reading position.
    EXPECT_EQ(r.spoken.back(), "m145. 1") << ::testing::PrintToString(r.spoken);
    // The long press started the recorder, which without sound coming in records nothing and
    // says nothing; the reader went on.
    const std::string reports = file("FlashDisk/Vondrel/Reports.log");
    // The recorder is silent here, so this one report is the proof that the long press reached it.
    EXPECT_EQ(test::linesWith(reports, "Recorder: wave-in refused").size(), 1u) << reports;
}

// A missing document is reported and the file manager's chooser offered; back there ends the
// reader.
TEST_F(DocumentReader, AMissingDocumentOffersTheChooserAndBackEnds) {
    // The extra 3 s let the chooser open, so that back is pressed there.
    const test::HarnessRun r = run("wait 3000\n" + press(kBack), "none.txt");
    ASSERT_EQ(r.program.status, 0) << r.program.err;
    EXPECT_EQ(r.program.out.substr(0, r.program.out.find('\n')), "app: docreader 0");
    const std::string errors = file("FlashDisk/Vondrel/Errors.log");
    // This error would mean that the reader had no file manager to ask, and the run could then end
    // with the same result without a chooser.
    EXPECT_EQ(errors.find("chooseFile: no file manager"), std::string::npos) << errors;
    const std::string reports = file("FlashDisk/Vondrel/Reports.log");
    EXPECT_NE(reports.find("Document reader: document not readable: \\FlashDisk\\Docs\\none.txt"),
              std::string::npos)
        << reports;
}

}  // namespace
