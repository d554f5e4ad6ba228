// The XML front end: what the handlers see (through the ulmet-xml tool, as a person would look
// at a book) and the tool's exits, failures and their log entries, limits, the echo, tokens far
// longer than a read piece and their cost, and the element stack.

#include "Ulmet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/wait.h>

#include <VStrings>

#include "tests/common/ulmet_test_root.h"
#include "tests/support/build_paths.h"

namespace {

using test::kErrorLog;
using test::kReportLog;
using test::kStamp;

// ---- The tool: one line per handler call.

class XmlTool : public ::testing::Test {
protected:
    // Writes the bytes to a file and returns the tool's output lines.
    std::vector<std::string> run(const std::string& bytes) {
        const std::string file = m_root.host("doc.xml");
        std::ofstream(file, std::ios::binary) << bytes;
        std::vector<std::string> lines;
        FILE* pipe = ::popen((std::string(ULMET_XML_TOOL) + " '" + file + "'").c_str(), "r");
        if (!pipe)
            return lines;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            lines.push_back(line);
        }
        ::pclose(pipe);
        return lines;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& l : lines) {
            if (l == line)
                return true;
        }
        return false;
    }
    test::TempDeviceRoot m_root;
};

TEST_F(XmlTool, NamespacesAttributesWhitespaceAndInstructions) {
    const auto lines =
        run("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<smil xmlns=\"http://www.w3.org/2001/SMIL20/\" xmlns:p=\"urn:p\" xml:lang=\"pl\">\n"
            "  <?stage cue=\"1\"?>\n"
            "  <p:seq id=\"s1\" p:dur=\"5s\">\n"
            "    <par id=\"a\">Zażółć</par>\n"
            "  </p:seq>\n"
            "</smil>\n");
    const std::string smil = "{http://www.w3.org/2001/SMIL20/}";
    EXPECT_EQ(lines.front(), "startDocument");
    EXPECT_TRUE(has(lines, "startElement " + smil + " smil (smil)"));
    EXPECT_TRUE(
        has(lines, "  attribute {http://www.w3.org/XML/1998/namespace} lang (xml:lang) = \"pl\""));
    EXPECT_TRUE(has(lines, "processingInstruction stage \"cue=\"1\"\""));
    EXPECT_TRUE(has(lines, "startElement {urn:p} seq (p:seq)"));
    EXPECT_TRUE(has(lines, "  attribute " + smil + " id (id) = \"s1\""));  // the default namespace
    EXPECT_TRUE(has(lines, "  attribute {urn:p} dur (p:dur) = \"5s\""));
    EXPECT_TRUE(has(lines, "characters \"Zażółć\""));
    EXPECT_TRUE(has(lines, "endElement {urn:p} seq (p:seq)"));
    EXPECT_TRUE(has(lines, "ignorableWhitespace \"\\n\""));
    for (const std::string& line : lines)
        EXPECT_NE(line.rfind("characters \" ", 0), 0u) << "whitespace as characters: " << line;
    EXPECT_EQ(lines[lines.size() - 2], "endDocument");
    EXPECT_EQ(lines.back(), "result 1");
}

TEST_F(XmlTool, SingleByteEncodings) {
    const std::string polish = "characters \"ĄąĆćĘęŁłŃńÓóŚśŹźŻż\"";
    const std::string cp1250 =
        "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF";
    for (const char* name : {"windows-1250", "WINDOWS-1250"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(has(run(std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?><t>" +
                            cp1250 + "</t>"),
                        polish));
    }
    EXPECT_TRUE(has(run("<?xml version=\"1.0\" encoding=\"windows-1250\"?><t>\x8A\x80</t>"),
                    "characters \"Š€\""));
    for (const char* name : {"iso-8859-2", "ISO_8859-2", "latin2"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            has(run(std::string("<?xml version=\"1.0\" encoding=\"") + name + "\"?><t>" +
                    "\xA1\xB1\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\xA6\xB6\xAC\xBC\xAF\xBF"
                    "</t>"),
                polish));
    }
    // Any other unknown encoding is read byte for byte as Latin-1, even a multi-byte one.
    const auto garbled = run("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><t>\x82\xA0</t>");
    EXPECT_TRUE(has(garbled, "characters \"\xC2\x82\xC2\xA0\""));
    EXPECT_EQ(garbled.back(), "result 1");
}

TEST_F(XmlTool, ExternalDoctypeEntitiesAreSkippedNotFetched) {
    const auto lines =
        run("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><h1>Caf&eacute;&nbsp;x</h1></body>"
            "</html>\n");
    EXPECT_TRUE(has(lines, "skippedEntity eacute"));
    EXPECT_TRUE(has(lines, "skippedEntity nbsp"));
    EXPECT_EQ(lines.back(), "result 1");
}

// The tool's exits: 0 parsed, 1 not parsed or no file (the reason on stderr), 2 bad usage.
TEST_F(XmlTool, ExitStatusAndMessages) {
    std::ofstream(m_root.host("good.xml")) << "<a/>";
    std::ofstream(m_root.host("-x.xml")) << "<a/>";
    std::ofstream(m_root.host("bad.xml")) << "<a>\n<b></a>";
    std::ofstream(m_root.host("empty.xml"));
    m_root.makeFolder("folder.xml");
    const struct {
        std::string arguments;
        int status;
        std::string out;  // the last line on stdout
        std::string err;  // stderr, whole
    } kCases[] = {
        {"good.xml", 0, "result 1", ""},
        {"-- -x.xml", 0, "result 1", ""},
        {"--help", 0, "usage: ulmet-xml [--] FILE", ""},
        {"bad.xml", 1, "result 0", "ulmet-xml: bad.xml: line 2 column 5: mismatched tag\n"},
        {"empty.xml", 1, "result 0", "ulmet-xml: empty.xml: line 1 column 0: no element found\n"},
        {"gone.xml", 1, "", "ulmet-xml: no such file: gone.xml\n"},
        {"folder.xml", 1, "", "ulmet-xml: not a file: folder.xml\n"},
        {"", 2, "", "usage: ulmet-xml [--] FILE\n"},
        {"-x.xml", 2, "", "usage: ulmet-xml [--] FILE\n"},
        {"good.xml good.xml", 2, "", "usage: ulmet-xml [--] FILE\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.arguments);
        const std::string errFile = m_root.host("stderr.txt");
        FILE* pipe = ::popen(("cd '" + m_root.host("") + "' && " + ULMET_XML_TOOL + " " +
                              c.arguments + " 2>'" + errFile + "'")
                                 .c_str(),
                             "r");
        ASSERT_NE(pipe, nullptr);
        std::string last;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe))
            last = buffer;
        const int status = ::pclose(pipe);
        if (!last.empty() && last.back() == '\n')
            last.pop_back();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_EQ(last, c.out);
        EXPECT_EQ(test::readHostFile(errFile), c.err);
    }
}

// ---- Direct calls with recording handlers.

std::vector<std::string> g_trace;  // the handler calls of the running parse
void* g_context = nullptr;

void recordStartDocument() {
    g_trace.push_back("startDocument");
}
void recordEndDocument() {
    g_trace.push_back("endDocument");
}
void recordStartElement(const char16_t*, const char16_t* localName, const char16_t*,
                        const XMLAttributes* attributes) {
    g_trace.push_back("start " + utf16ToUtf8(localName) + " " + std::to_string(attributes->count));
}
void recordEndElement(const char16_t*, const char16_t* localName, const char16_t*) {
    g_trace.push_back("end " + utf16ToUtf8(localName));
}
void recordCharacters(const char16_t* chars, int start, int length) {
    g_trace.push_back("text " + utf16ToUtf8(std::u16string(chars + start, length)));
}
void recordError() {
    g_trace.push_back("error " + std::to_string(ul_XML_getLineNumber(g_context)) + " " +
                      utf16ToUtf8(ul_XML_getErrorString(g_context)));
}

class XmlParse : public ::testing::Test {
protected:
    void SetUp() override {
        ul_initReporting(0, kReportLog, kErrorLog);
        g_trace.clear();
        g_context = nullptr;
    }
    void TearDown() override { ul_initReporting(0, nullptr, nullptr); }

    int parse(const std::u16string& path, const char16_t* echo = nullptr) {
        return ul_parseXMLFile(path.c_str(), 1, 0, echo, 0, 0, 1, 1, &g_context,
                               recordStartDocument, recordEndDocument, recordStartElement,
                               recordEndElement, nullptr, recordCharacters, nullptr, nullptr,
                               recordError);
    }
    int parseBytes(const std::string& bytes, const char16_t* echo = nullptr) {
        m_root.writeFile("FlashDisk/doc.xml", bytes);
        return parse(u"\\FlashDisk\\doc.xml", echo);
    }

    test::UlmetTestRoot m_root;
};

TEST_F(XmlParse, MalformedDocumentsReportErrorThenEndDocument) {
    struct Case {
        const char* document;
        std::string error;
    };
    const Case cases[] = {
        {"<a>\n<b>\n</a>\n", "error 3 mismatched tag"},
        {"<a>&nbsp;</a>", "error 1 undefined entity"},
        {"<a><q:b/></a>", "error 1 unbound prefix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        g_trace.clear();
        m_root.writeFile("FlashDisk/Vondrel/Errors.log", "");
        EXPECT_EQ(parseBytes(c.document), 0);
        ASSERT_GE(g_trace.size(), 3u);
        EXPECT_EQ(g_trace[g_trace.size() - 2], c.error);
        EXPECT_EQ(g_trace.back(), "endDocument");
        const std::string text = c.error.substr(c.error.find(' ', 6) + 1);
        const std::string line = c.error.substr(6, c.error.find(' ', 6) - 6);
        EXPECT_EQ(m_root.errorLog().rfind(std::string(kStamp) + " - XML parse error at line " +
                                              line + ": " + text + "\nSource file: \"",
                                          0),
                  0u)
            << m_root.errorLog();
    }
}

TEST_F(XmlParse, MissingOrUnnamedSourceCallsNoHandler) {
    EXPECT_EQ(parse(u"\\FlashDisk\\gone.xml"), 0);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_NE(m_root.errorLog().find(" - Critical Error: XML parse error: Can not open source file "
                                     "'\\FlashDisk\\gone.xml'\nSource file: \""),
              std::string::npos);
    EXPECT_EQ(parse(u""), 0);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_NE(m_root.errorLog().find("Critical Error: XML parse error: Not specified source file"),
              std::string::npos);
    EXPECT_EQ(m_root.warningCues(), 2);
}

TEST_F(XmlParse, ThirtyAttributesAtMost) {
    std::string element = "<e";
    for (int i = 0; i < 31; ++i)
        element += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    EXPECT_EQ(parseBytes(element + "/>"), 1);
    EXPECT_EQ(g_trace,
              (std::vector<std::string>{"startDocument", "start e 30", "end e", "endDocument"}));
}

TEST_F(XmlParse, FileOfExactlyOnePieceParses) {
    std::string document = "<a>";
    document += std::string(64 * 1024 - 7, 'x') + "</a>";
    ASSERT_EQ(document.size(), 64u * 1024);
    EXPECT_EQ(parseBytes(document), 1);
    EXPECT_EQ(g_trace.back(), "endDocument");
    EXPECT_EQ(g_trace[g_trace.size() - 2], "end a");
}

TEST_F(XmlParse, EchoFileAndItsFailure) {
    EXPECT_EQ(parseBytes("<a>hi</a>", u"\\FlashDisk\\echo.txt"), 1);
    const std::u16string echo = utf16leToUtf16(m_root.readFile("FlashDisk/echo.txt"));
    ASSERT_FALSE(echo.empty());
    EXPECT_EQ(echo[0], u'\xFEFF');
    EXPECT_NE(echo.find(u"Start tag a: <a>"), std::u16string::npos) << utf16ToUtf8(echo);
    EXPECT_NE(echo.find(u"Text: \"hi\""), std::u16string::npos);

    g_trace.clear();
    EXPECT_EQ(parseBytes("<a>hi</a>", u"\\FlashDisk\\Missing\\echo.txt"), 1);
    EXPECT_EQ(g_trace.size(), 5u);  // the parse went on without its echo
    EXPECT_NE(m_root.errorLog().find("XML parse warning: Can not open output file "
                                     "'\\FlashDisk\\Missing\\echo.txt'"),
              std::string::npos);
}

void recordLine(const char16_t*, const char16_t* localName, const char16_t*, const XMLAttributes*) {
    g_trace.push_back(utf16ToUtf8(localName) + " at line " +
                      std::to_string(ul_XML_getLineNumber(g_context)));
}

// The context lives on the parse's stack: the caller's variable holds it while handlers run and
// is null once the call returns, whatever the outcome, so a later accessor call reads no freed
// memory (AddressSanitizer would report a stack use after return).
TEST_F(XmlParse, ContextVariableIsNullOnceTheParseReturns) {
    m_root.writeFile("FlashDisk/good.xml", "<a>\n<b/>\n</a>");
    m_root.writeFile("FlashDisk/bad.xml", "<a>\n<b>\n</a>");
    const std::vector<std::string> kBothElements{"a at line 1", "b at line 2"};
    const struct {
        const char16_t* path;
        std::vector<std::string> trace;
    } kCases[] = {{u"\\FlashDisk\\good.xml", kBothElements},
                  {u"\\FlashDisk\\bad.xml", kBothElements},
                  {u"\\FlashDisk\\gone.xml", {}},
                  {u"", {}}};
    int stale = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(utf16ToUtf8(c.path));
        g_trace.clear();
        g_context = &stale;  // what a caller's variable may hold from before
        ul_parseXMLFile(c.path, 1, 0, nullptr, 0, 0, 1, 1, &g_context, nullptr, nullptr, recordLine,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(g_trace, c.trace) << "the handlers saw the context";
        ASSERT_EQ(g_context, nullptr);
        EXPECT_EQ(ul_XML_getLineNumber(g_context), 0u);
        EXPECT_EQ(ul_XML_getColumnNumber(g_context), 0u);
        EXPECT_EQ(ul_XML_getErrorString(g_context), nullptr);
    }
}

// ---- Long tokens: a token longer than a piece reaches Expat in growing feeds. The handlers see
// ---- the same calls, values and line numbers; character data is joined between other calls, as
// ---- its pieces follow the feeds.

// Long texts are shown by length and hash, so a failing case prints short lines.
std::string summary(const std::u16string& text) {
    if (text.size() <= 40)
        return utf16ToUtf8(text);
    return "<" + std::to_string(text.size()) + " units #" +
           std::to_string(std::hash<std::u16string>{}(text)) + ">";
}

std::u16string g_text;  // character data since the last other call

std::string joinedText() {
    std::string call = "text " + summary(g_text);
    g_text.clear();
    return call;
}
void pushCall(const std::string& call) {
    if (!g_text.empty())
        g_trace.push_back(joinedText());
    g_trace.push_back(call + " line " + std::to_string(ul_XML_getLineNumber(g_context)));
}
void joinStart(const char16_t*, const char16_t* localName, const char16_t*,
               const XMLAttributes* attributes) {
    std::string call = "start " + utf16ToUtf8(localName);
    for (int i = 0; i < attributes->count; ++i)
        call += " " + utf16ToUtf8(attributes->localNames[i]) + "=" + summary(attributes->values[i]);
    pushCall(call);
}
void joinEnd(const char16_t*, const char16_t* localName, const char16_t*) {
    pushCall("end " + utf16ToUtf8(localName));
}
void joinText(const char16_t* chars, int start, int length) {
    g_text.append(chars + start, static_cast<std::size_t>(length));
}
void joinInstruction(const char16_t* target, const char16_t* data) {
    pushCall("pi " + utf16ToUtf8(target) + " " + summary(data));
}
void joinError() {
    pushCall("error " + utf16ToUtf8(ul_XML_getErrorString(g_context)));
}

// `count` numbered lines of `words`, each ended by `end`.
std::string lines(const std::string& words, int count, const std::string& end) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += words + " " + std::to_string(i) + end;
    return text;
}

// " line N": the line on which `marker` first appears in the document.
std::string lineOf(const std::string& document, const std::string& marker) {
    const std::size_t at = document.find(marker);
    std::size_t line = 1;
    for (std::size_t i = 0; i < at && i < document.size(); ++i)
        line += document[i] == '\n';
    return " line " + std::to_string(line);
}

std::string text(const std::string& utf8) {
    return "text " + summary(utf8ToUtf16(utf8));
}

TEST_F(XmlParse, LongTokensGiveTheSameCallsValuesAndLines) {
    struct Case {
        const char* label;
        std::string document;
        std::vector<std::string> calls;  // between startDocument and endDocument
        int result;
    };
    std::vector<Case> cases;
    {
        // A comment of 4,000 CRLF lines in the prolog: the lines after it are still counted.
        const std::string d = "<?xml version=\"1.0\"?>\n<!--" +
                              lines("a line of the comment", 4000, "\r\n") +
                              "-->\n<book>\n<p>Zażółć</p>\n</book>\n";
        cases.push_back({"comment in the prolog",
                         d,
                         {"start book" + lineOf(d, "<book>"), text("\n"),
                          "start p" + lineOf(d, "<p>"), text("Zażółć"), "end p" + lineOf(d, "<p>"),
                          text("\n"), "end book" + lineOf(d, "</book>")},
                         1});
    }
    {
        // An image inlined as base64 in lines of 76: the value's line ends read as spaces. An
        // empty element ends where its tag ends.
        const std::string base64 = lines(std::string(72, 'Q') + "x", 3000, "\n");
        std::string value = base64;
        for (char& c : value)
            c = c == '\n' ? ' ' : c;
        const std::string d = "<book>\n<p>before</p>\n<img alt=\"x\" src=\"data:" + base64 +
                              "\"/>\n<p>after</p>\n</book>";
        cases.push_back(
            {"attribute in content",
             d,
             {"start book line 1", text("\n"), "start p line 2", text("before"), "end p line 2",
              text("\n"),
              "start img alt=x src=" + summary(utf8ToUtf16("data:" + value)) + " line 3",
              "end img" + lineOf(d, "\"/>"), text("\n"), "start p" + lineOf(d, "<p>after"),
              text("after"), "end p" + lineOf(d, "<p>after"), text("\n"),
              "end book" + lineOf(d, "</book>")},
             1});
    }
    {
        // Polish text in CRLF lines, then a CDATA section: one text, line ends made LF.
        const std::string body = lines("Zażółć gęślą jaźń", 6000, "\r\n");
        const std::string cdata = lines("<ą> & ]] ]>", 6000, "\r\n");
        const std::string d = "<book><p>" + body + "<![CDATA[" + cdata + "]]></p>\n<q/></book>";
        cases.push_back(
            {"text and a CDATA section",
             d,
             {"start book line 1", "start p line 1",
              text(lines("Zażółć gęślą jaźń", 6000, "\n") + lines("<ą> & ]] ]>", 6000, "\n")),
              "end p" + lineOf(d, "</p>"), text("\n"), "start q" + lineOf(d, "<q/>"),
              "end q" + lineOf(d, "<q/>"), "end book" + lineOf(d, "<q/>")},
             1});
    }
    {
        // After the root: an instruction and a comment, each much longer than a piece.
        const std::string data = lines("data", 20000, " ");
        const std::string d =
            "<book/>\n<?note " + data + "?>\n<!--" + std::string(100000, 'c') + "-->\n<?end?>";
        cases.push_back(
            {"instruction and comment after the root",
             d,
             {"start book line 1", "end book line 1",
              "pi note " + summary(utf8ToUtf16(data)) + " line 2", "pi end " + lineOf(d, "<?end")},
             1});
    }
    {
        // A comment ending on the last byte of the 64th piece, the next tag on the 65th.
        std::string d = "<book><!--";
        d += std::string(64 * 1024 - d.size() - 3, 'c') + "-->";
        d += "<p>x</p></book>";
        cases.push_back(
            {"token ending on a piece boundary",
             d,
             {"start book line 1", "start p line 1", text("x"), "end p line 1", "end book line 1"},
             1});
    }
    {
        // A single-byte code page through its own table.
        const std::string d = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<t v=\"" +
                              std::string(50000, '\xB9') + "\">\xB3</t>";
        std::string value;
        for (int i = 0; i < 50000; ++i)
            value += "ą";
        cases.push_back(
            {"windows-1250 attribute",
             d,
             {"start t v=" + summary(utf8ToUtf16(value)) + " line 2", text("ł"), "end t line 2"},
             1});
    }
    {
        // A comment still open at the end of the file: the error names its line.
        const std::string d = "<book>\n<p>a</p>\n<!--" + std::string(100000, 'c');
        cases.push_back({"unfinished token at the end",
                         d,
                         {"start book line 1", text("\n"), "start p line 2", text("a"),
                          "end p line 2", text("\n"), "error unclosed token line 3"},
                         0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_GT(c.document.size(), 32u * 1024) << "a token over many pieces";
        g_trace.clear();
        g_text.clear();
        m_root.writeFile("FlashDisk/doc.xml", c.document);
        EXPECT_EQ(ul_parseXMLFile(u"\\FlashDisk\\doc.xml", 1, 0, nullptr, 0, 0, 1, 1, &g_context,
                                  recordStartDocument, recordEndDocument, joinStart, joinEnd,
                                  joinText, joinText, joinInstruction, nullptr, joinError),
                  c.result);
        ASSERT_GE(g_trace.size(), 2u);
        EXPECT_EQ(g_trace.front(), "startDocument");
        EXPECT_EQ(g_trace.back(), "endDocument");
        EXPECT_EQ(std::vector<std::string>(g_trace.begin() + 1, g_trace.end() - 1), c.calls);
    }
}

std::size_t g_units = 0;  // character data seen
void countText(const char16_t*, int, int length) {
    g_units += static_cast<std::size_t>(length);
}

// The work Expat does: every XML_ParseBuffer call tokenizes the bytes it is given and, again,
// those of a token left unfinished by the calls before (from XML_GetCurrentByteIndex on). The
// library's calls land here first (this binary defines the name), then go on to Expat's.
uint64_t g_fed = 0;      // bytes given to the parser so far
uint64_t g_scanned = 0;  // bytes tokenized, rescans counted again

}  // namespace

extern "C" __attribute__((visibility("default"))) int XML_ParseBuffer(void* parser, int length,
                                                                      int isFinal) {
    using Parse = int (*)(void*, int, int);
    using Index = int64_t (*)(void*);
    static const auto parse = reinterpret_cast<Parse>(dlsym(RTLD_NEXT, "XML_ParseBuffer"));
    static const auto index =
        reinterpret_cast<Index>(dlsym(RTLD_DEFAULT, "XML_GetCurrentByteIndex"));
    const int64_t done = index(parser);
    const uint64_t unfinished =
        done >= 0 && static_cast<uint64_t>(done) <= g_fed ? g_fed - static_cast<uint64_t>(done) : 0;
    g_scanned += unfinished + static_cast<uint64_t>(length);
    g_fed += static_cast<uint64_t>(length);
    return parse(parser, length, isFinal);
}

namespace {

// Expat rescans an unfinished token at every feed: fed in fixed 1 KiB pieces, a 2 MiB comment
// or attribute would be tokenized about a thousand times over; fed by doubling, a few times.
// Counted in bytes, so a loaded machine cannot change the answer (the speed: bench_ulmet).
TEST_F(XmlParse, LongTokensCostAboutWhatTextCosts) {
    constexpr std::size_t kSize = 2 << 20;
    const std::string filler = lines("abcdefghij klmnopq", kSize / 20, "\n");
    const struct {
        const char* file;
        std::string document;
    } kFiles[] = {{"text", "<html>" + filler + "</html>"},
                  {"comment", "<html><!--" + filler + "--></html>"},
                  {"attribute", "<html><img src=\"" + std::string(kSize, 'Q') + "\"/></html>"}};
    uint64_t scanned[3] = {};
    for (int f = 0; f < 3; ++f) {
        m_root.writeFile(std::string("FlashDisk/") + kFiles[f].file + ".xml", kFiles[f].document);
        const std::u16string path = u"\\FlashDisk\\" + utf8ToUtf16(kFiles[f].file) + u".xml";
        g_fed = g_scanned = 0;
        ASSERT_EQ(
            ul_parseXMLFile(path.c_str(), 1, 0, nullptr, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr, nullptr, countText, countText, nullptr, nullptr, nullptr),
            1);
        EXPECT_EQ(g_fed, kFiles[f].document.size()) << kFiles[f].file;
        scanned[f] = g_scanned;
    }
    EXPECT_LE(scanned[0], 2 * kFiles[0].document.size());
    EXPECT_LE(scanned[1], 10 * scanned[0]) << "comment " << scanned[1] << ", text " << scanned[0];
    EXPECT_LE(scanned[2], 10 * scanned[0]) << "attribute " << scanned[2] << ", text " << scanned[0];
}

// ---- The element stack.

TEST(XmlStack, PushPopAndCopies) {
    XMLDocumentStack* stack = ul_createXMLDocumentStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->top, nullptr);
    EXPECT_EQ(stack->reserved, 0);
    EXPECT_EQ(stack->count, 1);

    std::u16string uri = u"urn:x", local = u"id", qname = u"x:id", value = u"v1";
    char16_t* uris[] = {&uri[0]};
    char16_t* locals[] = {&local[0]};
    char16_t* qnames[] = {&qname[0]};
    char16_t* values[] = {&value[0]};
    const XMLAttributes attributes{1, uris, locals, qnames, values};
    EXPECT_EQ(ul_pushOntoXMLDocumentStack(stack, 7, u"par", u"s:par", &attributes), 2);
    uri = u"gone!", value = u"gone";  // the caller's texts change after the parse
    EXPECT_EQ(ul_pushOntoXMLDocumentStack(stack, 8, u"text", u"text", nullptr), 3);

    XMLDocumentStackItem* below = stack->top->next;
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->value, 7);
    EXPECT_EQ(utf16ToUtf8(below->qualifiedName), "s:par");
    ASSERT_EQ(below->attrCount, 1);
    EXPECT_EQ(utf16ToUtf8(below->attrNamespaceURIs[0]), "urn:x");
    EXPECT_EQ(utf16ToUtf8(below->attrValues[0]), "v1");
    EXPECT_EQ(stack->top->attrCount, 0);
    EXPECT_EQ(stack->top->attrValues, nullptr);

    EXPECT_EQ(ul_popOffXMLDocumentStack(stack), 2);
    EXPECT_EQ(ul_popOffXMLDocumentStack(stack), 1);
    EXPECT_EQ(ul_popOffXMLDocumentStack(stack), 1);  // empty: unchanged
    ul_freeXMLDocumentStack(stack);
}

TEST(XmlStack, FreedSafelyAfterTheCallerReusedItsCounters) {
    XMLDocumentStack* stack = ul_createXMLDocumentStack();
    ul_pushOntoXMLDocumentStack(stack, 1, u"a", u"a", nullptr);
    ul_pushOntoXMLDocumentStack(stack, 2, u"b", u"b", nullptr);
    stack->count = 0;  // the book's handlers keep depths here
    stack->reserved = 99;
    ul_popOffXMLDocumentStack(stack);
    EXPECT_NE(stack->top, nullptr);
    ul_freeXMLDocumentStack(stack);  // every item freed: AddressSanitizer checks
    ul_freeXMLDocumentStack(nullptr);
}

}  // namespace
