// DOCX documents made at test time: paragraphs, runs, tabs, entities and characters of every
// length, tables, the body found by name or through the relationships, and broken archives.

#include "shell/reading/docx_text.h"

#include <VStrings>
#include <string>

#include "tests/shell/reading/converter_fixture.h"

namespace {

// No XML declaration is included, so a test can put its own in front, as the prologue cases do.
// The w: prefix bound here is the one that the paragraph and run fragments use.
const std::string kOpen =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body>";
// A test that wants a body cut short leaves this off.
const std::string kClose = "</w:body></w:document>";

// The runs go in unescaped and unchecked, so a test can pass joined runs, tabs or breaks as raw
// markup.
std::string paragraph(const std::string& runs) {
    return "<w:p>" + runs + "</w:p>";
}
// The text is pasted in as XML, so an ampersand has to arrive as &amp;. The preserve attribute
// makes blanks at either end of a run count as text.
std::string run(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// The usual package around a body: the body is not the fourth item.
test::ZipItems package(const std::string& body, const std::string& bodyName = "word/document.xml") {
    // The order matters to callers: the body stands at index 2, which withoutBody() erases and the
    // first test swaps to the front. The relationship's target follows bodyName, with a leading
    // slash that makes it relative to the package root.
    return {{"[Content_Types].xml", "<Types/>"},
            {"_rels/.rels",
             "<Relationships><Relationship Id=\"rId1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "officeDocument\" Target=\"/" +
                 bodyName + "\"/></Relationships>"},
            {bodyName, body},
            {"docProps/app.xml", "<Properties/>"}};
}

// Works on its own copy and leaves the relationship in place, so that it points to a part the
// archive does not hold.
test::ZipItems withoutBody(test::ZipItems items) {
    items.erase(items.begin() + 2);
    return items;
}

class DocxText : public test::ConverterTest {};

// Runs join with nothing between them, so a word split over two runs comes out whole, while the
// tab element becomes a tab and each paragraph ends in CR LF. The characters take one to four
// bytes in UTF-8; the four-byte one, U+1D11E, becomes a surrogate pair in the expected text.
TEST_F(DocxText, ParagraphsRunsTabsAndEveryCharacterLength) {
    const std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" +
                             kOpen +
                             paragraph(run("Za\xC5\xBC") + run("\xC3\xB3\xC5\x82\xC4\x87") +
                                       "<w:r><w:tab/></w:r>" + run("g\xC4\x99\xC5\x9Bl\xC4\x85")) +
                             paragraph(run("Tom &amp; Jerry \xE2\x80\x9E"
                                           "cytat\xE2\x80\x9D \xE2\x80\x93 50 \xE2\x82\xAC "
                                           "\xF0\x9D\x84\x9E")) +
                             kClose;
    // Stored first, as word processors do not always write it.
    test::ZipItems items = package(body);
    // The body moves to the front and the content types take its place at index 2.
    std::swap(items[0], items[2]);
    ASSERT_TRUE(writeArchive("report.docx", items));
    EXPECT_EQ(shell::convertDocxToText(device(u"report.docx").c_str()), 1);
    // The text's name is the document's with the last letter of its stem replaced by a percent
    // sign: report gives repor%, and a one-letter stem such as t gives % alone.
    EXPECT_EQ(converted("repor%.txt"),
              u"Zażółć\tgęślą\r\nTom & Jerry „cytat” – 50 € \U0001D11E\r\n");
}

TEST_F(DocxText, DeclarationsAndCapitalsAsTheyStand) {
    struct Case {
        const char* what;
        std::string prologue;
    };
    const Case cases[] = {
        {"no declaration", ""},
        {"upper-case encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"single quotes", "<?xml version='1.0' encoding='utf-8'?>"},
    };
    for (const Case& c : cases) {
        // The literal is split before the D because a hex escape takes in every hex digit that
        // follows, and D is one.
        const std::string body = c.prologue + kOpen +
                                 paragraph(run("Ala MA Kota \xC5\x81\xC3\x93"
                                               "D\xC5\xB9")) +
                                 kClose;
        ASSERT_TRUE(writeArchive("Caps.docx", package(body)));
        EXPECT_EQ(shell::convertDocxToText(device(u"Caps.docx").c_str()), 1) << c.what;
        EXPECT_EQ(converted("Cap%.txt"), u"Ala MA Kota ŁÓDŹ\r\n") << c.what;
    }
}

// Paragraphs inside a cell are joined by a blank, cells by a tab, and a row ends like a paragraph:
// the first row, holding a and b in one cell and c in the next, reads "a b", tab, "c". A break
// becomes a line end, while deleted text and field instructions leave no trace.
TEST_F(DocxText, TablesBreaksAndTextThatIsNotShown) {
    const std::string cell1 = "<w:tc>" + paragraph(run("a")) + paragraph(run("b")) + "</w:tc>";
    const std::string cell2 = "<w:tc>" + paragraph(run("c")) + "</w:tc>";
    const std::string body = kOpen + paragraph(run("przed")) + "<w:tbl><w:tr>" + cell1 + cell2 +
                             "</w:tr><w:tr>" + cell2 + cell2 + "</w:tr></w:tbl>" +
                             paragraph(run("jeden") + "<w:r><w:br/></w:r>" + run("dwa") +
                                       "<w:r><w:delText>usuni\xC4\x99te</w:delText></w:r>" +
                                       "<w:r><w:instrText>PAGE</w:instrText></w:r>") +
                             kClose;
    ASSERT_TRUE(writeArchive("t.docx", package(body)));
    ASSERT_EQ(shell::convertDocxToText(device(u"t.docx").c_str()), 1);
    EXPECT_EQ(converted("%.txt"), u"przed\r\na b\tc\r\nc\tc\r\njeden\r\ndwa\r\n");
}

// There is no word/document.xml in this archive, so only the relationship leads to the body.
TEST_F(DocxText, BodyFoundThroughTheRelationships) {
    ASSERT_TRUE(writeArchive(
        "r.docx", package(kOpen + paragraph(run("inny")) + kClose, "word/document2.xml")));
    EXPECT_EQ(shell::convertDocxToText(device(u"r.docx").c_str()), 1);
    EXPECT_EQ(converted("%.txt"), u"inny\r\n");
}

// The body stops inside a text element, with kClose left off. The finished paragraph has its line
// end, the unfinished one keeps its letters without one, and the conversion still counts as done.
TEST_F(DocxText, ABodyThatBreaksOffKeepsItsTextUpToThere) {
    ASSERT_TRUE(writeArchive("b.docx", package(kOpen + paragraph(run("ca\xC5\x82y")) +
                                               "<w:p><w:r><w:t>p\xC3\xB3\xC5\x82")));
    EXPECT_EQ(shell::convertDocxToText(device(u"b.docx").c_str()), 1);
    EXPECT_EQ(converted("%.txt"), u"cały\r\npół");
}

// The first case has neither relationships nor a part of the usual name; in the second the
// relationship names a part that is gone.
TEST_F(DocxText, NothingIsWrittenWithoutABody) {
    struct Case {
        const char* what;
        test::ZipItems items;
    };
    const Case cases[] = {
        {"no body part", {{"[Content_Types].xml", "<Types/>"}, {"word/styles.xml", "<w:styles/>"}}},
        {"relationship to a missing part", withoutBody(package("", "word/gone.xml"))},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writeArchive("n.docx", c.items));
        EXPECT_EQ(shell::convertDocxToText(device(u"n.docx").c_str()), 0) << c.what;
        // The whole listing is compared, so a leftover temporary file would fail the test as well
        // as an empty text.
        EXPECT_EQ(listing(), std::vector<std::string>{"n.docx"}) << c.what;
    }
    // Starts with the signature of a zip entry but has no archive structure behind it.
    writeFile("n.docx", "PK\x03\x04 not really an archive");
    EXPECT_EQ(shell::convertDocxToText(device(u"n.docx").c_str()), 0);
    EXPECT_EQ(shell::convertDocxToText(device(u"missing.docx").c_str()), 0);
    EXPECT_EQ(shell::convertDocxToText(device(u"n.doc").c_str()), 0);
    EXPECT_EQ(listing(), std::vector<std::string>{"n.docx"});
}

TEST_F(DocxText, ABodyInflatingPastItsBoundIsRefused) {
    // 64 << 20 is 67,108,864 blanks, so with the markup around them the body comes to a little
    // over 64 MiB.
    const std::string bomb = kOpen + paragraph(run(std::string(64u << 20, ' '))) + kClose;
    ASSERT_TRUE(writeArchive("bomb.docx", package(bomb)));
    EXPECT_EQ(shell::convertDocxToText(device(u"bomb.docx").c_str()), 0);
    EXPECT_EQ(listing(), std::vector<std::string>{"bomb.docx"});
}

TEST_F(DocxText, AnOlderConvertedTextIsReplaced) {
    // The length is given because the UTF-16 bytes contain zeros, at the first of which a plain
    // literal would end: two bytes of mark and three letters of two bytes make 8.
    writeFile("%.txt", std::string("\xFF\xFEo\0l\0d\0", 8));
    ASSERT_TRUE(writeArchive("x.docx", package(kOpen + paragraph(run("nowy")) + kClose)));
    EXPECT_EQ(shell::convertDocxToText(device(u"x.docx").c_str()), 1);
    EXPECT_EQ(converted("%.txt"), u"nowy\r\n");
}

}  // namespace
