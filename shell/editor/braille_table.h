// A grade table's text: finding the lines that begin with a key, the character codes and context
// markers keys are made of, and reading an entry's translation field.
#pragma once

#include <string>
#include <string_view>

namespace shell {

constexpr std::size_t kBrailleFieldLimit = 19;  // characters of a field read at most

// Appends c's code as keys spell it: '#', lower-case hexadecimal, at least two digits.
void appendBrailleCode(std::u16string& key, char16_t c);

// Where the first line beginning with key (a line feed and the key text) starts its key text,
// or npos. The first line of a table has no line feed before it and is never found.
std::size_t findBrailleEntry(std::u16string_view table, std::u16string_view keyAfterLineFeed);

// Reads the translation field starting at `field` (after the entry's TAB) and appends its
// characters to output. The field ends at ';', CR, the text's end or after 19 characters; '#'
// and hexadecimal digits give a character by its code (a code ends at ';', CR, TAB or the field's
// end, other characters inside it are skipped, and a code without digits gives nothing); a TAB
// outside a code is skipped. Returns what was appended.
std::u16string readBrailleField(std::u16string_view field);

}  // namespace shell
