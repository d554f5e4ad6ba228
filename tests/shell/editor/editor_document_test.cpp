// The editor document: its limits (the empty text, the full slot, 4000 lines), the block with its
// marks either way round, wrapped lines and pages, and word, sentence and paragraph moves on Polish
// text with the language's own filtering file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "shell/editor/document_moves.h"
#include "shell/editor/editing_actions.h"
#include "shell/editor/undo_history.h"
#include "speech/language/language_descriptor.h"
#include "tests/shell/editor/test_document.h"
#include "tests/support/build_paths.h"
#include "tests/support/temp_device_root.h"

namespace {

using shell::TextPosition;
using test::TestDocument;

// Drives the editor's document functions through a TestDocument: a test sets the text, puts the
// cursor at a character offset, calls a move or an edit, then compares the cursor, the text and
// the undo stack with worked-out values. Storage limits and block edits come first, then wrapped
// lines, which are also checked against an independent breaking of random texts. The Polish tests
// reach the language descriptor through callbacks. The alphabet repeated by this helper makes a
// lost, doubled or shifted character show up when long texts are compared.
std::u16string letters(std::size_t n) {
    std::u16string text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char16_t>(u'a' + i % 26);
    return text;
}

TEST(EditorDocument, AnEmptyDocumentHasOneLineAndNothingToStepTo) {
    TestDocument t;
    EXPECT_EQ(t.doc.lineCount, 1);
    EXPECT_EQ(t.doc.cursorLine, 0);
    EXPECT_EQ(t.doc.cursorColumn, 0);
    // With no character under the cursor the answer is 0, and both steps return 0 as well instead
    // of failing.
    EXPECT_EQ(shell::charAtCursor(t.doc), 0);
    EXPECT_EQ(shell::cursorToNextChar(t.doc), 0);
    EXPECT_EQ(shell::cursorToPrevChar(t.doc), 0);
    EXPECT_EQ(shell::isCursorAtDocumentEnd(t.doc), 1);
    EXPECT_EQ(shell::undoLastEdit(t.doc), shell::kMessageNothingToUndo);
    EXPECT_EQ(t.doc.fileName, u"notatka.txt");
    EXPECT_EQ(t.doc.folder, u"\\Flashdisk\\Notes\\");
}

TEST(EditorDocument, NamesTooLongKeepTheDefaultsOrAreRefused) {
    shell::EditorDocument doc;
    const std::u16string long261(261, u'x');
    // A name of 261 characters does not make the set-up fail: the default name stays, while the
    // folder given beside it is still taken.
    ASSERT_EQ(shell::initEditorDocument(doc, long261.c_str(), u"\\SD Card\\"), 1);
    EXPECT_EQ(doc.fileName, u"notatka.txt");
    EXPECT_EQ(doc.folder, u"\\SD Card\\");
    EXPECT_EQ(shell::setEditorFileName(doc, std::u16string(257, u'n').c_str()), 0);
    // 256 characters is the longest name accepted; the line above shows 257 refused.
    EXPECT_EQ(shell::setEditorFileName(doc, std::u16string(256, u'n').c_str()), 1);
    EXPECT_EQ(shell::setEditorFolder(doc, long261.c_str()), 0);
    EXPECT_EQ(shell::setEditorFolder(doc, nullptr), 0);
    // This document is not held by a TestDocument, so the test has to free it itself.
    shell::freeEditorDocument(doc);
}

TEST(EditorDocument, TypingThroughAFullSlotGoesOnInTheNextLine) {
    TestDocument t;
    const std::u16string text = letters(1000);
    for (char16_t c : text)
        ASSERT_EQ(shell::insertCharAtCursor(t.doc, c, 0), 1);
    EXPECT_EQ(t.doc.lineCount, 2);
    EXPECT_EQ(shell::lengthOfLine(t.doc, 0), 1000);
    EXPECT_EQ(t.doc.cursorLine, 1);
    EXPECT_EQ(t.doc.cursorColumn, 0);
    ASSERT_EQ(shell::insertCharAtCursor(t.doc, u'!', 0), 1);
    EXPECT_EQ(t.text(), text + u"!");
}

TEST(EditorDocument, AFullLineCarriesItsLastCharacterIntoTheNextLine) {
    TestDocument t;
    const std::u16string text = letters(1005);
    // 1005 letters are stored as a full line of 1000 and a second line of 5, so an insertion at
    // offset 10 finds no room in its own line.
    t.setText(text);
    ASSERT_EQ(t.doc.lineCount, 2);
    ASSERT_EQ(shell::lengthOfLine(t.doc, 1), 5);
    t.at(10);
    ASSERT_EQ(shell::insertCharAtCursor(t.doc, u'X', 0), 1);
    EXPECT_EQ(shell::lengthOfLine(t.doc, 0), 1000);
    EXPECT_EQ(shell::lengthOfLine(t.doc, 1), 6);
    EXPECT_EQ(shell::slotText(t.doc, shell::slotOf(t.doc, 1))[0], text[999]);
    EXPECT_EQ(t.cursor(), 11);
    std::u16string expected = text;
    expected.insert(10, u"X");
    EXPECT_EQ(t.text(), expected);
}

TEST(EditorDocument, AnEmptyLineLeftInsideTheTextIsPassedOver) {
    TestDocument t;
    std::u16string text = letters(1500);
    // Stored as lines of 1000 and 500. The deletion at offset 5 shortens the first to 999, which
    // leaves exactly one free place in it.
    t.setText(text);
    t.at(5);
    ASSERT_EQ(shell::deleteCharAtCursor(t.doc), 1);
    text.erase(5, 1);
    // The end of the first line, now 999 long: the character fills its slot, and an empty line
    // opens after it for the typing to go on.
    t.doc.cursorLine = 0;
    t.doc.cursorColumn = 999;
    ASSERT_EQ(shell::insertCharAtCursor(t.doc, u'X', 0), 1);
    text.insert(999, u"X");
    // The lines are now 1000, 0 and 500 long, and the cursor stands in the empty one.
    ASSERT_EQ(t.doc.lineCount, 3);
    ASSERT_EQ(shell::lengthOfLine(t.doc, 1), 0);
    EXPECT_EQ(t.doc.cursorLine, 1);
    EXPECT_EQ(t.cursor(), 1000);
    EXPECT_EQ(shell::charAtCursor(t.doc), text[1000]);
    ASSERT_EQ(shell::cursorToNextChar(t.doc), 1);
    EXPECT_EQ(t.cursor(), 1001);
    t.at(998);
    for (int32_t offset = 999; offset <= 1002; ++offset) {
        ASSERT_EQ(shell::cursorToNextChar(t.doc), 1);
        EXPECT_EQ(t.cursor(), offset);
        EXPECT_EQ(shell::charAtCursor(t.doc), text[offset]);
    }
    ASSERT_EQ(shell::cursorBackBy(t.doc, 4), 1);
    EXPECT_EQ(t.cursor(), 998);
    EXPECT_EQ(t.text(), text);
    t.at(990);
    ASSERT_EQ(shell::deleteChars(t.doc, 20, 0), 1);
    text.erase(990, 20);
    EXPECT_EQ(t.text(), text);
}

// 3999 full lines and one of 999 characters: the store at its limit.
class FullDocument : public ::testing::Test {
protected:
    void SetUp() override {
        // One character short of 4000 full lines. The last line has a free place, but filling it
        // would call for one more line for the cursor to go on in.
        t.setText(letters(4000 * 1000 - 1));
        ASSERT_EQ(t.doc.lineCount, 4000);
        ASSERT_EQ(shell::lengthOfLine(t.doc, 3999), 999);
    }
    TestDocument t;
};

TEST_F(FullDocument, InsertionIsRefusedAndChangesNothing) {
    // The start of the text, the middle of a full line, and the very end, where the slot itself
    // still has room.
    for (int32_t offset : {0, 3998 * 1000 + 5, 4000 * 1000 - 1}) {
        SCOPED_TRACE(offset);
        t.at(offset);
        const TextPosition before{t.doc.cursorLine, t.doc.cursorColumn};
        EXPECT_EQ(shell::insertCharAtCursor(t.doc, u'x', 0), 0);
        EXPECT_EQ(shell::typeChar(t.doc, u'x'), 0);
        // A refused character must leave no undo record, or a later undo would take back an edit
        // that never happened.
        EXPECT_EQ(t.doc.undoTop, -1);
        EXPECT_EQ(t.doc.cursorLine, before.line);
        EXPECT_EQ(t.doc.cursorColumn, before.column);
    }
    EXPECT_EQ(shell::documentLength(t.doc), 4000 * 1000 - 1);
    // Typing over the last character still works; appending at the end does not.
    t.at(4000 * 1000 - 2);
    EXPECT_EQ(shell::typeCharOver(t.doc, u'Z'), 1);
    // The first call replaced the last character and moved on to the end, where nothing is left to
    // replace; a second one would have to append and is refused.
    EXPECT_EQ(shell::typeCharOver(t.doc, u'Z'), 0);
    EXPECT_EQ(shell::documentLength(t.doc), 4000 * 1000 - 1);
}

TEST_F(FullDocument, StepsForwardNeverEnterTheLastLine) {
    t.doc.cursorLine = 3998;
    t.doc.cursorColumn = 998;
    EXPECT_EQ(shell::cursorToNextChar(t.doc), 1);
    EXPECT_EQ(t.doc.cursorColumn, 999);
    EXPECT_EQ(shell::cursorToNextChar(t.doc), 1);
    EXPECT_EQ(t.doc.cursorLine, 3998);
    EXPECT_EQ(t.doc.cursorColumn, 1000);
    EXPECT_EQ(shell::cursorToNextChar(t.doc), 0);
    EXPECT_EQ(t.doc.cursorLine, 3998);
    // The counted move meets the same limit as the single step and leaves the line unchanged.
    EXPECT_EQ(shell::cursorForwardBy(t.doc, 3), 0);
    EXPECT_EQ(t.doc.cursorLine, 3998);
}

TEST_F(FullDocument, DeletingABlockAndUndoingItNeedsNoSpareLine) {
    t.doc.blockStartLine = 10;
    t.doc.blockStartColumn = 500;
    t.doc.blockEndLine = 12;
    t.doc.blockEndColumn = 299;
    const std::u16string before = t.text();
    ASSERT_EQ(shell::deleteBlock(t.doc), 1);
    EXPECT_EQ(shell::documentLength(t.doc), 4000 * 1000 - 1 - 1800);
    EXPECT_EQ(shell::undoLastEdit(t.doc), 630);
    // The removed text has to come back whole although the document held all its 4000 lines before
    // the deletion.
    EXPECT_EQ(t.text(), before);
}

TEST(EditorDocument, TheBlockTakesBothMarksInEitherOrder) {
    const struct {
        const char* label;
        TextPosition start, end;
        // What remains after the deletion. The end mark is included, so marks at 2 and 5 remove
        // "cdef" and leave "abgh". In the last case column 8 lies past the "h" at 7, and "gh"
        // goes.
        std::u16string left;
    } kCases[] = {
        {"start before end", {0, 2}, {0, 5}, u"abgh"},
        {"end before start on one line", {0, 5}, {0, 2}, u"abgh"},
        {"one character", {0, 3}, {0, 3}, u"abcefgh"},
        {"an end at the text's end takes the rest", {0, 6}, {0, 8}, u"abcdef"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // A new document for each case, so that the undo below can only meet this case's deletion.
        TestDocument t;
        t.setText(u"abcdefgh");
        t.doc.blockStartLine = c.start.line;
        t.doc.blockStartColumn = c.start.column;
        t.doc.blockEndLine = c.end.line;
        t.doc.blockEndColumn = c.end.column;
        ASSERT_EQ(shell::deleteBlock(t.doc), 1);
        EXPECT_EQ(t.text(), c.left);
        EXPECT_EQ(shell::undoLastEdit(t.doc), 630);
        EXPECT_EQ(t.text(), u"abcdefgh");
    }
}

TEST(EditorDocument, DeleteCharsTakesExactlyNOrNothing) {
    TestDocument t;
    const std::u16string text = letters(2500);
    t.setText(text);
    t.at(990);
    // From 990 the 1200 characters reach over the whole of the second line into the third, and the
    // cursor stays where the deletion began.
    EXPECT_EQ(shell::deleteChars(t.doc, 1200, 0), 1);
    std::u16string expected = text;
    expected.erase(990, 1200);
    EXPECT_EQ(t.text(), expected);
    EXPECT_EQ(t.cursor(), 990);
    // 1300 characters are left and only 310 of them follow the cursor, so a request for 1000 is
    // refused as a whole instead of removing what there is.
    EXPECT_EQ(shell::deleteChars(t.doc, 1000, 1), 0);
    EXPECT_EQ(t.text(), expected);
    EXPECT_EQ(t.doc.undoTop, -1);
}

TEST(EditorDocument, BlockMarksAndTheirCopies) {
    TestDocument t;
    // Offsets: a 0, b 1, CR 2, LF 3, blanks 4 and 5, CR 6, LF 7, c 8, d 9. A mark set on one half
    // of a line break moves so that the block holds both halves.
    t.setText(u"ab\r\n  \r\ncd");
    t.at(3);  // on the LF: the start steps back onto the CR
    shell::setBlockStart(t.doc);
    EXPECT_EQ(shell::offsetOfPosition(t.doc, t.doc.blockStartLine, t.doc.blockStartColumn), 2);
    t.at(6);  // on a CR: the end steps onto the LF, the cursor one back
    shell::setBlockEnd(t.doc);
    EXPECT_EQ(shell::offsetOfPosition(t.doc, t.doc.blockEndLine, t.doc.blockEndColumn), 7);
    EXPECT_EQ(t.cursor(), 6);
    EXPECT_EQ(shell::isBlockBlank(t.doc), 1);
    char16_t buffer[7];
    // The block from 2 to 7 has six characters and the copy needs a seventh place for the closing
    // zero, so a size of 6 is refused.
    EXPECT_EQ(shell::copyBlockToText(t.doc, buffer, 6), 0);
    ASSERT_EQ(shell::copyBlockToText(t.doc, buffer, 7), 1);
    EXPECT_EQ(std::u16string(buffer), u"\r\n  \r\n");
    // Takes the "c" into the block; one visible character is enough for it not to be blank.
    t.doc.blockEndColumn = 8;
    EXPECT_EQ(shell::isBlockBlank(t.doc), 0);
}

std::vector<int32_t> wrappedStarts(TestDocument& t, int lineLength) {
    std::vector<int32_t> starts;
    t.at(0);
    // The cursor is recorded before each move, so even an empty text gives the start 0. A move
    // down keeps the distance from the line's start, which is 0 here, so each stop is itself a
    // start.
    do
        starts.push_back(t.cursor());
    while (shell::cursorToNextWrappedLine(t.doc, lineLength));
    return starts;
}

TEST(WrappedLines, BreakAfterTheLastBlankThatFitsOrAfterExactlyL) {
    // At 10 characters a line, "Ala ma kot" has its last blank at 6, so the next line starts at 7.
    // "kota i psa" is exactly ten long, but the blank after it does not fit, so the break falls
    // after the one at 13. Ten digits before a CR LF fit, as the line break is not counted. In the
    // last case the blank at 10 opens the second line.
    const struct {
        std::u16string text;
        std::vector<int32_t> starts;
    } kCases[] = {
        {u"Ala ma kota i psa Burka", {0, 7, 14}},
        {letters(25), {0, 10, 20}},
        {u"abc\r\n0123456789\r\nxy", {0, 5, 17}},
        {u"0123456789 abc", {0, 10}},
    };
    for (const auto& c : kCases) {
        TestDocument t;
        t.setText(c.text);
        EXPECT_EQ(wrappedStarts(t, 10), c.starts);
        // Every character's line starts at the last start at or before it and ends before
        // the next.
        for (int32_t offset = 0; offset < static_cast<int32_t>(c.text.size()); ++offset) {
            SCOPED_TRACE(offset);
            // The expected start is the last one not beyond the offset, so a CR or LF belongs to
            // the line it closes.
            int32_t start = 0;
            for (int32_t s : c.starts)
                if (s <= offset)
                    start = s;
            t.at(offset);
            ASSERT_EQ(shell::cursorToWrappedLineStart(t.doc, 10), 1);
            EXPECT_EQ(t.cursor(), start);
        }
    }
}

// The starts of the wrapped lines, the plain way: each paragraph broken from its start after the
// last blank among the first L characters, or after exactly L when there is none.
std::vector<int32_t> referenceStarts(const std::u16string& text, int lineLength) {
    std::vector<int32_t> starts;
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t start = 0;;) {
        starts.push_back(start);
        const std::size_t lf = text.find(u'\n', start);
        int32_t end = lf == std::u16string::npos ? length : static_cast<int32_t>(lf);
        // A CR before the LF is not counted in the paragraph's width. The test against start keeps
        // the look back from reaching into the paragraph before.
        if (lf != std::u16string::npos && end > start && text[end - 1] == u'\r')
            --end;
        // The rest of the paragraph fits on one line. Without an LF it is the last; with one the
        // next paragraph starts after it, so a text ending in a line break gets a final empty line
        // starting at its length.
        if (end - start <= lineLength) {
            if (lf == std::u16string::npos)
                return starts;
            start = static_cast<int32_t>(lf) + 1;
            continue;
        }
        int32_t next = start + lineLength;
        // Searches back from the last character that fits. The blank found stays at the end of its
        // line, and as next is at least start + 1, the outer loop moves forward for any length of
        // 1 or more.
        for (int32_t i = start + lineLength - 1; i >= start; --i)
            if (text[i] == u' ' || text[i] == u'\t') {
                next = i + 1;
                break;
            }
        start = next;
    }
}

TEST(WrappedLines, MovesAgreeWithThePlainBreakingOnRandomTexts) {
    // The fixed seed repeats the same texts from run to run, so a round named in a failure can be
    // run again.
    std::mt19937 random(49);
    const auto below = [&random](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    for (int round = 0; round < 60; ++round) {
        std::u16string text;
        // Two rounds in three take a short text, down to an empty one; the others aim at 900 to
        // 2099 characters, so that wrapped lines also cross the 1000-character slots.
        const int length = below(3) ? below(300) : 900 + below(1200);
        while (static_cast<int>(text.size()) < length) {
            const int pick = below(20);
            if (pick == 0)
                text += u"\r\n";
            else if (pick == 1)
                text += std::u16string(5 + below(60), u'x');  // a word longer than most lines
            else if (pick < 6)
                text += u' ';
            else
                text += static_cast<char16_t>(u'a' + below(26));
        }
        const int lineLength = std::vector<int>{1, 3, 10, 32}[below(4)];
        SCOPED_TRACE(testing::Message() << "round " << round << " L " << lineLength);
        TestDocument t;
        t.setText(text);
        const std::vector<int32_t> starts = referenceStarts(text, lineLength);
        ASSERT_EQ(wrappedStarts(t, lineLength), starts);
        for (int probe = 0; probe < 20; ++probe) {
            // The range includes the offset just past the last character, where the cursor may
            // also stand.
            const int32_t offset = below(static_cast<int>(text.size()) + 1);
            // upper_bound finds the first start beyond the offset, so the one before it opens the
            // line holding it. The first start is 0, which means there is one to step back to.
            const auto holding = std::upper_bound(starts.begin(), starts.end(), offset) - 1;
            const int index = static_cast<int>(holding - starts.begin());
            t.at(offset);
            ASSERT_EQ(shell::cursorToWrappedLineStart(t.doc, lineLength), 1);
            ASSERT_EQ(t.cursor(), *holding) << offset;
            // Three lines back from the line's start, as far as they go.
            ASSERT_EQ(shell::cursorToPrevPage(t.doc, lineLength, 3), index >= 3 ? 1 : 0);
            ASSERT_EQ(t.cursor(), starts[std::max(index - 3, 0)]) << offset;
            // The page back has moved the cursor, so it is put on the line's start again before
            // the page forward is tried.
            t.at(*holding);
            const int last = static_cast<int>(starts.size()) - 1;
            ASSERT_EQ(shell::cursorToNextPage(t.doc, lineLength, 3), index + 3 <= last ? 1 : 0);
            ASSERT_EQ(t.cursor(), index == last ? *holding : starts[std::min(index + 3, last)])
                << offset;
        }
    }
}

TEST(WrappedLines, TheEndIsTheLastVisibleCharacter) {
    TestDocument t;
    t.setText(u"Ala ma kota i psa Burka\r\nKot");
    // The blank that closes a wrapped line counts as its last character, hence 6 and 13. CR and LF
    // do not: from the LF at 24 the cursor goes back to the "a" at 22.
    const struct { int32_t from, end; } kCases[] = {{0, 6}, {8, 13}, {15, 22}, {24, 22}, {26, 27}};
    for (const auto& c : kCases) {
        t.at(c.from);
        ASSERT_EQ(shell::cursorToWrappedLineEnd(t.doc, 10), 1);
        EXPECT_EQ(t.cursor(), c.end) << c.from;
    }
}

TEST(WrappedLines, LinesKeepTheDistanceFromTheirStart) {
    TestDocument t;
    t.setText(u"Ala ma kota i psa Burka");
    // The lines start at 0, 7 and 14, so a distance of 2 gives the offsets 2, 9 and 16, the same
    // on the way back.
    t.at(2);
    ASSERT_EQ(shell::cursorToNextWrappedLine(t.doc, 10), 1);
    EXPECT_EQ(t.cursor(), 9);
    ASSERT_EQ(shell::cursorToNextWrappedLine(t.doc, 10), 1);
    EXPECT_EQ(t.cursor(), 16);
    EXPECT_EQ(shell::cursorToNextWrappedLine(t.doc, 10), 0);
    EXPECT_EQ(t.cursor(), 16);
    ASSERT_EQ(shell::cursorToPrevWrappedLine(t.doc, 10), 1);
    EXPECT_EQ(t.cursor(), 9);
    ASSERT_EQ(shell::cursorToPrevWrappedLine(t.doc, 10), 1);
    EXPECT_EQ(t.cursor(), 2);
    EXPECT_EQ(shell::cursorToPrevWrappedLine(t.doc, 10), 0);
}

TEST(WrappedLines, PagesArePageLengthLinesAcrossParagraphs) {
    TestDocument t;
    // Paragraphs of 25 letters make three wrapped lines each at L = 10.
    std::u16string text;
    for (int i = 0; i < 4; ++i)
        text += letters(25) + u"\r\n";
    t.setText(text);
    // Starts: 0 10 20 | 27 37 47 | 54 64 74 | 81 91 101 | 108 (the empty end).
    t.at(3);
    ASSERT_EQ(shell::cursorToNextPage(t.doc, 10, 5), 1);
    // Five lines on from the first is the line starting at 47, and the distance of 3 makes 50. The
    // next page reaches 91 + 3 = 94.
    EXPECT_EQ(t.cursor(), 50);
    ASSERT_EQ(shell::cursorToNextPage(t.doc, 10, 5), 1);
    EXPECT_EQ(t.cursor(), 94);
    EXPECT_EQ(shell::cursorToNextPage(t.doc, 10, 5), 0);  // two lines left: as far as they go
    // The last line is empty, so the distance of 3 cannot be kept there and the cursor stops at
    // the text's end.
    EXPECT_EQ(t.cursor(), 108);
    t.at(94);
    ASSERT_EQ(shell::cursorToPrevPage(t.doc, 10, 5), 1);
    EXPECT_EQ(t.cursor(), 50);
    ASSERT_EQ(shell::cursorToPrevPage(t.doc, 10, 5), 1);
    EXPECT_EQ(t.cursor(), 3);
    EXPECT_EQ(shell::cursorToPrevPage(t.doc, 10, 5), 0);
    EXPECT_EQ(t.cursor(), 3);
}

// The Polish language descriptor with the filtering file of the built image.
class PolishText : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string folder = "FlashDisk/Vondrel/Languages/Polish";
        root.makeFolder(folder);
        std::filesystem::copy_file(
            std::string(DEVICE_IMAGE) + "/" + folder + "/character_filtering.vdl",
            root.host(folder + "/character_filtering.vdl"));
        ASSERT_EQ(language.parseFilteringFile(
                      u"\\FlashDisk\\Vondrel\\Languages\\Polish\\character_filtering.vdl"),
                  1);
        // The sentence test counts on the comma being in this set, so a filtering file without it
        // stops the test here, with a clear cause.
        ASSERT_TRUE(language.belongToIntonationPunctuation(u','));
    }

    // The document's moves take plain function pointers with an untyped first argument; classes()
    // passes the address of language for it, and the cast here turns it back.
    static int isLetter(void* d, char16_t c) {
        return static_cast<CLanguageDescriptor*>(d)->isLetter(c);
    }
    static int isDigit(void* d, char16_t c) {
        return static_cast<CLanguageDescriptor*>(d)->isDigit(c);
    }
    static int isIntonation(void* d, char16_t c) {
        return static_cast<CLanguageDescriptor*>(d)->belongToIntonationPunctuation(c);
    }
    shell::LanguageClasses classes() { return {&language, isLetter, isDigit, isIntonation}; }

    // Gives the starting offset followed by each stop until the move returns 0, so an expected
    // list also checks that the move ends where it should.
    std::vector<int32_t> stops(const std::u16string& text, int (*move)(shell::EditorDocument&),
                               int32_t from) {
        t.setText(text);
        t.at(from);
        std::vector<int32_t> offsets{t.cursor()};
        while (move(t.doc))
            offsets.push_back(t.cursor());
        return offsets;
    }

    test::TempDeviceRoot root;
    CLanguageDescriptor language{CLanguageDescriptor::kPolish};
    TestDocument t;
};

TEST_F(PolishText, WordsAndParagraphs) {
    // The full stop is no word of its own, so the last stop is "kota" at 8. Going back from 10,
    // inside that word, the first stop is its own start.
    EXPECT_EQ(stops(u"Ala ma  kota.", shell::cursorToNextWord, 0), (std::vector<int32_t>{0, 4, 8}));
    EXPECT_EQ(stops(u"Ala ma  kota.", shell::cursorToPrevWord, 10),
              (std::vector<int32_t>{10, 8, 4, 0}));
    EXPECT_EQ(stops(u"ab\r\ncd\r\nef", shell::cursorToNextParagraph, 0),
              (std::vector<int32_t>{0, 4, 8}));
    // Unlike the word move, the paragraph move from inside "ef" passes over that paragraph's own
    // start at 8 and goes to the one before, at 4.
    EXPECT_EQ(stops(u"ab\r\ncd\r\nef", shell::cursorToPrevParagraph, 9),
              (std::vector<int32_t>{9, 4, 0}));
    EXPECT_EQ(stops(u"  ", shell::cursorToNextWord, 0), (std::vector<int32_t>{0}));
}

TEST_F(PolishText, SentencesEndAtTheIntonationSet) {
    const std::u16string text = u"Ala ma kota. Kot ma psa! Koniec";
    t.setText(text);
    // The sentence moves need the character classes as a second argument, so stops() cannot take
    // them and the loops are written out.
    std::vector<int32_t> next{0};
    while (shell::cursorToNextSentence(t.doc, classes()))
        next.push_back(t.cursor());
    EXPECT_EQ(next, (std::vector<int32_t>{0, 13, 25}));

    // Goes on from where the forward loop ended: the refused last move has left the cursor at 25.
    std::vector<int32_t> back{t.cursor()};
    while (shell::cursorToPrevSentence(t.doc, classes()))
        back.push_back(t.cursor());
    EXPECT_EQ(back, (std::vector<int32_t>{25, 13, 0}));

    t.at(20);
    ASSERT_EQ(shell::cursorToSentenceStart(t.doc, classes()), 1);
    EXPECT_EQ(t.cursor(), 13);
    // The Polish set holds the comma: it ends a "sentence" too.
    t.setText(u"Tak, 2 razy");
    ASSERT_EQ(shell::cursorToNextSentence(t.doc, classes()), 1);
    // The next start is the digit at 5, past the comma at 3 and the blank at 4, so a sentence need
    // not open with a letter.
    EXPECT_EQ(t.cursor(), 5);
}

// Resident memory of this process in bytes.
long residentBytes() {
    // The first two numbers of statm are the total and the resident size, both counted in pages,
    // hence the product with the page size.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

TEST(EditorDocument, ThreeOpenDocumentsCostLittleUntilWritten) {
    // Opening and freeing documents beforehand brings in the memory the allocator and the code
    // keep anyway, so the difference measured below comes from the three open documents.
    for (int round = 0; round < 100; ++round) {
        shell::EditorDocument docs[3];
        for (auto& doc : docs)
            ASSERT_EQ(shell::initEditorDocument(doc, nullptr, nullptr), 1);
        for (auto& doc : docs)
            shell::freeEditorDocument(doc);
    }
    const long before = residentBytes();
    {
        TestDocument a, b, c;
        // A full text of 4,000,000 two-byte characters takes about 8 MB, so three documents can
        // stay within 2 MB only if the room for text is not touched on opening.
        EXPECT_LE(residentBytes() - before, 2L * 1024 * 1024);
    }
}

}  // namespace
