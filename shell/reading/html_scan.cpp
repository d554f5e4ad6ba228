// The scanner never backtracks: each character of the page is looked at a bounded number of
// times, so a page of any shape is read in time proportional to its size.

#include "shell/reading/html_scan.h"

#include <VStrings>
#include <algorithm>

namespace shell {

namespace {

// Limits how far decodeEntity looks ahead of a '&', so a page full of '&' and letters is not read
// again and again.
constexpr std::size_t kLongestEntityName = 32;

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Changes A to Z alone, which is enough to compare tag names, attribute names and hex digits;
// other letters pass through as they are.
char16_t lowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// A number that names no character (0, a surrogate, past U+10FFFF) is one blank, as an
// unknown name is.
void appendCodePoint(std::u16string& out, unsigned long value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        out += u' ';
    } else if (value > 0xFFFF) {
        // Past U+FFFF a character takes a surrogate pair. U+1F600 leaves 0xF600 here: the upper
        // ten bits, 0x3D, give D83D and the lower ten, 0x200, give DE00.
        value -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (value >> 10));
        out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
        out += static_cast<char16_t>(value);
    }
}

// &#NNN; or &#xHH; from `at` (the '#'); npos when it is not one.
std::size_t numericEntity(std::u16string_view page, std::size_t at, std::u16string& out) {
    // Nothing is appended until the closing ';' is seen, because decodeEntity writes a plain '&'
    // when this returns npos.
    std::size_t i = at + 1;
    const bool hex = i < page.size() && (page[i] == u'x' || page[i] == u'X');
    if (hex)
        ++i;
    constexpr unsigned long kPastLast = 0x110000;  // held there: more digits cannot overflow
    unsigned long value = 0;
    const std::size_t digitsAt = i;
    for (; i < page.size(); ++i) {
        const char16_t c = page[i];
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && lowerAscii(c) >= u'a' && lowerAscii(c) <= u'f')
            digit = lowerAscii(c) - u'a' + 10;
        else
            break;
        value = std::min(value * (hex ? 16 : 10) + digit, kPastLast);
    }
    // "&#;" and "&#x;" have no digits, and "&#65 " has no ';': none of them is an entity.
    if (i == digitsAt || i >= page.size() || page[i] != u';')
        return std::u16string_view::npos;
    appendCodePoint(out, value);
    return i + 1;
}

}  // namespace

const std::u16string* HtmlToken::attribute(const char16_t* attributeName) const {
    // A tag may repeat an attribute; the first one wins. The name asked for must be in lower case,
    // as the stored ones are.
    for (const auto& attribute : attributes) {
        if (attribute.first == attributeName)
            return &attribute.second;
    }
    return nullptr;
}

std::size_t decodeEntity(std::u16string_view page, std::size_t at, std::u16string& out) {
    if (at + 1 < page.size() && page[at + 1] == u'#') {
        const std::size_t after = numericEntity(page, at + 1, out);
        if (after != std::u16string::npos)
            return after;
        // One character is consumed, so the caller reads the '#' and what follows as ordinary
        // text.
        out += u'&';
        return at + 1;
    }
    std::size_t i = at + 1;
    while (i < page.size() && i - at <= kLongestEntityName &&
           (isAsciiLetter(page[i]) || (page[i] >= u'0' && page[i] <= u'9')))
        ++i;
    // "Q&A" ends up here: the '&' is kept and the 'A' is left for the caller. "&amp;" passes with
    // the name "amp".
    if (i == at + 1 || i >= page.size() || page[i] != u';') {
        out += u'&';
        return at + 1;
    }
    const std::u16string_view name = page.substr(at + 1, i - at - 1);
    // HTML 4's names, and XML's apos besides them.
    char16_t c = name == u"apos" ? u'\'' : htmlEntityCharacter(name);
    out += c != 0 ? c : u' ';
    return i + 1;
}

// Only the page's side is lowered, so `text` must be given in lower case.
bool HtmlScanner::startsWithNoCase(std::size_t at, const char16_t* text) const {
    for (; *text != u'\0'; ++text, ++at) {
        if (at >= m_page.size() || lowerAscii(m_page[at]) != *text)
            return false;
    }
    return true;
}

// A '<' before a blank or a digit, or at the very end of the page, is text: "a < b" stays whole,
// while "a<b" opens a tag.
bool HtmlScanner::markupAt(std::size_t at) const {
    if (at + 1 >= m_page.size() || m_page[at] != u'<')
        return false;
    const char16_t c = m_page[at + 1];
    return isAsciiLetter(c) || c == u'/' || c == u'!' || c == u'?';
}

// A text token gives a range of the page with its entities still undecoded, and leaves the name
// and attributes of an earlier tag in `token`. When readTag returns false, m_at has moved past the
// markup or to the page's end, so the loop goes on or finishes.
bool HtmlScanner::next(HtmlToken& token) {
    while (m_at < m_page.size()) {
        if (!markupAt(m_at)) {
            token.kind = HtmlToken::Kind::Text;
            token.begin = m_at;
            ++m_at;
            while (m_at < m_page.size() && !markupAt(m_at))
                ++m_at;
            token.end = m_at;
            return true;
        }
        if (readTag(token))
            return true;
    }
    return false;
}

// At a '<' that starts markup: a tag fills `token` (true); a comment, declaration or
// processing instruction is passed over (false).
bool HtmlScanner::readTag(HtmlToken& token) {
    const char16_t kind = m_page[m_at + 1];
    if (kind == u'!' || kind == u'?') {
        const bool comment = startsWithNoCase(m_at, u"<!--");
        // The search starts after the four characters of "<!--", so the opening dashes cannot
        // serve as the closing ones. A comment without its end takes the rest of the page.
        const std::size_t close = comment ? m_page.find(u"-->", m_at + 4) : m_page.find(u'>', m_at);
        m_at = close == std::u16string::npos ? m_page.size() : close + (comment ? 3 : 1);
        return false;
    }
    const bool endTag = kind == u'/';
    std::size_t i = m_at + (endTag ? 2 : 1);
    token.name.clear();
    token.attributes.clear();
    // Stopping at '/' makes "<br/>" and "<br>" the same name.
    while (i < m_page.size() && !isBlank(m_page[i]) && m_page[i] != u'>' && m_page[i] != u'/')
        token.name += lowerAscii(m_page[i++]);
    m_at = i;
    if (endTag) {
        // Whatever stands between an end tag's name and its '>' is dropped.
        const std::size_t close = m_page.find(u'>', m_at);
        m_at = close == std::u16string::npos ? m_page.size() : close + 1;
        token.kind = HtmlToken::Kind::End;
        return close != std::u16string::npos;
    }
    readAttributes(token);
    if (m_at > m_page.size())
        return false;  // the page ends inside the tag
    token.kind = HtmlToken::Kind::Start;
    if (token.name == u"script" || token.name == u"style")
        skipRawText(token.name);
    return true;
}

// Leaves m_at after the '>', or at size() + 1 when the tag is cut off. The extra one matters: a
// tag that closes on the page's last character leaves m_at at size() and is still a whole tag.
void HtmlScanner::readAttributes(HtmlToken& token) {
    while (m_at < m_page.size()) {
        const char16_t c = m_page[m_at];
        if (c == u'>') {
            ++m_at;
            return;
        }
        if (isBlank(c) || c == u'/') {
            ++m_at;
            continue;
        }
        std::u16string name;
        while (m_at < m_page.size() && !isBlank(m_page[m_at]) && m_page[m_at] != u'=' &&
               m_page[m_at] != u'>' && m_page[m_at] != u'/')
            name += lowerAscii(m_page[m_at++]);
        // Blanks may stand on both sides of the '='. With no '=' after them the attribute has an
        // empty value, and m_at is already at the next name.
        while (m_at < m_page.size() && isBlank(m_page[m_at]))
            ++m_at;
        std::u16string value;
        if (m_at < m_page.size() && m_page[m_at] == u'=') {
            ++m_at;
            while (m_at < m_page.size() && isBlank(m_page[m_at]))
                ++m_at;
            std::size_t end;
            if (m_at < m_page.size() && (m_page[m_at] == u'"' || m_page[m_at] == u'\'')) {
                const char16_t quote = m_page[m_at++];
                end = m_page.find(quote, m_at);
                if (end == std::u16string::npos) {
                    m_at = m_page.size() + 1;
                    return;
                }
            } else {
                // A '/' does not end an unquoted value, so href=text/one.html is kept whole.
                end = m_at;
                while (end < m_page.size() && !isBlank(m_page[end]) && m_page[end] != u'>')
                    ++end;
            }
            // The view ends with the value, so an entity cannot borrow a ';' from beyond the
            // quote: in "a&amp" the '&' stays as it is.
            const std::u16string_view quoted = std::u16string_view(m_page).substr(0, end);
            for (std::size_t i = m_at; i < end;) {
                if (m_page[i] == u'&') {
                    i = decodeEntity(quoted, i, value);
                } else {
                    value += m_page[i++];
                }
            }
            // A closing quote is stepped over; after an unquoted value the blank or '>' is left
            // for the loop.
            m_at = end < m_page.size() && (m_page[end] == u'"' || m_page[end] == u'\'') ? end + 1
                                                                                        : end;
        }
        // A stray '=' gives an empty name; its value is read past and dropped.
        if (!name.empty())
            token.attributes.emplace_back(std::move(name), std::move(value));
    }
    m_at = m_page.size() + 1;  // no '>': the tag is cut off
}

// A '<' inside a script is not markup, so the scan goes straight to the matching end tag. It stops
// on that tag's '<', and next() then returns it as an End token. With no end tag the rest of the
// page is skipped.
void HtmlScanner::skipRawText(const std::u16string& name) {
    const std::u16string close = u"</" + name;
    for (; m_at < m_page.size(); ++m_at) {
        if (m_page[m_at] == u'<' && startsWithNoCase(m_at, close.c_str()))
            return;
    }
}

}  // namespace shell
