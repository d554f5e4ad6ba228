// The converted text's name rule and line ends, the UTF-8 block decoder against whole-input
// decoding at every split, and UTF-8 text files converted or left to their reader.

#include "shell/reading/utf8_text.h"

#include <VStrings>
#include <string>
#include <vector>

#include "shell/reading/converted_text.h"
#include "tests/shell/reading/converter_fixture.h"

namespace {

TEST(ConvertedTextName, EveryKindAndWhatIsRefused) {
    struct Case {
        const char16_t* path;
        const char16_t* name;  // empty: refused
    };
    const Case cases[] = {
        {u"\\FlashDisk\\report.docx", u"\\FlashDisk\\repor%.txt"},
        {u"\\FlashDisk\\book.EPUB", u"\\FlashDisk\\boo%.txt"},
        {u"\\FlashDisk\\page.html", u"\\FlashDisk\\pag%.txt"},
        {u"\\FlashDisk\\page.htm", u"\\FlashDisk\\pag%.txt"},
        {u"\\FlashDisk\\PAGE.HTML", u"\\FlashDisk\\PAG%.txt"},
        {u"\\FlashDisk\\PAGE.Htm", u"\\FlashDisk\\PAG%.txt"},
        {u"\\FlashDisk\\notes.txt", u"\\FlashDisk\\note%.txt"},
        {u"\\SD Card\\a b\\Zażółć.Docx", u"\\SD Card\\a b\\Zażół%.txt"},
        {u"\\FlashDisk\\x.txt", u"\\FlashDisk\\%.txt"},
        {u"x.epub", u"%.txt"},
        {u"\\FlashDisk\\.txt", u""},
        {u"\\FlashDisk\\.docx", u""},
        {u"\\FlashDisk\\notes.doc", u""},
        {u"\\FlashDisk\\notes.pdf", u""},
        {u"\\FlashDisk\\notes", u""},
        {u"\\FlashDisk\\htm", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        char16_t name[kMaxDevicePath] = u"old";
        EXPECT_EQ(shell::convertedTextName(c.path, name), *c.name != u'\0' ? 1 : 0)
            << utf16ToUtf8(c.path);
        EXPECT_EQ(std::u16string(name), c.name) << utf16ToUtf8(c.path);
    }
    char16_t name[kMaxDevicePath];
    const std::u16string tooLong = u"\\FlashDisk\\" + std::u16string(245, u'a') + u".txt";
    EXPECT_EQ(shell::convertedTextName(tooLong.c_str(), name), 0);
    EXPECT_EQ(shell::convertedTextName(nullptr, name), 0);
}

class ConvertedTextNameInFolder : public test::ConverterTest {};

// Documents whose default names meet get one each, the whole name with its extension after a
// '%'; a file already at the default name is that converted text, no document sharing it; a
// document named as its own converted text is never written over.
TEST_F(ConvertedTextNameInFolder, DocumentsThatShareTheDefaultNameEachGetTheirOwn) {
    for (const char* name : {"deep.html", "DEEP.docx", "deer.txt", "dee%.txt", "deep", "solo.html",
                             "sol.htm", "sole%.txt", "x.epub"})
        writeFile(name, "a");
    root.makeFolder("FlashDisk/Dokumenty/deex.htm");  // a folder is no document
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"deep.html", u"deep%html.txt"}, {u"DEEP.docx", u"DEEP%docx.txt"},
        {u"deer.txt", u"deer%txt.txt"},   {u"deep.htm", u"deep%htm.txt"},
        {u"solo.html", u"sol%.txt"},      {u"sol.htm", u"so%.txt"},
        {u"sole%.txt", u"sole%%txt.txt"}, {u"x.epub", u"%.txt"},
        {u"sold.docx", u"sold%docx.txt"},  // not there itself, yet it shares with solo.html
    };
    for (const auto& [document, expected] : cases) {
        char16_t name[kMaxDevicePath];
        EXPECT_EQ(shell::convertedTextName(device(document).c_str(), name), 1)
            << utf16ToUtf8(document);
        EXPECT_EQ(std::u16string(name), device(expected)) << utf16ToUtf8(document);
    }
    // A UTF-8 note named as a converted text is converted beside itself, and stays.
    writeFile("sole%.txt", "\xEF\xBB\xBFnotatka");
    EXPECT_EQ(shell::convertUtf8Text(device(u"sole%.txt").c_str()), 1);
    EXPECT_EQ(converted("sole%%txt.txt"), u"notatka");
    EXPECT_EQ(root.readFile("FlashDisk/Dokumenty/sole%.txt"), "\xEF\xBB\xBFnotatka");
}

TEST(ConvertedTextLineEnds, OnlyCrLfStays) {
    std::u16string text =
        u"a\r\nb\rc\r\r\nd\r\x7000\x7001"
        u"e\r";
    shell::normaliseLineEnds(text);
    EXPECT_EQ(text,
              u"a\r\nbc\r\nd\x7000\x7001"
              u"e");
}

TEST(Utf8Blocks, EverySplitDecodesAsTheWholeInput) {
    const std::vector<std::string> inputs = {
        "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x80\x9E"
        "cytat\xE2\x80\x9D \xE2\x80\x93 50 "
        "\xE2\x82\xAC \xF0\x9D\x84\x9E koniec",
        // Cut, overlong, surrogate and stray bytes among good ones.
        "a\xC3\x28 b\xE2\x82 c\xC0\xAF d\xED\xA0\x80 e\xF8\x88\x80\x80\x80 f\x80\xBF g\xF0\x9F",
        "\xE2\x82",
    };
    for (const std::string& input : inputs) {
        const std::u16string whole = utf8ToUtf16(input);
        for (std::size_t block = 1; block <= 7; ++block) {
            shell::Utf8BlockState state;
            std::u16string decoded;
            char16_t out[shell::kUtf8BlockBytes + 3];
            for (std::size_t at = 0; at < input.size(); at += block) {
                const std::size_t count = std::min(block, input.size() - at);
                decoded.append(out, shell::decodeUtf8Block(state, input.data() + at, count, out));
            }
            decoded.append(out, shell::decodeUtf8Block(state, nullptr, 0, out));
            EXPECT_EQ(decoded, whole) << "blocks of " << block;
        }
    }
}

class Utf8Text : public test::ConverterTest {};

TEST_F(Utf8Text, MarkedAndUnmarkedUtf8IsConverted) {
    // More than 512 bytes before the first quotation marks and euro sign.
    const std::string text = std::string(600, 'x') +
                             " \xE2\x80\x9E"
                             "cytat\xE2\x80\x9D\xE2\x80\xA6 \xE2\x82\xAC\r\n"
                             "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87\r\n";
    const std::u16string expected = std::u16string(600, u'x') + u" „cytat”… €\r\nZażółć\r\n";
    writeFile("notes.txt", "\xEF\xBB\xBF" + text);
    EXPECT_EQ(shell::convertUtf8Text(device(u"notes.txt").c_str()), 1);
    EXPECT_EQ(converted("note%.txt"), expected);
    writeFile("plain.txt", text);
    EXPECT_EQ(shell::convertUtf8Text(device(u"plain.txt").c_str()), 1);
    EXPECT_EQ(converted("plai%.txt"), expected);
}

TEST_F(Utf8Text, BadSequencesBecomeReplacementCharacters) {
    writeFile("bad.txt",
              "\xEF\xBB\xBF"
              "a\xC0\xAF"
              "b\xED\xA0\x80"
              "c\xC4\x85\xE2\x82");
    EXPECT_EQ(shell::convertUtf8Text(device(u"bad.txt").c_str()), 1);
    EXPECT_EQ(converted("ba%.txt"),
              u"a\xFFFD\xFFFD"
              u"b\xFFFD\xFFFD\xFFFD"
              u"cą\xFFFD");
}

TEST_F(Utf8Text, OtherTextsAreLeftToTheirReader) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-16 with its mark", "\xFF\xFE" + utf16ToUtf16le(u"Zażółć")},
        {"UTF-16 without mark", utf16ToUtf16le(u"Ala ma kota")},
        {"Windows-1250", "Za\xBF\xF3\xB3\xE6 g\xEA\x9C\x6C\xB9"},
        {"ASCII alone", "Ala ma kota"},
    };
    for (const Case& c : cases) {
        writeFile("t.txt", c.bytes);
        EXPECT_EQ(shell::convertUtf8Text(device(u"t.txt").c_str()), 0) << c.what;
        EXPECT_EQ(listing(), std::vector<std::string>{"t.txt"}) << c.what;
    }
    writeFile("t.doc",
              "\xEF\xBB\xBF"
              "a");
    EXPECT_EQ(shell::convertUtf8Text(device(u"t.doc").c_str()), 0);
    EXPECT_EQ(shell::convertUtf8Text(device(u"missing.txt").c_str()), 0);
}

TEST_F(Utf8Text, ALongTextIsCutAtTheLimit) {
    std::string text = "\xEF\xBB\xBF";
    for (int k = 0; k < 700000; ++k)
        text += "\xC4\x85\xF0\x9D\x84\x9E";  // ą and a character of two units: 3 units
    writeFile("long.txt", text);
    EXPECT_EQ(shell::convertUtf8Text(device(u"long.txt").c_str()), 1);
    const std::u16string converted = this->converted("lon%.txt");
    // 2,000,000 units would end inside a character: it stops before it.
    ASSERT_EQ(converted.size(), shell::kConvertedTextLimit - 1);
    EXPECT_EQ(converted.substr(converted.size() - 3), u"\U0001D11Eą");
}

}  // namespace
