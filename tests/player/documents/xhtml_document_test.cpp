// XHTML and NCC documents opened from small files with the common services bound from a temporary
// root: the messages of the element classes and the content model, class codes, anchors, metas,
// the NCC rules, the item chain and its counters from the parse and the cache, title text,
// entities, and files and caches that must not open.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "VStrings"
#include "player/documents/cache_file.h"
#include "player/documents/xhtml_document.h"
#include "player/documents/xhtml_entities.h"
#include "tests/support/build_paths.h"
#include "tests/support/common_library.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

constexpr char16_t kFolder[] = u"\\FlashDisk\\Books\\x";
constexpr char kFolderHost[] = "FlashDisk/Books/x/";
constexpr char kDoctype[] =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">";

std::string page(const std::string& head, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><html "
           "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title>" +
           head + "</head><body>" + body + "</body></html>";
}

std::string item(const std::string& tag, const std::string& attributes, const std::string& href,
                 const std::string& text) {
    return "<" + tag + attributes + "><a href=\"" + href + "\">" + text + "</a></" + tag + ">";
}

std::string utf8(const char16_t* text) {
    return text ? utf16ToUtf8(text) : "~";
}

// The document's open, with the NCC's SMIL list, as the player holds them.
struct Opened {
    FileEntries smilFiles{};
    XhtmlDocument* document = nullptr;
    ~Opened() {
        deleteNccDocument(document);
        g_ulmet.ul_freeFileEntries(&smilFiles);
    }
    NccDocument* ncc() const { return static_cast<NccDocument*>(document); }
    // Each navigable item as id:kind/level/number smil#fragment "text".
    std::string items() {
        std::string out;
        for (XhtmlTextElement* at = getFirstNccItem(ncc()); at; at = getNextNccItem(at)) {
            const DocID* id = at->getIdEntry();
            out += (id ? utf8(id->ptcsID) : "-") + ":" + std::to_string(at->nccItemKind()) + "/" +
                   std::to_string(getNccHeadingLevel(at)) + "/" +
                   std::to_string(getNccItemNumber(at)) + " " + utf8(getNccItemSmilFile(at)) + "#" +
                   utf8(getNccItemFragment(at)) + " \"" + utf8(getSubtreeText(document, at)) +
                   "\";";
        }
        return out;
    }
    std::string counters() const {
        return std::to_string(getNccTotalTime(ncc())) + " " +
               std::to_string(getNccHeadingDepth(ncc())) + " " +
               std::to_string(getNccHeadingCount(ncc())) + " " +
               std::to_string(getNccPageCount(ncc())) + " " +
               std::to_string(ncc()->smilFilesCount()) + " " + std::to_string(smilFiles.count);
    }
};

class XhtmlDocuments : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(1, test::loadCommonLibraryInto(m_root, ULMET_LIBRARY)); }
    void TearDown() override {
        g_ulmet.ul_closeReporting();
        releaseCommonLibrary();
    }

    void openXhtml(Opened& opened, const std::string& name, const std::string& text) {
        m_root.writeFile(kFolderHost + name, text);
        m_names.push_back(utf8ToUtf16(name));
        opened.document = openXhtmlDocument(kFolder, m_names.back().c_str());
    }
    void openNcc(Opened& opened, const std::string& text, bool write = true) {
        if (write)
            m_root.writeFile(std::string(kFolderHost) + "ncc.html", text);
        opened.document = openNccDocument(kFolder, u"ncc.html", &opened.smilFiles);
    }
    // The report log's messages since the last call, without the prefix up to "): ".
    std::string messages() {
        std::string log = m_root.readFile("FlashDisk/Vondrel/Reports.log");
        std::string fresh = log.substr(m_logSeen);
        m_logSeen = log.size();
        std::string out;
        for (std::string line : test::lines(fresh)) {
            const std::size_t cut = line.find("): ");
            if (cut != std::string::npos && line.rfind("Validating error of", 0) == 0)
                line = line.substr(cut + 3);
            out += line + "|";
        }
        return out;
    }

    test::TempDeviceRoot m_root;
    std::vector<std::u16string> m_names;  // documents keep pointing at their names
    std::size_t m_logSeen = 0;
};

TEST_F(XhtmlDocuments, RefusedAttributesAndElementsAreReportedAndTheRestIsBuilt) {
    struct Row {
        const char* label;
        std::string text;
        bool opens;
        const char* messages;
    };
    const std::string head = "<head><title>T</title></head>";
    const Row rows[] = {
        {"dir on html",
         "<html lang=\"pl\" xml:lang=\"pl-PL\" dir=\"ltr\">" + head + "<body/></html>", true,
         "not proper 'dir' attribute of 'html' element|"},
        {"second title", page("<title>U</title>", ""), true,
         "'head' element has olredy 'title' element|"
         "not added object of 'title' element to 'head' parent element|"},
        // What else a head may hold (stylesheets, scripts) is passed over with its content.
        {"link in head",
         page("<link rel=\"stylesheet\" href=\"b.css\"/><style>p {}</style><meta name=\"b\"/>", ""),
         true, ""},
        {"table in head", page("<table/><meta name=\"b\"/>", ""), true,
         "'table' element can not add into 'head' element|"},
        {"a without href", page("", "<h1><a>x</a></h1><h2><a href=\"  \">y</a></h2>"), true,
         "not specified required 'href' attribute of 'a' element|"
         "not allocated object of 'a' element|"
         "not specified required 'href' attribute of 'a' element|"
         "not allocated object of 'a' element|"},
        {"a inside a", page("", "<h1><a href=\"s.smil#i\"><a href=\"t.smil\">in</a></a></h1>"),
         true, "'a' element can not add into 'a' element|"},
        {"second body", "<html>" + head + "<body/><body><h1/></body></html>", true,
         "'html' element has olredy 'body' element|"
         "not added object of 'body' element to 'html' parent element|"},
        {"smil root", "<smil><body/></smil>", false,
         "'smil' element is not proper as main element|not reached end of document|"},
        {"no body", "<html>" + head + "</html>", false,
         "not added object of 'body' element to 'html' parent element|"
         "not reached end of document|"},
        {"no title", "<html><head/><body/></html>", true,
         "not added object of 'title' element to 'head' parent element|"},
        {"text in head", "<html><head><title>T</title>x</head><body/></html>", true,
         "not added text into 'head' element|"},
    };
    int index = 0;
    for (const Row& row : rows) {
        const std::string name = "t" + std::to_string(++index) + ".html";
        Opened opened;
        openXhtml(opened, name, row.text);
        EXPECT_EQ(row.opens, opened.document != nullptr) << row.label;
        EXPECT_EQ(row.messages, messages()) << row.label;
        EXPECT_EQ(row.opens, m_root.exists(kFolderHost + ("VTemp/" + name))) << row.label;
    }
}

TEST_F(XhtmlDocuments, AttributesGoToTheirFields) {
    Opened opened;
    openXhtml(opened, "a.html",
              "<html lang=\" pl \" xml:lang=\"pl-PL\"><head><title>T</title></head><body>"
              "<span id=\"s1\" class=\" page-normal \"/><span id=\"s2\" class=\"Page-normal\"/>"
              "<span id=\"s3\" class=\"page-front\"/><span id=\"s4\" class=\"section\"/>"
              "<span id=\"s5\" class=\"page-normal x\"/><span id=\"s6\" class=\"  \"/>"
              "<h1 id=\"a1\"><a id=\"x1\" href=\"x.smil#id\">1</a></h1>"
              "<h1 id=\"a2\"><a id=\"x2\" href=\"x.smil#\">2</a></h1>"
              "<h1 id=\"a3\"><a id=\"x3\" href=\" x.smil # id \">3</a></h1>"
              "<h1 id=\"a4\"><a id=\"x4\" href=\"#only\">4</a></h1></body></html>");
    ASSERT_NE(nullptr, opened.document);
    auto* html = static_cast<XhtmlHtmlElement*>(opened.document->getRoot());
    EXPECT_EQ("pl", utf8(html->lang()));
    EXPECT_EQ("pl-PL", utf8(html->xmlLang()));
    const struct {
        const char* id;
        int code;
        const char* text;
    } classes[] = {{"s1", 2, "~"}, {"s2", 0, "Page-normal"},   {"s3", 1, "~"},
                   {"s4", 5, "~"}, {"s5", 0, "page-normal x"}, {"s6", 0, "~"}};
    for (const auto& row : classes) {
        auto* span = static_cast<XhtmlFlowElement*>(
            getXhtmlElementById(opened.document, utf8ToUtf16(row.id).c_str()));
        ASSERT_NE(nullptr, span) << row.id;
        EXPECT_EQ(row.code, span->classCode()) << row.id;
        EXPECT_EQ(row.text, utf8(span->classText())) << row.id;
    }
    const struct {
        const char* id;
        const char* href;
        const char* fragment;
    } anchors[] = {
        {"x1", "x.smil", "id"}, {"x2", "x.smil", "~"}, {"x3", "x.smil", "id"}, {"x4", "", "only"}};
    for (const auto& row : anchors) {
        auto* anchor = static_cast<XhtmlAnchorElement*>(
            getXhtmlElementById(opened.document, utf8ToUtf16(row.id).c_str()));
        ASSERT_NE(nullptr, anchor) << row.id;
        EXPECT_EQ(row.href, utf8(anchor->href())) << row.id;
        EXPECT_EQ(row.fragment, utf8(anchor->fragment())) << row.id;
    }
    EXPECT_EQ("", messages());
}

TEST_F(XhtmlDocuments, NccRulesApplyOnlyInTheNcc) {
    const std::string text = page(
        "<meta name=\"ncc:totalTime\" content=\"1:02:03\"/>"
        "<meta name=\"ncc:pageNormal\"/><meta name=\"ncc:pageFront\" content=\" 7 \"/>"
        "<meta name=\"ncc:pageSpecial\" content=\"7x\"/>",
        "<h2 id=\"h\"><span>s</span><a href=\"a.smil#1\">A</a></h2>"
        "<div><h1 id=\"d\"><a href=\"a.smil#2\">B</a></h1></div>");
    Opened ncc;
    openNcc(ncc, text);
    ASSERT_NE(nullptr, ncc.document);
    EXPECT_EQ("not added object of 'span' element to 'h2' parent element|", messages());
    EXPECT_EQ(3723000, getNccTotalTime(ncc.ncc()));
    EXPECT_EQ(7, ncc.ncc()->pageFront());
    EXPECT_EQ(0, ncc.ncc()->pageNormal());
    EXPECT_EQ(0, ncc.ncc()->pageSpecial());
    auto* heading = static_cast<XhtmlTextElement*>(getXhtmlElementById(ncc.document, u"h"));
    ASSERT_NE(nullptr, heading);
    EXPECT_EQ(1, heading->getChildCount());
    EXPECT_EQ("h:1/2/1 a.smil#1 \"A\";", ncc.items());  // the heading in the div is generic
    EXPECT_EQ(kXmlGenericType, getXhtmlElementById(ncc.document, u"d")->getType());

    Opened plain;
    openXhtml(plain, "plain.html", text);
    ASSERT_NE(nullptr, plain.document);
    EXPECT_EQ("", messages());
    heading = static_cast<XhtmlTextElement*>(getXhtmlElementById(plain.document, u"h"));
    EXPECT_EQ(2, heading->getChildCount());
    ASSERT_NE(nullptr, heading->anchor());
    EXPECT_EQ(heading->getLastChild(), heading->anchor());
    EXPECT_EQ(nullptr, heading->nextNccItem());
}

TEST_F(XhtmlDocuments, NccItemsAndCountersAreTheSameFromTheParseAndTheCache) {
    const std::string text =
        page("", " " + item("h1", " id=\"h1\"", "s1.smil#a", "One") + " " +
                     item("span", " id=\"p1\" class=\"page-normal\"", "S2.SMIL#b", "1") + " " +
                     item("h3", " id=\"h3\"", "text.html#c", "Skipped") + " " +
                     item("span", " id=\"p0\" class=\"other\"", "s2.smil#d", "x") + " " +
                     item("h2", " id=\"h2\"", "s2.smil#e", "Two") + " " +
                     item("span", " id=\"p2\" class=\"page-front\"", " s3.smil#f ", "ii") + " ");
    const std::string items =
        "h1:1/1/1 s1.smil#a \"One\";p1:2/0/1 S2.SMIL#b \"1\";h2:1/2/2 S2.SMIL#e \"Two\";"
        "p2:2/0/2 s3.smil#f \"ii\";";
    for (const char* from : {"parse", "cache"}) {
        Opened opened;
        openNcc(opened, text, from == std::string("parse"));
        ASSERT_NE(nullptr, opened.document) << from;
        EXPECT_EQ(from == std::string("cache"), opened.document->isFromCache() == 1);
        EXPECT_EQ(items, opened.items()) << from;
        EXPECT_EQ("0 2 2 2 5 3", opened.counters()) << from;  // S2.SMIL, s2.smil: one name
        EXPECT_EQ(u"h1", std::u16string(getFirstNccItem(opened.ncc())->getIdEntry()->ptcsID));
        XhtmlTextElement* last = getLastNccItem(opened.ncc());
        EXPECT_EQ(u"p2", std::u16string(last->getIdEntry()->ptcsID));
        // Backwards skips the h3 into an .html file and the span of another class.
        EXPECT_EQ(u"h2", std::u16string(getPrevNccItem(last)->getIdEntry()->ptcsID));
        auto* h3 = static_cast<XhtmlTextElement*>(getXhtmlElementById(opened.document, u"h3"));
        EXPECT_EQ(0, isNccHeading(h3));
        EXPECT_EQ(u"h2", std::u16string(getNextNccItem(h3)->getIdEntry()->ptcsID));
        EXPECT_EQ("One 1 Skipped x Two ii",
                  utf8(trimTcs(const_cast<char16_t*>(getXhtmlBodyText(opened.document)))))
            << "whitespace nodes read as blanks";
    }
}

TEST_F(XhtmlDocuments, HeadingsUpToALevel) {
    Opened opened;
    openNcc(opened, page("", item("h3", " id=\"h\"", "a.smil#x", "x") +
                                 item("span", " id=\"p\" class=\"page-normal\"", "a.smil#y", "1")));
    ASSERT_NE(nullptr, opened.document);
    XhtmlTextElement* h3 = getFirstNccItem(opened.ncc());
    XhtmlTextElement* pageItem = getNextNccItem(h3);
    const struct {
        int level;
        int heading;
    } rows[] = {{0, 1}, {2, 0}, {3, 1}, {4, 1}, {6, 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.heading, isNccHeadingUpToLevel(h3, row.level)) << row.level;
        EXPECT_EQ(0, isNccHeadingUpToLevel(pageItem, row.level)) << row.level;
    }
    EXPECT_EQ(1, isNccPage(pageItem));
    EXPECT_EQ(0, isNccHeadingUpToLevel(nullptr, 0));
    EXPECT_EQ(nullptr, getNextNccItem(nullptr));
    EXPECT_EQ(nullptr, getNccItemSmilFile(nullptr));
}

TEST_F(XhtmlDocuments, AHeadingLinksToItsFirstAnchorAfterTheParseAndTheCache) {
    const std::string text = page(
        "", "<h1 id=\"h\"> <a href=\"a.smil#first\">A</a> <a href=\"b.smil#second\">B</a></h1>");
    for (bool write : {true, false}) {
        Opened opened;
        openNcc(opened, text, write);
        ASSERT_NE(nullptr, opened.document);
        EXPECT_EQ(write ? 0 : 1, opened.document->isFromCache());
        EXPECT_EQ("h:1/1/1 a.smil#first \" A B\";", opened.items());
    }
}

TEST_F(XhtmlDocuments, TitleTextIsGatheredWhole) {
    NccDocument document(u"t.html");
    const struct {
        const char* label;
        std::vector<const char16_t*> pieces;  // null: a whitespace call (no characters)
        const char* text;
    } rows[] = {
        {"split word", {u"Hel", u"lo"}, "Hello"},
        {"blanks around", {u"  A  ", u"B\n"}, "A B"},
        {"blanks only", {u"  ", nullptr, u"\t"}, "~"},
        {"whitespace between", {u"A", nullptr, u"B"}, "A B"},
        {"inner runs", {u"x \n\t y"}, "x y"},
    };
    for (const auto& row : rows) {
        XhtmlTitleElement title(&document, nullptr);
        for (const char16_t* piece : row.pieces) {
            const int length = piece ? static_cast<int>(lengthTcs(piece)) : 0;
            EXPECT_EQ(1, title.addText(piece ? piece : u"", 0, length)) << row.label;
        }
        EXPECT_EQ(row.text, utf8(title.getText())) << row.label;
    }
}

TEST_F(XhtmlDocuments, EntitiesOfTheDoctypeReadAsTheirCharacters) {
    const std::string body =
        "<h1 id=\"h\"><a href=\"a.smil#x\">Chapitre&nbsp;1 "
        "&eacute;t&eacute; &bogus;&euro;</a></h1>";
    Opened withDoctype;
    openNcc(withDoctype, std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + kDoctype +
                             "<html><head><title>A&nbsp;&amp; B</title></head><body>" + body +
                             "</body></html>");
    ASSERT_NE(nullptr, withDoctype.document);
    EXPECT_EQ("h:1/1/1 a.smil#x \"Chapitre 1 été €\";", withDoctype.items());
    auto* head = static_cast<XhtmlHtmlElement*>(withDoctype.document->getRoot())->head();
    EXPECT_EQ("A & B", utf8(head->title()->getText()));
    messages();

    Opened without;
    openNcc(without, page("", body));
    EXPECT_EQ(nullptr, without.document);
    EXPECT_NE(std::string::npos, messages().find("XHTML document (line 1, column "))
        << "an undefined entity is a parse error";
}

TEST(XhtmlEntities, TheNamesAreFoundAndTheXmlOnesAreNot) {
    const struct {
        const char16_t* name;
        char16_t character;
    } rows[] = {{u"nbsp", 0xA0},   {u"eacute", 0xE9},   {u"Eacute", 0xC9}, {u"yuml", 0xFF},
                {u"euro", 0x20AC}, {u"hearts", 0x2665}, {u"zwnj", 0x200C}, {u"Omega", 0x3A9},
                {u"amp", 0},       {u"lt", 0},          {u"gt", 0},        {u"quot", 0},
                {u"apos", 0},      {u"NBSP", 0},        {u"", 0},          {u"eacutex", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(row.character, xhtmlEntityCharacter(row.name)) << utf16ToUtf8(row.name);
    EXPECT_EQ(0, xhtmlEntityCharacter(nullptr));
}

TEST_F(XhtmlDocuments, AnHtml4NccDoesNotOpenAndLeavesNoCache) {
    Opened opened;
    openNcc(opened,
            "<html><head><title>T</title><meta name=\"a\" content=\"b\"></head>"
            "<body><h1><a href=\"a.smil#x\">A<br>B</a></h1></body></html>");
    EXPECT_EQ(nullptr, opened.document);
    const std::string log = messages();
    EXPECT_EQ(0u, log.find("Parsing error of '\\FlashDisk\\Books\\x\\ncc.html' XHTML document "
                           "(line 1, column "))
        << log;
    EXPECT_NE(std::string::npos, log.find("mismatched tag|")) << log;
    EXPECT_FALSE(m_root.exists(std::string(kFolderHost) + "VTemp/ncc.html"));
}

// Caches the NCC reader must refuse, built as trees and saved: the source is parsed again.
TEST_F(XhtmlDocuments, CachesThatMustNotLoadAreReplacedByTheParse) {
    const std::string text = page("", item("h1", " id=\"h\"", "a.smil#x", "A"));
    m_root.writeFile(std::string(kFolderHost) + "ncc.html", text);
    const char16_t kPath[] = u"\\FlashDisk\\Books\\x\\ncc.html";
    struct Row {
        const char* label;
        bool elementBeforeAnchor;  // else: no root at all
    };
    for (const Row& row : {Row{"no root", false}, Row{"element before the anchor", true}}) {
        {
            NccDocument crafted(u"ncc.html");
            if (row.elementBeforeAnchor) {
                auto* html = new XhtmlHtmlElement(&crafted, nullptr);
                crafted.setRoot(html);
                auto* head = new XhtmlHeadElement(&crafted, html);
                html->addChild(head);
                auto* body = new XhtmlBodyElement(&crafted, html);
                html->addChild(body);
                auto* heading = new XhtmlHeadingElement(&crafted, body, 1);
                body->addChild(heading);
                appendXmlChild(heading, new XmlGenericElement(&crafted, heading, u"b"));
                auto* anchor = new XhtmlAnchorElement(&crafted, heading);
                heading->addChild(anchor);
            }
            ASSERT_EQ(1, saveDocumentCache(&crafted, kPath)) << row.label;
            NccDocument reader(u"ncc.html");
            EXPECT_EQ(0, loadDocumentCache(&reader, kPath)) << row.label;
            EXPECT_EQ(nullptr, reader.getRoot()) << row.label;
        }
        Opened opened;
        openNcc(opened, "", false);
        ASSERT_NE(nullptr, opened.document) << row.label;
        EXPECT_EQ(0, opened.document->isFromCache()) << row.label;
        EXPECT_EQ("h:1/1/1 a.smil#x \"A\";", opened.items()) << row.label;
    }
}

}  // namespace
