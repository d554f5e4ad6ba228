// Application kit: the shell's applications may include this header.
// The Polish letters in both of the device's code spaces, UTF-16 and Windows-1250 widened to 16
// bits: case maps and conversions, one character at a time. Whole texts convert in VStrings.
#pragma once

namespace shell {

// A..Z and the nine Polish letter pairs to the other case, each within its own code space
// (Unicode to Unicode, a Windows-1250 value to a Windows-1250 value; Ó and ó are the same in
// both). Every other value is returned unchanged.
char16_t toLowerPolish(char16_t c);
char16_t toUpperPolish(char16_t c);

// The Windows-1250 value of a Polish letter (widened to 16 bits) to its Unicode letter; every
// other value unchanged.
char16_t cp1250ToUnicode(char16_t c);
// The 16 Polish letters outside Latin-1 to their Windows-1250 values; every other value
// unchanged.
char16_t polishToCp1250(char16_t c);
// The name the applications use for polishToCp1250.
inline char16_t isPolishDiacritic(char16_t c) {
    return polishToCp1250(c);
}

}  // namespace shell
