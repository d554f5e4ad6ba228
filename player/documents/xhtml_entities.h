// The XHTML 1.0 character entities by name, for entities a parser skips (an NCC's DOCTYPE names
// an external DTD that is never read). What the parse does with the character is the parser's.
#pragma once

// The character of entity name, or 0 for a name XHTML does not define and for the five that XML
// itself defines (amp, lt, gt, quot, apos: never skipped).
char16_t xhtmlEntityCharacter(const char16_t* name);
