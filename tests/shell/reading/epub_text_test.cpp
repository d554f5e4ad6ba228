// EPUB books written at test time: the contents with nested entries and one without fragment,
// chapters in reading order with their targets marked, the chapter bound, books that fail with
// nothing written, and item names that try to leave the book's folder.

#include "shell/reading/epub_text.h"

#include <VStrings>
#include <filesystem>
#include <string>

#include "shell/reading/converted_text.h"
#include "tests/shell/reading/converter_fixture.h"

namespace {

namespace fs = std::filesystem;

// Names the package file inside OEBPS, so the hrefs in the manifest and in the contents are
// relative to that folder.
const std::string kContainer =
    "<?xml version=\"1.0\"?><container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
    "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles></container>";

// The spine attributes follow the tag name directly, so a non-empty value must begin with a blank.
// The second chapter's href holds %20 while the archive item has a real blank, so a chapter is
// found only if the escape is decoded.
std::string packageFile(const std::string& spineAttributes, const std::string& extraItems = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><metadata/><manifest>"
           "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
           "<item id=\"c1\" href=\"chapter1.xhtml\" media-type=\"application/xhtml+xml\"/>"
           "<item id=\"c2\" href=\"text/chapter%202.xhtml\" "
           "media-type=\"application/xhtml+xml\"/>" +
           extraItems + "</manifest><spine" + spineAttributes +
           "><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine></package>";
}

// Nested entries go after the entry's own content element, which lets a parent be numbered before
// its children.
std::string navPoint(const std::string& label, const std::string& src,
                     const std::string& inner = "") {
    return "<navPoint><navLabel><text>" + label + "</text></navLabel><content src=\"" + src +
           "\"/>" + inner + "</navPoint>";
}

// Entries are numbered in document order, nested ones included: 1 for the first chapter, 2 for its
// section, 3 for the second chapter. The untidy blanks and line feed in the nested label must
// shrink to single blanks, and neither the document title nor the page list may show up in the
// text.
const std::string kContents =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
    "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">"
    "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><head/><docTitle><text>Nie</text>"
    "</docTitle><navMap>" +
    navPoint("Rozdzia\xC5\x82 pierwszy", "chapter1.xhtml",
             navPoint("  Cz\xC4\x99\xC5\x9B\xC4\x87\n 1.1 ", "chapter1.xhtml#sec1")) +
    navPoint("Rozdzia\xC5\x82 drugi", "text/chapter%202.xhtml#top") +
    "</navMap><pageList><pageTarget><navLabel><text>1</text></navLabel>"
    "<content src=\"chapter1.xhtml\"/></pageTarget></pageList></ncx>";

// The title, style and script hold words that no expected text contains, so reading any of them
// would break the comparison.
std::string chapter(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE html><html "
           "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Nie</title><style>p { x }</style>"
           "</head><body>" +
           body + "<script>nie();</script></body></html>";
}

const std::string kChapter1 = chapter(
    "<h1>Rozdzia\xC5\x82 1</h1><p>Wst\xC4\x99p</p><h2 id=\"sec1\">Cz\xC4\x99\xC5\x9B\xC4\x87</h2>"
    "<p>Tre\xC5\x9B\xC4\x87</p>");
// A paragraph stands before the target, which shows that the mark goes to the element with the id
// and not to the start of the chapter.
const std::string kChapter2 =
    chapter("<p>Przed</p><h1 id=\"top\">Drugi</h1><p>Koniec &amp; kropka</p>");

// Tests change items by position: 1 is the container, 2 the package, 3 the contents, 4 the first
// chapter, and the second chapter is last. A new item must not shift these.
test::ZipItems book(const std::string& package = packageFile(" toc=\"ncx\"")) {
    return {{"mimetype", "application/epub+zip"}, {"META-INF/container.xml", kContainer},
            {"OEBPS/content.opf", package},       {"OEBPS/toc.ncx", kContents},
            {"OEBPS/chapter1.xhtml", kChapter1},  {"OEBPS/text/chapter 2.xhtml", kChapter2}};
}

// A mark is two UTF-16 units, a fixed 0x7000 and then 0x7000 plus the number, so mark(2) is 0x7000
// 0x7002.
std::u16string mark(int m) {
    return {u'\x7000', static_cast<char16_t>(0x7000 + m)};
}

// In the contents a mark has a line of its own, with the label on the next.
const std::u16string kContentsText = mark(1) + u"\r\nRozdział pierwszy\r\n" + mark(2) +
                                     u"\r\nCzęść 1.1\r\n" + mark(3) + u"\r\nRozdział drugi\r\n";
// At a target the mark follows a bare carriage return and the text comes right after it. The first
// entry has no fragment, so its mark opens the chapter. Chapters follow each other without a
// separator.
const std::u16string kChaptersText = u"\r" + mark(1) + u"Rozdział 1\r\nWstęp\r\n\r" + mark(2) +
                                     u"Część\r\nTreść\r\nPrzed\r\n\r" + mark(3) +
                                     u"Drugi\r\nKoniec & kropka\r\n";

class EpubText : public test::ConverterTest {};

// The upper-case extension is accepted too. The listing shows that only the text joins the book in
// its folder, with no unpacked items left behind.
TEST_F(EpubText, ContentsThenChaptersWithTheirTargetsMarked) {
    ASSERT_TRUE(writeArchive("book.EPUB", book()));
    EXPECT_EQ(shell::convertEpubToText(device(u"book.EPUB").c_str(), 2000000), 1);
    EXPECT_EQ(converted("boo%.txt"), kContentsText + kChaptersText);
    EXPECT_EQ(listing(), (std::vector<std::string>{"boo%.txt", "book.EPUB"}));
}

// With a bound of 1000 the contents still come out whole. The chapter part is one carriage return,
// two units of mark and 997 letters, so the marks do count towards the bound, and nothing of the
// second chapter follows.
TEST_F(EpubText, TheBoundCountsChapterTextOnly) {
    test::ZipItems items = book();
    items[4].second = chapter("<p>" + std::string(5000, 'a') + "</p>");
    ASSERT_TRUE(writeArchive("b.epub", items));
    EXPECT_EQ(shell::convertEpubToText(device(u"b.epub").c_str(), 1000), 1);
    const std::u16string text = converted("%.txt");
    // Asserted because the substr() calls below would throw if the text were shorter than the
    // contents.
    ASSERT_EQ(text.size(), kContentsText.size() + 1000);
    EXPECT_EQ(text.substr(0, kContentsText.size()), kContentsText);
    EXPECT_EQ(text.substr(kContentsText.size()), u"\r" + mark(1) + std::u16string(997, u'a'));
}

TEST_F(EpubText, WithoutContentsTheChaptersAlone) {
    // No toc attribute and no NCX in the manifest: an EPUB 3 book, say.
    std::string package = packageFile("");
    package.replace(package.find("<item id=\"ncx\""),
                    package.find("<item id=\"c1\"") - package.find("<item id=\"ncx\""), "");
    ASSERT_TRUE(writeArchive("b.epub", book(package)));
    EXPECT_EQ(shell::convertEpubToText(device(u"b.epub").c_str(), 2000000), 1);
    EXPECT_EQ(converted("%.txt"),
              u"Rozdział 1\r\nWstęp\r\nCzęść\r\nTreść\r\nPrzed\r\nDrugi\r\nKoniec & kropka\r\n");
    // A contents file found by its media type serves without the toc attribute.
    ASSERT_TRUE(writeArchive("b.epub", book(packageFile(""))));
    EXPECT_EQ(shell::convertEpubToText(device(u"b.epub").c_str(), 2000000), 1);
    EXPECT_EQ(converted("%.txt"), kContentsText + kChaptersText);
}

// A single bad chapter fails the whole book, even when the chapters before it can be read.
TEST_F(EpubText, BooksThatFailWriteNothing) {
    struct Case {
        const char* what;
        test::ZipItems items;
    };
    test::ZipItems noContainer = book();
    noContainer.erase(noContainer.begin() + 1);
    test::ZipItems missingChapter = book();
    missingChapter.pop_back();
    test::ZipItems brokenPackage = book("<package><manifest><item id=");
    test::ZipItems climbingChapter = book(packageFile(
        " toc=\"ncx\"", "<item id=\"c3\" href=\"../../evil.txt\" media-type=\"text/plain\"/>"));
    // A replacement of length zero is an insertion, so the extra chapter comes last in the spine,
    // after two good ones.
    climbingChapter[2].second.replace(climbingChapter[2].second.find("</spine>"), 0,
                                      "<itemref idref=\"c3\"/>");
    // The archive really holds an item of that name, so the refusal cannot come from a plain
    // lookup failure under the raw path.
    climbingChapter.push_back({"../../evil.txt", "<p>evil</p>"});
    const Case cases[] = {
        {"no container", noContainer},
        {"a spine item missing", missingChapter},
        {"a broken package", brokenPackage},
        {"a chapter outside the book", climbingChapter},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeArchive("z.epub", c.items)) << c.what;
        EXPECT_EQ(shell::convertEpubToText(device(u"z.epub").c_str(), 2000000), 0) << c.what;
        EXPECT_EQ(listing(), std::vector<std::string>{"z.epub"}) << c.what;
    }
    writeFile("z.epub", "not an archive");
    EXPECT_EQ(shell::convertEpubToText(device(u"z.epub").c_str(), 2000000), 0);
    EXPECT_EQ(listing(), std::vector<std::string>{"z.epub"});
}

// The odd names are in the archive but not in the manifest, so the book converts as usual and they
// must leave no file behind.
TEST_F(EpubText, ItemNamesNeverWriteOutsideTheFolder) {
    test::ZipItems items = book();
    items.push_back({"../../evil.txt", "evil"});
    items.push_back({"/x", "evil"});
    items.push_back({"OEBPS/../../../evil2.txt", "evil"});
    ASSERT_TRUE(writeArchive("e.epub", items));
    EXPECT_EQ(shell::convertEpubToText(device(u"e.epub").c_str(), 2000000), 1);
    EXPECT_EQ(converted("%.txt"), kContentsText + kChaptersText);
    EXPECT_EQ(listing(), (std::vector<std::string>{"%.txt", "e.epub"}));
    const fs::path top = fs::path(root.path()).parent_path();
    // These are the places the climbing names could reach: the folder above the test root, the
    // root, the device folder and the file system's own root.
    for (const fs::path& folder :
         {top, fs::path(root.path()), fs::path(root.host("FlashDisk")), fs::path("/")}) {
        EXPECT_FALSE(fs::exists(folder / "evil.txt")) << folder;
        EXPECT_FALSE(fs::exists(folder / "evil2.txt")) << folder;
        // The name x is tested only at the file system root, where the absolute item name would
        // put it.
        EXPECT_FALSE(fs::exists(folder / "x") && folder == "/") << folder;
    }
}

// The last number is 4095, whose mark ends in 0x7FFF, and the five entries after it get neither a
// label nor a mark.
TEST_F(EpubText, EntriesBeyondTheLastNumberAreLeftOut) {
    std::string points;
    // All entries share one target, so their marks pile up in front of the same heading.
    for (int k = 1; k <= shell::kLastSectionNumber + 5; ++k)
        points += navPoint("e" + std::to_string(k), "chapter1.xhtml#sec1");
    test::ZipItems items = book();
    items[3].second = "<ncx><navMap>" + points + "</navMap></ncx>";
    ASSERT_TRUE(writeArchive("m.epub", items));
    EXPECT_EQ(shell::convertEpubToText(device(u"m.epub").c_str(), 2000000), 1);
    const std::u16string text = converted("%.txt");
    // The line ends around the label make the match exact, so that a longer or shorter number
    // cannot pass for it.
    const std::u16string last = mark(shell::kLastSectionNumber) + u"\r\ne4095\r\n";
    ASSERT_NE(text.find(last), std::u16string::npos);
    EXPECT_EQ(text.find(u"e4096"), std::u16string::npos);
    // Every entry's mark stands once in the contents and once before its target.
    const std::size_t inContents = text.find(mark(77) + u"\r\ne77\r\n");
    // Looks for three neighbouring marks, each with its carriage return, which also shows that
    // shared marks stand in number order.
    const std::size_t atTarget = text.find(u"\r" + mark(76) + u"\r" + mark(77) + u"\r" + mark(78));
    ASSERT_NE(inContents, std::u16string::npos);
    ASSERT_NE(atTarget, std::u16string::npos);
    EXPECT_LT(inContents, atTarget);
    // From atTarget, mark 76 takes three units with its carriage return and the return of 77 is
    // the fourth, so mark 77 starts at offset 4. Searching from 5 skips it and finds only a later
    // repeat.
    EXPECT_EQ(text.find(mark(77), atTarget + 5), std::u16string::npos);
}

}  // namespace
