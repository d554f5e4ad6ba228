// CTextFileReader over files on a temporary device root: encodings, segment boundaries, the end
// of the file, positioned reads through the slot cache, and files that cannot be read.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VStrings"
#include "speech/language/text_file_reader.h"
#include "tests/support/temp_device_root.h"

namespace {

// Checks the reader against known text by writing a file, opening it and comparing what comes back
// character by character. Every test creates its TempDeviceRoot first, since the writes and the
// reader's device paths rely on it. Files are then written by host path and opened by device path.
// The constructor's two numbers are the slot count and the characters per segment, kept small here
// so that short texts cross segment boundaries. Several tests change the file under an open reader
// to show what is cached and what is read again.
const std::string kBom = "\xFF\xFE";
const char16_t* kPath = u"\\FlashDisk\\text.txt";
// The same file as kPath, named relative to the temporary root; the two must change together.
const char* kHostPath = "FlashDisk/text.txt";

std::string utf16File(const std::u16string& text) {
    return kBom + utf16ToUtf16le(text);
}

// Every character readNext gives, to the first failure.
std::u16string readAll(CTextFileReader& reader) {
    // Starts wherever the reader stands, not at the beginning. The result looks the same for the
    // end of the data and for a failed read, so tests that care also ask isEndOfFile.
    std::u16string text;
    char16_t c = 0;
    while (reader.readNext(&c))
        text += c;
    return text;
}

struct EncodingCase {
    const char* label;
    std::string bytes;
    std::u16string expected;
};

TEST(TextFileReader, DeliversEachEncodingAsUtf16) {
    // The explicit length 3 keeps the NUL and the b, which a plain literal conversion would cut
    // off. The odd-byte case is 2 + 4 + 1 = 7 bytes and must give 2 characters. The FE FF literal
    // is split because the hex escape would otherwise take in the letter a as another digit.
    const EncodingCase cases[] = {
        {"UTF-16 without its mark", utf16File(u"Zażółć gęślą"), u"Zażółć gęślą"},
        {"Windows-1250 Polish letters",
         "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF",
         u"ĄąĆćĘęŁłŃńÓóŚśŹźŻż"},
        {"other 8-bit bytes pass through", "a\x80\x8A\xE9\xFF", u"a\u0080\u008A\u00E9\u00FF"},
        {"NUL in UTF-16 is a space", utf16File(std::u16string(u"a\0b", 3)), u"a b"},
        {"NUL in 8-bit is a space", std::string("a\0b", 3), u"a b"},
        {"odd last byte is not a character", utf16File(u"ab") + "c", u"ab"},
        {"a single 8-bit byte", "x", u"x"},
        {"FE FF is not the mark",
         "\xFE\xFF"
         "a",
         u"\u00FE\u00FF"
         u"a"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDeviceRoot root;
        root.writeFile(kHostPath, c.bytes);
        // One slot of 8 characters, so the 18 Polish letters arrive as segments of 8, 8 and 2,
        // each replacing the last.
        CTextFileReader reader(kPath, 1, 8);
        ASSERT_EQ(1, reader.open());
        // The length counts characters after decoding, without the mark, not bytes in the file.
        EXPECT_EQ(c.expected.size(), reader.getLength());
        EXPECT_EQ(c.expected, readAll(reader));
        EXPECT_TRUE(reader.isEndOfFile());
    }
}

TEST(TextFileReader, RefusesWhatCannotBeOpened) {
    test::TempDeviceRoot root;
    root.writeFile("FlashDisk/empty.txt", "");
    root.writeFile("FlashDisk/bom.txt", kBom);
    root.writeFile("FlashDisk/odd.txt", kBom + "a");
    // The folder part is 11 characters long, and 11 + 509 = 520.
    const std::u16string longPath = u"\\FlashDisk\\" + std::u16string(509, u'a');  // 520 characters
    const struct {
        const char* label;
        const char16_t* path;
    } cases[] = {
        {"empty file", u"\\FlashDisk\\empty.txt"},
        {"mark only", u"\\FlashDisk\\bom.txt"},
        {"mark and one byte", u"\\FlashDisk\\odd.txt"},
        {"missing file", u"\\FlashDisk\\missing.txt"},
        {"missing folder", u"\\SD Card\\text.txt"},
        {"null path", nullptr},
        {"empty path", u""},
        {"path of 520 characters", longPath.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CTextFileReader reader(c.path, 1, 8);
        EXPECT_EQ(0, reader.open());
        // A marker value: it must survive both calls, so a failed read leaves the caller's
        // character untouched.
        char16_t ch = u'?';
        EXPECT_EQ(0, reader.readNext(&ch));
        EXPECT_EQ(0, reader.readAt(0, &ch));
        EXPECT_EQ(u'?', ch);
    }
}

TEST(TextFileReader, ReadsTwentyCharactersInSegmentsOfEightEightAndFour) {
    test::TempDeviceRoot root;
    const std::u16string text = u"abcdefghijklmnopqrst";
    root.writeFile(kHostPath, utf16File(text));
    CTextFileReader reader(kPath, 0, 3);  // raised to one slot of 8 characters
    ASSERT_EQ(1, reader.open());
    ASSERT_EQ(20u, reader.getLength());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Checked before every character, so neither segment boundary, at 8 or at 16, may pass for
        // the end.
        EXPECT_FALSE(reader.isEndOfFile()) << "before character " << i;
        char16_t c = 0;
        ASSERT_EQ(1, reader.readNext(&c));
        EXPECT_EQ(text[i], c);
    }
    EXPECT_TRUE(reader.isEndOfFile());
    char16_t c = 0;
    // Asked twice, because reading past the end must keep failing and not start over.
    EXPECT_EQ(0, reader.readNext(&c));
    EXPECT_EQ(0, reader.readNext(&c));
}

TEST(TextFileReader, ReadAtReplacesTheSlotFarthestFromTheWantedSegment) {
    test::TempDeviceRoot root;
    // 100 characters make twelve full segments and one of 4, numbered 0 to 12. The later rewrite
    // has the same length, so only the letters tell old data from new.
    const std::u16string before(100, u'o');
    root.writeFile(kHostPath, utf16File(before));
    CTextFileReader reader(kPath, 3, 8);
    ASSERT_EQ(1, reader.open());  // segment 0 in slot 0
    char16_t c = 0;
    ASSERT_EQ(1, reader.readAt(5 * 8, &c));   // segment 5, first empty slot
    ASSERT_EQ(1, reader.readAt(10 * 8, &c));  // segment 10, last empty slot
    // New content shows which segments are read again from the file and which come from slots.
    root.writeFile(kHostPath, utf16File(std::u16string(100, u'n')));
    // Position 17 lies in segment 2. All three slots are taken by now, so one has to give way, and
    // segment 10 is the farthest.
    ASSERT_EQ(1, reader.readAt(2 * 8 + 1, &c));  // segment 2: 0 is 2 away, 5 is 3, 10 is 8
    EXPECT_EQ(u'n', c);
    ASSERT_EQ(1, reader.readAt(0, &c));
    EXPECT_EQ(u'o', c) << "segment 0 stays cached";
    ASSERT_EQ(1, reader.readAt(5 * 8 + 7, &c));
    EXPECT_EQ(u'o', c) << "segment 5 stays cached";
    ASSERT_EQ(1, reader.readAt(10 * 8, &c));
    EXPECT_EQ(u'n', c) << "segment 10 was replaced";
    // Valid positions are 0 to 99; the length itself is already outside.
    EXPECT_EQ(0, reader.readAt(100, &c));
}

TEST(TextFileReader, ReadNextAfterReadAtGoesOnInThatSlotsSegment) {
    test::TempDeviceRoot root;
    const std::u16string text = u"abcdefghijklmnopqrst";
    root.writeFile(kHostPath, utf16File(text));
    CTextFileReader reader(kPath, 2, 8);
    ASSERT_EQ(1, reader.open());
    char16_t c = 0;
    // 17 is 2 * 8 + 1, the second character of the last segment.
    ASSERT_EQ(1, reader.readAt(17, &c));  // segment 2 (4 characters) into the second slot
    EXPECT_EQ(u'r', c);
    ASSERT_EQ(1, reader.readAt(5, &c));  // segment 0 from the first slot (8 characters)
    EXPECT_EQ(u'f', c);
    ASSERT_EQ(1, reader.readAt(18, &c));  // back to the cached short segment
    EXPECT_EQ(u's', c);
    EXPECT_EQ(u"t", readAll(reader)) << "the short segment's own count ends the data";
    EXPECT_TRUE(reader.isEndOfFile());

    // A positioned read also leaves the end-of-file state. Reading goes on at 6, and segment 1,
    // not asked for until now, has to be fetched between the two segments used before.
    ASSERT_EQ(1, reader.readAt(5, &c));
    EXPECT_EQ(u"ghijklmnopqrst", readAll(reader));
}

TEST(TextFileReader, AFileCutShortEndsTheReadAndTheNextReadTriesAgain) {
    test::TempDeviceRoot root;
    const std::u16string text = u"abcdefghijklmnopqrst";
    root.writeFile(kHostPath, utf16File(text));
    CTextFileReader reader(kPath, 1, 8);
    ASSERT_EQ(1, reader.open());
    // 2 bytes of mark and 8 characters of 2 bytes leave 18 bytes, while the reader was opened on
    // 20 characters.
    std::filesystem::resize_file(root.host(kHostPath), 2 + 2 * 8);  // only the first segment
    EXPECT_EQ(u"abcdefgh", readAll(reader));
    EXPECT_FALSE(reader.isEndOfFile()) << "a failed read is not the end of the file";
    // Restores the full text under the open reader. The failed attempt must not have moved it past
    // the segment it could not get, or the letters from i on would be missing.
    root.writeFile(kHostPath, utf16File(text));
    EXPECT_EQ(u"ijklmnopqrst", readAll(reader)) << "the next read starts at the following segment";
}

TEST(TextFileReader, ReadsAgainAfterCloseAndOpen) {
    test::TempDeviceRoot root;
    root.writeFile(kHostPath, "abc");
    CTextFileReader reader(kPath, 1, 8);
    ASSERT_EQ(1, reader.open());
    EXPECT_EQ(u"abc", readAll(reader));
    reader.close();
    char16_t c = 0;
    // The data was at its end before close, so this alone shows only that a closed reader gives
    // nothing; the full text after the second open shows that the position starts over.
    EXPECT_EQ(0, reader.readNext(&c));
    ASSERT_EQ(1, reader.open());
    EXPECT_EQ(u"abc", readAll(reader));
}

}  // namespace
