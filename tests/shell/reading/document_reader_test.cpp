// The document reader's parts that need no voice: encodings, characters by index, portions,
// position arithmetic of a 3 GB document, and the marks file with its power-cut safety.

#include <gtest/gtest.h>

#include <VStrings>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/reading/document_marks.h"
#include "shell/reading/document_portion.h"
#include "shell/reading/document_positions.h"
#include "shell/reading/document_text.h"
#include "tests/support/power_cut_loop.h"
#include "tests/support/temp_device_root.h"

namespace {

using shell::DocumentEncoding;
using shell::DocumentMarks;
using shell::DocumentOpening;
using shell::DocumentText;

// Tests write a file through its host path and open the same file through its device path, both
// inside a root that belongs to the one test.
class DocumentFiles : public ::testing::Test {
protected:
    DocumentFiles() { root.makeFolder("FlashDisk/Docs"); }
    static std::u16string device(const std::string& name) {
        return u"\\FlashDisk\\Docs\\" + utf8ToUtf16(name);
    }
    void write(const std::string& name, const std::string& bytes) const {
        root.writeFile("FlashDisk/Docs/" + name, bytes);
    }
    // Every character of the document, read by index.
    static std::u16string characters(DocumentText& document) {
        // Size and indexing are checked together: a size that is too large fails in charAt, and
        // one that is too small gives a shorter text.
        std::u16string text;
        char16_t c = 0;
        for (int64_t i = 0; i < document.size(); ++i) {
            EXPECT_TRUE(document.charAt(i, c)) << i;
            text += c;
        }
        return text;
    }

    test::TempDeviceRoot root;
};

TEST(DocumentEncoding, MarksThenTheBytesDecide) {
    // Literals are split after a mark because a hex escape takes in the hex digits that follow it,
    // and "a" is one. The cut flag says that the head is part of a longer file: a lone lead byte
    // C5 at the end is then an unfinished sequence and the text stays UTF-8, but without the flag
    // it counts as an error and means eight bits.
    const struct {
        std::string head;
        bool cut;
        DocumentEncoding encoding;
    } kCases[] = {
        {"\xFF\xFE"
         "a\0",
         false, DocumentEncoding::Utf16},
        {"\xEF\xBB\xBF"
         "abc",
         false, DocumentEncoding::Utf8},
        {"\xEF\xBB"
         "abc",
         false, DocumentEncoding::Utf8},  // two bytes of the mark suffice
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", false, DocumentEncoding::Utf8},
        {"Za\xBF\xF3\xB3\xE6", false, DocumentEncoding::EightBit},  // Windows-1250
        {"plain ASCII", false, DocumentEncoding::EightBit},
        {"\xC5\xBC"
         "a\xC5",
         true, DocumentEncoding::Utf8},  // cut inside a sequence
        {"\xC5\xBC"
         "a\xC5",
         false, DocumentEncoding::EightBit},  // ... or broken at the end
        {"", false, DocumentEncoding::EightBit},
        {"\xFF", false, DocumentEncoding::EightBit},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(shell::detectDocumentEncoding(c.head, c.cut), c.encoding);
    }
}

TEST_F(DocumentFiles, PolishLettersOfEveryEncodingReadTheSame) {
    // All these characters exist in Windows-1250; one that did not could not come back equal from
    // the eight-bit file.
    const std::u16string text = u"Zażółć gęślą jaźń „cytat” – 5 €.";
    write("u16.txt", "\xFF\xFE" + utf16ToUtf16le(text) + "x");  // an odd last byte is ignored
    write("u8.txt", "\xEF\xBB\xBF" + utf16ToUtf8(text));
    write("bare8.txt", utf16ToUtf8(text));
    write("cp.txt", utf16ToCp1250(text));
    const struct {
        const char* name;
        DocumentEncoding encoding;
    } kCases[] = {{"u16.txt", DocumentEncoding::Utf16},
                  {"u8.txt", DocumentEncoding::Utf8},
                  {"bare8.txt", DocumentEncoding::Utf8},
                  {"cp.txt", DocumentEncoding::EightBit}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        DocumentText document;
        ASSERT_EQ(document.open(device(c.name).c_str()), DocumentOpening::Opened);
        EXPECT_EQ(document.encoding(), c.encoding);
        EXPECT_EQ(characters(document), text);
        char16_t c16 = 0;
        // Valid indexes run from 0 to size - 1, so the size itself and -1 are both refused.
        EXPECT_FALSE(document.charAt(document.size(), c16));
        EXPECT_FALSE(document.charAt(-1, c16));
    }
}

TEST_F(DocumentFiles, BadSequencesAndZerosBecomeReadableCharacters) {
    // The nine bytes are the mark, a, a lead byte without its second byte, z, zero, b and zero.
    // The broken sequence becomes one U+FFFD without swallowing the z, and each zero reads as a
    // blank. The length is given so that the zeros do not end the string.
    write("bad.txt", std::string("\xEF\xBB\xBF"
                                 "a\xC5z\0b\0",
                                 9));
    DocumentText document;
    ASSERT_EQ(document.open(device("bad.txt").c_str()), DocumentOpening::Opened);
    EXPECT_EQ(characters(document), u"a\uFFFDz b ");
}

// A file with nothing after its mark counts as empty, just like one of no bytes, and in none of
// these cases does the document stay open.
TEST_F(DocumentFiles, WhatCannotBeReadSaysWhy) {
    root.makeFolder("FlashDisk/Docs/folder.txt");
    write("empty.txt", "");
    write("bom.txt", "\xFF\xFE");
    write("bom8.txt", "\xEF\xBB\xBF");
    const struct {
        const char* name;
        DocumentOpening opening;
    } kCases[] = {{"missing.txt", DocumentOpening::Unreadable},
                  {"folder.txt", DocumentOpening::Unreadable},
                  {"empty.txt", DocumentOpening::Empty},
                  {"bom.txt", DocumentOpening::Empty},
                  {"bom8.txt", DocumentOpening::Empty}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        DocumentText document;
        EXPECT_EQ(document.open(device(c.name).c_str()), c.opening);
        EXPECT_FALSE(document.isOpen());
    }
}

TEST_F(DocumentFiles, AThreeGigabyteEightBitDocumentIsReadToItsLastCharacter) {
    // Larger than 2147483647, so a size or an index kept in a signed 32-bit number would fail
    // here.
    const int64_t size = 3'000'000'000;
    write("big.txt", "Ala ma kota");
    // Growing the file fills it with zero bytes without writing three billion of them from the
    // test. One byte is left for the letter appended below.
    std::filesystem::resize_file(root.host("FlashDisk/Docs/big.txt"), size - 1);
    {
        std::FILE* file = std::fopen(root.host("FlashDisk/Docs/big.txt").c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fputc(0xB3, file);  // ł
        std::fclose(file);
    }
    DocumentText document;
    ASSERT_EQ(document.open(device("big.txt").c_str()), DocumentOpening::Opened);
    EXPECT_EQ(document.encoding(), DocumentEncoding::EightBit);
    EXPECT_EQ(document.size(), size);
    char16_t c = 0;
    // The reads go from the last character to the one before it and then to the fifth, so the text
    // has to be found far backwards as well as at the end.
    ASSERT_TRUE(document.charAt(size - 1, c));
    EXPECT_EQ(c, u'ł');
    ASSERT_TRUE(document.charAt(size - 2, c));
    EXPECT_EQ(c, u' ');  // a zero byte reads as a blank
    ASSERT_TRUE(document.charAt(4, c));
    EXPECT_EQ(c, u'm');

    EXPECT_EQ(shell::percentOfPosition(size, size), 100);
    EXPECT_EQ(shell::percentOfPosition(size - 1, size), 99);
    // Positions start at 1: 99 percent of the size is 2970000000, and one is added.
    EXPECT_EQ(shell::positionOfPercent(99, size), 2'970'000'001);
    EXPECT_EQ(shell::positionOfPercent(50, size), 1'500'000'001);
    // The count is size / 2000 + 1, so for a multiple of 2000 it is one more than the page of the
    // last position, which is (size - 1) / 2000 + 1.
    EXPECT_EQ(shell::pageCount(size), 1'500'001);
    EXPECT_EQ(shell::pageOfPosition(size), 1'500'000);
    EXPECT_EQ(shell::positionOfPage(1'500'000), 2'999'998'001);
}

TEST(DocumentPositions, PagesAndPercentagesOfTenThousandCharacters) {
    const int64_t size = 10000;
    EXPECT_EQ(shell::pageOfPosition(1), 1);
    EXPECT_EQ(shell::pageOfPosition(2000), 1);
    // Pages hold 2000 characters: position 2000 is the last of page 1 and 2001 the first of page
    // 2, so page 3 begins at 2 * 2000 + 1 = 4001.
    EXPECT_EQ(shell::pageOfPosition(2001), 2);
    EXPECT_EQ(shell::pageCount(size), 6);
    EXPECT_EQ(shell::positionOfPage(3), 4001);
    EXPECT_EQ(shell::positionOfPercent(0, size), 1);
    EXPECT_EQ(shell::positionOfPercent(50, size), 5001);
    EXPECT_EQ(shell::positionOfPercent(99, 50), 50);  // never past the size
    EXPECT_EQ(shell::percentOfPosition(1, size), 0);
    EXPECT_EQ(shell::percentOfPosition(5001, size), 50);
}

// Letters, digits and '+' kept; '.', ',', '!' end a portion.
const shell::PortionRules kRules{[](char16_t c) {
                                     // The bound of 0xC0 lets the Polish letters through: ó is
                                     // 0xF3 and ł is 0x142.
                                     return (c >= u'0' && c <= u'9') || c == u'+' ||
                                            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                            c >= 0xC0;
                                 },
                                 [](char16_t c) { return c == u'.' || c == u',' || c == u'!'; }};

TEST_F(DocumentFiles, PortionsEndAfterPunctuationAndNeverSplitAWord) {
    // Numbered words, more than one portion can hold, so a word that is lost, doubled or split
    // shows in the comparison.
    const std::u16string longWords = [] {
        std::u16string text;
        for (int i = 1; text.size() < 600; ++i)
            text += u"słowo" + numberToTcs(i) + u" ";
        return text;
    }();
    // Positions count from 0 here and the end is exclusive: 6 to 9 of the third text is "dwa".
    // Blanked characters keep their place, so a portion is as long as the stretch it was read
    // from: "Ala," gives "Ala " and the next portion starts at the blank after the comma.
    const struct {
        const char* label;
        std::u16string text;
        int64_t from;
        int64_t end;  // -1: the size
        std::vector<std::u16string> portions;
    } kCases[] = {
        {"punctuation ends, blanked",
         u"Ala, ma kota. Tak!",
         0,
         -1,
         {u"Ala ", u" ma kota ", u" Tak "}},
        {"other characters blank", u"a-b(c)+1\td", 0, -1, {u"a b c +1 d"}},
        {"from the middle, to a limit", u"jeden dwa trzy", 6, 9, {u"dwa"}},
        {"only blanks", u" ; ", 0, -1, {u"   "}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        write("p.txt", "\xFF\xFE" + utf16ToUtf16le(c.text));
        DocumentText document;
        ASSERT_EQ(document.open(device("p.txt").c_str()), DocumentOpening::Opened);
        const int64_t end = c.end < 0 ? document.size() : c.end;
        std::vector<std::u16string> portions;
        for (int64_t at = c.from; at < end;) {
            const shell::Portion portion = shell::collectPortion(document, at, end, kRules);
            // Without progress the loop would not end, so a portion that does not move on stops
            // the test.
            ASSERT_GT(portion.next, at);
            portions.push_back(portion.text);
            at = portion.next;
        }
        EXPECT_EQ(portions, c.portions);
    }
    // collectPortion still returns a portion of blanks, so that the position moves on; this check
    // is what tells a caller that there is nothing to say in it.
    EXPECT_FALSE(shell::isSpeakable(u"   "));
    EXPECT_TRUE(shell::isSpeakable(u" a "));

    // A full portion gives the word it ends inside to the next one.
    write("long.txt", "\xFF\xFE" + utf16ToUtf16le(longWords));
    DocumentText document;
    ASSERT_EQ(document.open(device("long.txt").c_str()), DocumentOpening::Opened);
    const shell::Portion first = shell::collectPortion(document, 0, document.size(), kRules);
    EXPECT_LE(first.text.size(), static_cast<std::size_t>(shell::kPortionChars));
    EXPECT_EQ(first.text.back(), u' ');
    const shell::Portion second =
        shell::collectPortion(document, first.next, document.size(), kRules);
    // Joined, the two portions must equal the beginning of the source, so the word handed on is
    // neither lost nor read twice.
    EXPECT_EQ(first.text + second.text,
              longWords.substr(0, first.text.size() + second.text.size()));
    EXPECT_EQ(second.text.substr(0, 5), u"słowo");
}

TEST(DocumentMarksFile, ParsedKeepingTheValidOnesInOrder) {
    std::string many = "1";
    for (int i = 2; i <= 150; ++i)
        many += " " + std::to_string(i * 10);
    std::string hundred = "1";
    for (int i = 2; i <= 99; ++i)
        hundred += " " + std::to_string(i);
    // The size is 10000, so 10001 is dropped while 9999 stays. Text that is no number, or a zero
    // after the first entry, ends the reading; a negative, repeated or overflowing number is just
    // skipped, so the 5 after the huge one is kept. Whatever the first entry is, the list begins
    // with 1.
    const struct {
        const char* label;
        std::string text;
        std::vector<int64_t> marks;
    } kCases[] = {
        {"missing or empty", "", {1}},
        {"saved", "1 120 4000 ", {1, 120, 4000}},
        {"garbage", "\x01\xFFzzz", {1}},
        {"garbage stops the reading", "1 120 x 4000", {1, 120}},
        {"a zero after the first stops it", "1 120 0 4000", {1, 120}},
        {"a zero first is the start", "0 120", {1, 120}},
        {"negative, past the end, repeated", "1 -5 120 10001 120 1 9999", {1, 120, 9999}},
        {"out of order", "1 4000 120", {1, 120, 4000}},
        {"a first entry other than 1 stands for the start", "77 120", {1, 120}},
        {"huge numbers", "1 99999999999999999999999 5", {1, 5}},
        {"lines and tabs", "1\r\n120\t4000\n", {1, 120, 4000}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DocumentMarks(c.text, 10000).positions(), c.marks);
    }
    const DocumentMarks fromMany(many, 10000);
    // The limit is 99 marks with the start included: 1, then 20 to 990 in tens. The later entries
    // of the text are ignored.
    ASSERT_EQ(fromMany.positions().size(), DocumentMarks::kMostMarks);
    EXPECT_EQ(fromMany.positions().back(), 990);
}

TEST(DocumentMarksFile, AddingRemovingAndTheNearestMarks) {
    DocumentMarks marks;
    EXPECT_EQ(marks.add(120), DocumentMarks::Adding::Added);
    EXPECT_EQ(marks.add(4000), DocumentMarks::Adding::Added);
    EXPECT_EQ(marks.add(120), DocumentMarks::Adding::Present);
    EXPECT_EQ(marks.text(), "1 120 4000 ");
    EXPECT_EQ(marks.after(1), 120);
    EXPECT_EQ(marks.after(120), 4000);
    // Zero stands for no mark on that side; it cannot be confused with a mark, as positions start
    // at 1.
    EXPECT_EQ(marks.after(4000), 0);
    EXPECT_EQ(marks.before(120), 1);
    EXPECT_EQ(marks.before(1), 0);
    EXPECT_FALSE(marks.remove(1));  // the start stays
    EXPECT_FALSE(marks.remove(121));
    EXPECT_TRUE(marks.remove(120));
    EXPECT_EQ(marks.text(), "1 4000 ");
    // The list holds 1 and 4000, so 2 to 98 fill it up to 99. The assertion also keeps the loop
    // from running on if an add is refused, since the list would then not grow.
    for (int64_t p = 2; marks.positions().size() < DocumentMarks::kMostMarks; ++p)
        ASSERT_EQ(marks.add(p), DocumentMarks::Adding::Added);
    EXPECT_EQ(marks.add(5000), DocumentMarks::Adding::Full);  // the 100th
    EXPECT_FALSE(marks.contains(5000));
    EXPECT_EQ(shell::marksFilePath(u"\\FlashDisk\\Docs\\d.txt"), u"\\FlashDisk\\Docs\\d.zkl");
}

TEST_F(DocumentFiles, AFailedSaveLeavesNoFileAndSaysSo) {
    DocumentMarks marks;
    marks.add(120);
    // The folder does not exist, and saving must report the failure rather than create it.
    EXPECT_FALSE(shell::saveMarks(u"\\FlashDisk\\Missing\\d.zkl", marks));
    EXPECT_FALSE(root.exists("FlashDisk/Missing/d.zkl"));
}

// Without a voice nothing is said and no key comes: a reading runs to its count.
TEST_F(DocumentFiles, ThePortionReaderOfTheFileManagerGivesTheNextPosition) {
    write("r.txt", "\xFF\xFE" + utf16ToUtf16le(u"jeden dwa trzy. cztery"));
    const std::u16string path = device("r.txt");
    // Starts at a value that is not expected, so the zero after the first call shows that the
    // function wrote it.
    int key = -1;
    // The text has 22 characters, counted from 1. A position below 1 is taken as 1, so -4 with a
    // count of 3 gives 4. Negative counts run to the end, and a result stops at 22, as for 20 with
    // a count of 100. A start past the end gives 0, the same answer as a missing file or a null
    // path.
    const struct {
        int32_t position;
        int32_t count;
        int32_t next;
    } kCases[] = {{1, 5, 6},     {0, 5, 6},   {7, 1, 7},  {1, -1, 22}, {1, -2, 22},
                  {20, 100, 22}, {22, 1, 22}, {23, 5, 0}, {-4, 3, 4}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.count);
        EXPECT_EQ(shell::readDocumentPortion(c.position, c.count, path.c_str(), &key), c.next);
        EXPECT_EQ(key, 0);
    }
    EXPECT_EQ(shell::readDocumentPortion(1, 5, device("none.txt").c_str(), &key), 0);
    EXPECT_EQ(shell::readDocumentPortion(1, 5, nullptr, nullptr), 0);
}

TEST_F(DocumentFiles, MarksAreSavedWholeAtEveryPowerCut) {
    const std::u16string path = device("d.zkl");
    write("d.zkl", "1 120 ");
    EXPECT_EQ(shell::loadMarks(path, 10000).positions(), (std::vector<int64_t>{1, 120}));
    // A missing file is no error: it loads as the start mark alone.
    EXPECT_EQ(shell::loadMarks(device("none.zkl"), 10000).positions(), std::vector<int64_t>{1});
    test::PowerCutLoop loop;
    loop.run = test::forkedSave([path] {
        // The marks are loaded inside the run, so each one starts from the file that restoreOld
        // wrote; adding 4000 to it gives exactly the text expected as the new version.
        DocumentMarks marks = shell::loadMarks(path, 10000);
        marks.add(4000);
        return shell::saveMarks(path, marks);
    });
    loop.restoreOld = [&] { write("d.zkl", "1 120 "); };
    loop.readBack = [&] { return test::readDeviceFile(path); };
    loop.oldVersion = "1 120 ";
    loop.newVersion = "1 120 4000 ";
    loop.listedFolders = {u"\\FlashDisk\\Docs"};
    const test::PowerCutOutcome outcome = test::runPowerCutLoop(loop);
    EXPECT_TRUE(outcome.faults.empty()) << outcome.faults.size() << " faults, first "
                                        << (outcome.faults.empty() ? "" : outcome.faults[0]);
    // An empty list of faults proves nothing unless at least one cut took place.
    EXPECT_GT(outcome.cuts, 0u);
}

}  // namespace
