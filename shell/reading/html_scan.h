// A forgiving walk over an HTML or XHTML page held as UTF-16: text runs and tags in order, the
// contents of comments, scripts and styles left out, entities decoded in attribute values.
// Pages of any quality are read to their end; what the text becomes is html_text.h's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

struct HtmlToken {
    enum class Kind { Text, Start, End };
    Kind kind = Kind::Text;
    std::size_t begin = 0, end = 0;  // the text run's characters in the page (Text)
    std::u16string name;             // the tag's name in lower case (Start, End)
    std::vector<std::pair<std::u16string, std::u16string>> attributes;  // lower-case names

    // The value of an attribute; null when the tag has none of that name.
    const std::u16string* attribute(const char16_t* attributeName) const;
};

class HtmlScanner {
public:
    explicit HtmlScanner(const std::u16string& page) : m_page(page) {}
    // The next token; false at the end of the page (an unclosed tag ends it too).
    bool next(HtmlToken& token);

private:
    bool startsWithNoCase(std::size_t at, const char16_t* text) const;
    bool markupAt(std::size_t at) const;
    bool readTag(HtmlToken& token);
    void readAttributes(HtmlToken& token);
    void skipRawText(const std::u16string& name);

    const std::u16string& m_page;
    std::size_t m_at = 0;
};

// Decodes the entity at page[at] ('&') onto `out`: the named ones of HTML 4 (and apos) and
// numeric ones as their characters; another name, or a number that names no character (0, a
// surrogate, past U+10FFFF), as a blank. Returns the position after it; a '&' that starts no
// entity (no ';' after its name or digits) is taken as itself.
std::size_t decodeEntity(std::u16string_view page, std::size_t at, std::u16string& out);

}  // namespace shell
