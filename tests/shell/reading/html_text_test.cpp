// HTML pages written at test time: one text in every character set a page may come in,
// entities, line ends, the page's own links and their targets as section marks, and what a
// page holds that is not read.

#include "shell/reading/html_text.h"

#include "shell/reading/html_scan.h"

#include <VStrings>
#include <filesystem>
#include <string>

#include "tests/shell/reading/converter_fixture.h"

namespace {

// One page around a body, its head naming `meta` (may be empty).
std::string page(const std::string& meta, const std::string& body) {
    // The title is in UTF-8 whatever the body's character set, which does no harm as the head is
    // not part of the text.
    return "<html><head>" + meta + "<title>Tytu\xC5\x82</title></head>\n<body>" + body +
           "</body></html>";
}

class HtmlText : public test::ConverterTest {
protected:
    // The text is always read back as pag%.txt, so a name passed here must be page with either
    // extension. A conversion that fails is reported with the name and the test goes on.
    std::u16string convert(const std::string& bytes, const std::string& name = "page.html") {
        writeFile(name, bytes);
        EXPECT_EQ(shell::convertHtmlToText(device(utf8ToUtf16(name)).c_str()), 1) << name;
        return converted("pag%.txt");
    }
};

// In Windows-1250 each Polish letter and quotation mark is one byte, in UTF-8 two or three. With
// no charset named, the bytes decide: 0xBF straight after an ASCII letter cannot occur in valid
// UTF-8, so that page is read as Windows-1250.
TEST_F(HtmlText, EveryCharacterSetGivesTheSameText) {
    // "Zażółć „cytat”" in Windows-1250 and in UTF-8.
    const std::string cp1250Body =
        "<p>Za\xBF\xF3\xB3\xE6 \x84"
        "cytat\x94 \xB9</p>";
    const std::string utf8Body =
        "<p>Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xE2\x80\x9E"
        "cytat\xE2\x80\x9D \xC4\x85</p>";
    const std::u16string expected = u"Zażółć „cytat” ą\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"windows-1250 named",
         page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">",
              cp1250Body)},
        {"utf-8 named", page("<meta charset=\"utf-8\">", utf8Body)},
        {"UTF-16LE with its mark", "\xFF\xFE" + utf16ToUtf16le(utf8ToUtf16(page("", utf8Body)))},
        {"no charset, valid UTF-8", page("", utf8Body)},
        {"no charset, not UTF-8", page("", cp1250Body)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert(c.bytes), expected) << c.what;
}

// A line feed becomes CR LF and a bare carriage return vanishes. A line feed right after a break
// adds no second line end, and white space between paragraphs adds nothing. An ampersand or a
// less-than sign that opens no entity or tag stays as text. Text outside a block element gets no
// final line end.
TEST_F(HtmlText, EntitiesAndLineEnds) {
    struct Case {
        const char* body;
        std::u16string text;
    };
    const Case cases[] = {
        {"a&nbsp;b &#261;&#x105;&#X105; &lt;i&gt; &amp;&quot;&apos;", u"a b ąąą <i> &\"'"},
        {"Tom & Jerry; x &copy; y &bogus; z", u"Tom & Jerry; x © y   z"},
        {"koniec &", u"koniec &"},
        {"x&#0;|&#xD800;|&#1114112;|&#128526;", u"x | | |\U0001F60E"},
        {"Zaj&#281;cia &oacute;sme &#xF3;semki &#X17C;&oacute;&#322;w",
         u"Zajęcia ósme ósemki żółw"},
        {"line one\nline two\r\nline three\rsame", u"line one\r\nline two\r\nline threesame"},
        {"a<br>b<br/>\nc", u"a\r\nb\r\nc"},
        {"<p>one</p>\n  <p>two</p><div>three</div>", u"one\r\ntwo\r\nthree\r\n"},
        {"x < y and 3<4", u"x < y and 3<4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert(page("<meta charset=\"utf-8\">", c.body)), c.text) << c.body;
}

// One entity at the start of a text: what it becomes and the position after it.
std::pair<std::u16string, std::size_t> decoded(const std::u16string& text) {
    // Starts empty, so the pair holds just what this one entity produced and where reading goes
    // on.
    std::u16string out;
    const std::size_t after = shell::decodeEntity(text, 0, out);
    return {out, after};
}

// A complete entity that names no valid character is consumed whole and gives one blank: &bogus;
// is 7 units long, so reading goes on at 7. Without a semicolon, or without digits after the
// number sign, only the ampersand is taken and the position is 1, which leaves the rest as
// ordinary text. Names are case-sensitive, while the x of a hex number is not. Numbers may have
// leading zeros, and surrogates, zero and values above 0x10FFFF are no characters, nor is a number
// too long for 64 bits.
TEST(HtmlEntities, EachEntityBecomesItsCharacterOrOneBlank) {
    const struct {
        std::u16string text;
        std::u16string out;
        std::size_t after;
    } cases[] = {
        {u"&oacute;w", u"ó", 8},
        {u"&Oacute;", u"Ó", 8},
        {u"&apos;", u"'", 6},
        {u"&bogus;x", u" ", 7},
        {u"&OACUTE;", u" ", 8},
        {u"&#243;", u"ó", 6},
        {u"&#xF3;", u"ó", 6},
        {u"&#XF3;", u"ó", 6},
        {u"&#x17c;", u"ż", 7},
        {u"&#00000000000243;", u"ó", 17},
        {u"&#128526;", u"\U0001F60E", 9},
        {u"&#x10FFFF;", u"\U0010FFFF", 10},
        {u"&#0;", u" ", 4},
        {u"&#xD800;", u" ", 8},
        {u"&#57343;", u" ", 8},
        {u"&#x110000;", u" ", 10},
        {u"&#1114112;", u" ", 10},
        {u"&#99999999999999999999999;", u" ", 26},
        {u"&oacute", u"&", 1},
        {u"&#243", u"&", 1},
        {u"&#x;", u"&", 1},
        {u"&#;", u"&", 1},
        {u"& x;", u"&", 1},
    };
    for (const auto& c : cases) {
        const auto [out, after] = decoded(c.text);
        EXPECT_EQ(out, c.out) << utf16ToUtf8(c.text);
        EXPECT_EQ(after, c.after) << utf16ToUtf8(c.text);
    }
}

// Tags inside a comment or a script string must not be taken for markup, nor must the less-than
// sign in the script's condition. The upper-case script element shows that tag names match in
// either case. The last word stands outside a paragraph and so has no line end.
TEST_F(HtmlText, HeadScriptsStylesAndCommentsAreNotRead) {
    const std::string bytes =
        "<!DOCTYPE html><html><head><title>nie</title><style>@page { margin: 0 } p {}</style>"
        "<script>var a = '<p>nie</p>';</script></head><body><!-- nie <p>nie</p> -->"
        "<p>tak</p><SCRIPT type=\"x\">if (a < b) nie();</SCRIPT><style>.x{}</style>tak</body>"
        "</html>";
    EXPECT_EQ(convert(bytes), u"tak\r\ntak");
}

// Numbers follow the order of the links: the link to s2 comes first and gets 1, the one to b gets
// 2, and each target repeats its link's mark. The same names in running text get none, and neither
// does a link to another address, even with a matching fragment.
TEST_F(HtmlText, OwnLinksAndTheirTargetsAreMarked) {
    const std::string body =
        "<p><a href=\"#s2\">Dalej</a> <a href=\"#b\">B</a></p>"
        "<p>Tekst s2 i b</p>"
        "<h2 id=\"s2\">Rozdzia\xC5\x82</h2><p id=\"b\">Be</p><p><a "
        "href=\"http://x/#s2\">obcy</a></p>";
    const std::u16string mark1 = u"\x7000\x7001";
    const std::u16string mark2 = u"\x7000\x7002";
    EXPECT_EQ(convert(page("<meta charset=\"utf-8\">", body)),
              mark1 + u"Dalej " + mark2 + u"B\r\nTekst s2 i b\r\n" + mark1 + u"Rozdział\r\n" +
                  mark2 + u"Be\r\nobcy\r\n");
}

// Numbers above 255 need more than the low byte of the mark's second unit: 300 gives 0x7000 + 300
// = 0x712C. The links share one paragraph, so their marks and numbers run on without separators up
// to a single line end.
TEST_F(HtmlText, ThreeHundredLinksAreNumberedInOrder) {
    std::string links, targets;
    for (int k = 1; k <= 300; ++k) {
        links += "<a href=\"#n" + std::to_string(k) + "\">" + std::to_string(k) + "</a>";
        targets += "<p id=\"n" + std::to_string(k) + "\">t</p>";
    }
    const std::u16string text = convert(page("", "<p>" + links + "</p>" + targets));
    std::u16string expected;
    for (int k = 1; k <= 300; ++k)
        expected += std::u16string{u'\x7000', static_cast<char16_t>(0x7000 + k)} + numberToTcs(k);
    expected += u"\r\n";
    for (int k = 1; k <= 300; ++k)
        expected += std::u16string{u'\x7000', static_cast<char16_t>(0x7000 + k)} + u"t\r\n";
    EXPECT_EQ(text, expected);
}

// Two pages that differ only in extension would want the same text name, so the second gets one
// with its extension in it, and the first page's text stays as it was.
TEST_F(HtmlText, NamesOfBothExtensionsAndBadPages) {
    EXPECT_EQ(convert(page("", "<p>htm</p>"), "page.htm"), u"htm\r\n");
    // Beside page.htm, page.html has a converted text of its own; alone again, the usual name.
    writeFile("page.html", page("", "<p>html</p>"));
    EXPECT_EQ(shell::convertHtmlToText(device(u"page.html").c_str()), 1);
    EXPECT_EQ(converted("page%html.txt"), u"html\r\n");
    EXPECT_EQ(converted("pag%.txt"), u"htm\r\n");
    // With page.htm gone, page.html takes the usual name again, which the later convert() call
    // depends on.
    std::filesystem::remove(host("page.htm"));
    // Binary and cut-off pages are read as far as they go.
    std::string binary;
    // The factor is odd, so every run of 256 steps yields each byte value once, zero included:
    // 4096 bytes hold each value 16 times, and the same bytes on every run.
    for (int k = 0; k < 4096; ++k)
        binary += static_cast<char>((k * 7919) & 0xFF);
    writeFile("bin.html", binary);
    EXPECT_EQ(shell::convertHtmlToText(device(u"bin.html").c_str()), 1);
    // The tag that never closes adds nothing, but the paragraph before it is kept.
    EXPECT_EQ(convert("<p>przed</p><a href=\"#x"), u"przed\r\n");
    EXPECT_EQ(shell::convertHtmlToText(device(u"none.html").c_str()), 0);
}

}  // namespace
