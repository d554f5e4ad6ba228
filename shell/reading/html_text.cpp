// Marks are kept in a table beside the page (fragment to section numbers) and written as the
// text is made; the page's own characters are never overwritten.

#include "shell/reading/html_text.h"

#include <VStrings>
#include <algorithm>
#include <cctype>
#include <map>

#include "shell/reading/busy_tick.h"
#include "shell/reading/conversion_report.h"
#include "shell/reading/converted_text.h"
#include "shell/reading/document_bytes.h"
#include "shell/reading/html_scan.h"

namespace shell {

namespace {

constexpr std::size_t kCharsetProbeBytes = 1024;

// Unknown stands for both no name and a name not handled here; decodePageBytes then judges by the
// bytes.
enum class PageCharset { Unknown, Utf8, Windows1250, Iso88592 };

// The charset named by a meta tag or an XML declaration in the page's first bytes.
PageCharset namedCharset(const std::string& bytes) {
    std::string head = bytes.substr(0, kCharsetProbeBytes);
    for (char& c : head)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    // The first key found decides. If "charset=" is followed by an unhandled name, "encoding=" is
    // not looked at.
    for (const char* key : {"charset=", "encoding="}) {
        std::size_t at = head.find(key);
        if (at == std::string::npos)
            continue;
        at += std::string(key).size();
        // The value may be quoted or bare: encoding="ISO-8859-2" and charset=iso-8859-2 both give
        // "iso-8859-2", the letters having been lowered above.
        while (at < head.size() && (head[at] == '"' || head[at] == '\'' || head[at] == ' '))
            ++at;
        std::string name;
        while (at < head.size() && (std::isalnum(static_cast<unsigned char>(head[at])) ||
                                    head[at] == '-' || head[at] == '_'))
            name += head[at++];
        if (name == "utf-8" || name == "utf8")
            return PageCharset::Utf8;
        if (name == "windows-1250" || name == "cp1250" || name == "x-cp1250")
            return PageCharset::Windows1250;
        if (name == "iso-8859-2" || name == "iso8859-2" || name == "latin2")
            return PageCharset::Iso88592;
        return PageCharset::Unknown;
    }
    return PageCharset::Unknown;
}

// The comparison is exact; it relies on the scanner giving names in lower case.
bool isOneOf(const std::u16string& name, std::initializer_list<const char16_t*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char16_t* n) { return name == n; });
}

// Elements that stand on lines of their own.
bool isBlock(const std::u16string& name) {
    return isOneOf(name,
                   {u"p",       u"div",        u"h1",      u"h2",     u"h3",         u"h4",
                    u"h5",      u"h6",         u"li",      u"tr",     u"table",      u"ul",
                    u"ol",      u"dl",         u"dt",      u"dd",     u"blockquote", u"pre",
                    u"section", u"article",    u"header",  u"footer", u"nav",        u"aside",
                    u"figure",  u"figcaption", u"address", u"main",   u"hr",         u"caption"});
}

// Walks one page and appends its text to m_out, which may already hold other text. Targets must be
// in m_targets before run(), through addTarget or numberOwnLinks, because a mark is written at the
// moment its element is met and not put in afterwards.
class PageText {
public:
    PageText(const std::u16string& page, std::u16string& out, std::size_t stopAt)
        : m_page(page), m_out(out), m_stopAt(stopAt), m_pageStart(out.size()) {}

    // Several entries may point to one fragment; their numbers are kept in the order added and all
    // written at that place.
    void addTarget(const std::u16string& fragment, int number) {
        m_targets[fragment].push_back(number);
    }
    void numberOwnLinks();
    void run();

private:
    void startTag(const HtmlToken& token);
    void endTag(const HtmlToken& token);
    void textRun(std::size_t begin, std::size_t end);
    void character(char16_t c);
    void lineBreak();
    void mark(int number) {
        m_out += u'\r';
        appendSectionMark(m_out, number);
    }
    static const std::u16string* linkFragment(const HtmlToken& token);

    const std::u16string& m_page;
    std::u16string& m_out;
    std::size_t m_stopAt;
    // Where this page's text begins in m_out; it keeps lineBreak from adding a line end ahead of
    // the page's first text.
    std::size_t m_pageStart;
    std::map<std::u16string, std::vector<int>> m_targets;  // marked once, at the first id
    bool m_ownLinks = false;
    int m_links = 0;  // the page's own links met so far
    bool m_inHead = false;
    bool m_afterBlock = true;  // blanks and line ends here are layout, not text
};

// Returns the href with its '#', so the caller drops the first character. A bare "#" names no
// fragment and does not count as a link.
const std::u16string* PageText::linkFragment(const HtmlToken& token) {
    if (token.name != u"a")
        return nullptr;
    const std::u16string* href = token.attribute(u"href");
    return href != nullptr && href->size() > 1 && href->front() == u'#' ? href : nullptr;
}

// A pass of its own, ahead of run(), because a link may point back to an element that stands
// before it. run() counts links again by the same linkFragment test, and the two counts must
// agree: the third link is 3 here and in m_links.
void PageText::numberOwnLinks() {
    m_ownLinks = true;
    HtmlScanner scanner(m_page);
    HtmlToken token;
    int number = 0;
    while (number < kLastSectionNumber && scanner.next(token)) {
        if (token.kind != HtmlToken::Kind::Start)
            continue;
        if (const std::u16string* href = linkFragment(token))
            addTarget(href->substr(1), ++number);
    }
}

void PageText::run() {
    HtmlScanner scanner(m_page);
    HtmlToken token;
    // Goes on until the text is longer than m_stopAt, not just as long, so the caller can tell
    // from the size that it was cut.
    while (m_out.size() <= m_stopAt && scanner.next(token)) {
        switch (token.kind) {
            case HtmlToken::Kind::Text:
                if (!m_inHead)
                    textRun(token.begin, token.end);
                break;
            case HtmlToken::Kind::Start:
                startTag(token);
                break;
            case HtmlToken::Kind::End:
                endTag(token);
                break;
        }
    }
}

void PageText::startTag(const HtmlToken& token) {
    if (token.name == u"head") {
        m_inHead = true;
        return;
    }
    // Ends the head even when its end tag is missing; otherwise the whole body would be dropped.
    if (token.name == u"body")
        m_inHead = false;
    if (m_inHead)
        return;
    // The line is broken before the marks below are written, so a block's mark stands at the start
    // of its own line. A br adds a line end each time, while lineBreak adds none after another.
    if (isBlock(token.name))
        lineBreak();
    else if (token.name == u"br") {
        m_out += u"\r\n";
        m_afterBlock = true;
    }
    const std::u16string* id = token.attribute(u"id");
    if (id == nullptr && token.name == u"a")
        id = token.attribute(u"name");
    if (id != nullptr) {
        const auto target = m_targets.find(*id);
        if (target != m_targets.end()) {
            // Erasing the fragment keeps a repeated id from being marked a second time.
            for (int number : target->second)
                mark(number);
            m_targets.erase(target);
        }
    }
    // Links past kLastSectionNumber get no mark, as numberOwnLinks gives their targets none.
    if (m_ownLinks && linkFragment(token) != nullptr && ++m_links <= kLastSectionNumber)
        mark(m_links);
}

void PageText::endTag(const HtmlToken& token) {
    if (token.name == u"head") {
        m_inHead = false;
    } else if (!m_inHead && isBlock(token.name)) {
        lineBreak();
    } else if (!m_inHead && (token.name == u"td" || token.name == u"th")) {
        // A tab follows each cell, the last one too: a row with cells a and b becomes "a", tab,
        // "b", tab, and the row's end adds the line end.
        m_out += u'\t';
    }
}

void PageText::textRun(std::size_t begin, std::size_t end) {
    std::u16string decoded;
    for (std::size_t i = begin; i < end && m_out.size() <= m_stopAt;) {
        if (m_page[i] != u'&') {
            character(m_page[i++]);
            continue;
        }
        decoded.clear();
        // The view stops at the run's end, so an entity is not joined across a tag. The decoded
        // characters go through character() like the rest, so an encoded line end or no-break
        // space is treated as a plain one.
        i = decodeEntity(std::u16string_view(m_page).substr(0, end), i, decoded);
        for (char16_t c : decoded)
            character(c);
    }
}

// A line end in the page is kept as CR LF inside running text and dropped after a block. CR itself
// is dropped, so a CR LF in the page gives one line end and not two.
void PageText::character(char16_t c) {
    if (c == u'\n') {
        if (!m_afterBlock)
            m_out += u"\r\n";
        return;
    }
    // Done before the blank test below, so no-break spaces used as an indent at the start of a
    // block are dropped too.
    if (c == u'\xA0')
        c = u' ';
    if (c == u'\r' || (c < 0x20 && c != u'\t'))
        return;
    if (m_afterBlock && (c == u' ' || c == u'\t'))
        return;
    m_afterBlock = false;
    m_out += c;
}

// Adds nothing when the text already ends a line, so "</p><p>" gives one line end. A chapter's
// start mark, written before the page, is not parted from the first line.
void PageText::lineBreak() {
    if (m_out.size() > m_pageStart && m_out.back() != u'\n')
        m_out += u"\r\n";
    m_afterBlock = true;
}

}  // namespace

std::u16string decodePageBytes(const std::string& bytes) {
    // A byte order mark outranks any charset the page names, and is cut off so that it does not
    // become a character of the text.
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
        return utf16leToUtf16(bytes.substr(2));
    if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
        std::string swapped = bytes.substr(2);
        // FE FF means the high byte comes first; swapping each pair lets the little-endian decoder
        // serve both orders.
        for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        return utf16leToUtf16(swapped);
    }
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return utf8ToUtf16(bytes.substr(3));
    switch (namedCharset(bytes)) {
        case PageCharset::Utf8:
            return utf8ToUtf16(bytes);
        case PageCharset::Windows1250:
            return cp1250ToUtf16(bytes);
        case PageCharset::Iso88592:
            return iso88592ToUtf16(bytes);
        case PageCharset::Unknown:
            break;
    }
    // UTF-8 is tried first because text in a single-byte charset seldom happens to be valid UTF-8,
    // while the reverse test would tell little.
    return isUtf8(bytes) ? utf8ToUtf16(bytes) : cp1250ToUtf16(bytes);
}

void extractHtmlText(const std::u16string& page, std::u16string& out, std::size_t stopAt,
                     const std::vector<HtmlTarget>* targets) {
    // Text is seldom longer than its page: one allocation in place of many regrowths.
    out.reserve(std::min(out.size() + page.size() + 2, stopAt + 2));
    PageText text(page, out, stopAt);
    // Null and empty differ: null numbers the page's own links, while an empty list, as from a
    // book without contents, writes no marks.
    if (targets == nullptr) {
        text.numberOwnLinks();
    } else {
        for (const HtmlTarget& target : *targets)
            text.addTarget(target.fragment, target.number);
    }
    text.run();
}

int convertHtmlToText(const char16_t* path) {
    char16_t name[kMaxDevicePath];
    if (documentKindOf(path) != DocumentKind::Html || !convertedTextName(path, name))
        return 0;
    const BusyTick tick;
    std::string bytes;
    bool cut = false;
    if (!readDocumentFile(path, kDocumentFileLimit, bytes, cut)) {
        reportConversion("page not readable", path);
        return 0;
    }
    if (cut)
        reportConversion("page read to its first 8 MB", path);
    const std::u16string page = decodePageBytes(bytes);
    // The raw bytes are released before the text is built, so that the file, the page and the text
    // are not all in memory at once.
    bytes.clear();
    bytes.shrink_to_fit();
    std::u16string text;
    extractHtmlText(page, text, kConvertedTextLimit, nullptr);
    normaliseLineEnds(text);
    return writeConvertedText(name, text) ? 1 : 0;
}

}  // namespace shell
