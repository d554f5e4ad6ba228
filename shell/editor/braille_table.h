// A grade table's text: finding the lines that begin with a key, the character codes and context
// markers keys are made of, and reading an entry's translation field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

constexpr std::size_t kBrailleFieldLimit = 19;  // characters of a field read at most

// Appends c's code as keys spell it: '#', lower-case hexadecimal, at least two digits.
void appendBrailleCode(std::u16string& key, char16_t c);

// Where the first line beginning with key (a line feed and the key text) starts its key text,
// or npos. The first line of a table has no line feed before it and is never found.
std::size_t findBrailleEntry(std::u16string_view table, std::u16string_view keyAfterLineFeed);

// The table's lines sorted by their text, for lookups that give exactly what findBrailleEntry
// gives without reading the whole table each time. The table text must outlive it.
class BrailleTableIndex {
public:
    explicit BrailleTableIndex(std::u16string_view table);

    // As findBrailleEntry: where the first line beginning with key starts, or npos.
    std::size_t find(std::u16string_view key) const;
    // Whether some line begins with key.
    bool hasLineStartingWith(std::u16string_view key) const;
    std::u16string_view text() const { return m_table; }

private:
    using Lines = std::vector<std::u16string_view>;
    // The first of the sorted lines not below key.
    Lines::const_iterator firstNotBelow(std::u16string_view key) const;

    std::u16string_view m_table;
    Lines m_lines;  // each line's text up to its line feed, in text order
};

// Reads the translation field starting at `field` (after the entry's TAB) and appends its
// characters to output. The field ends at ';', CR, the text's end or after 19 characters; '#'
// and hexadecimal digits give a character by its code (a code ends at ';', CR, TAB or the field's
// end, other characters inside it are skipped, and a code without digits gives nothing); a TAB
// outside a code is skipped. Returns what was appended.
std::u16string readBrailleField(std::u16string_view field);

}  // namespace shell
