// The built-in character descriptions of Polish and English: entries "<hex code>=<text>", in
// the language itself, ended by a null entry. A later entry for a code replaces an earlier one.
#pragma once

#include <cstdint>

extern const char16_t* const kPolishDescriptions[];
extern const char16_t* const kEnglishDescriptions[];

// The list of the LCID (1045 Polish, 1033 and 2057 English); null for any other.
const char16_t* const* builtinDescriptions(uint32_t lcid);
