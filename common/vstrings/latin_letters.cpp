// The Latin letters with diacritics, and the ligatures and other letters of Latin alphabets,
// from U+00C0 to U+024F (and the capital sharp s), each with the plain letters it is read as:
// what a voice without a sound for ü says is "u". Polish letters are not among them. Sorted by
// code for a binary search.

#include <algorithm>
#include <iterator>

#include "VStrings"

namespace {

// Maps one Latin letter to the plain letters it is read as, by binary search in a constant table.
// The order that search depends on is checked while compiling, so a misplaced entry stops the
// build instead of making lookups miss. A letter without an entry gives a null pointer, which
// leaves the decision about it to the caller.
struct BaseLetters {
    char16_t letter;
    // One or two letters ending in a zero unit. The case follows the letter: U+01C4 gives "DZ",
    // U+01C5 "Dz" and U+01C6 "dz".
    const char16_t* base;
};

// Gaps in the codes are meaningful, because a missing code is reported as having no base. The
// Polish Ą and ą (0x0104, 0x0105) fall between 0x0103 and 0x0108, and the multiplication sign
// 0x00D7 is skipped between 0x00D6 and 0x00D8. A new entry must go in at its place by code; the
// array's size is deduced, so nothing else needs to change.
constexpr BaseLetters kBaseLetters[] = {
    {0x00C0, u"A"},  {0x00C1, u"A"},  {0x00C2, u"A"},  {0x00C3, u"A"},  {0x00C4, u"A"},
    {0x00C5, u"A"},  {0x00C6, u"AE"}, {0x00C7, u"C"},  {0x00C8, u"E"},  {0x00C9, u"E"},
    {0x00CA, u"E"},  {0x00CB, u"E"},  {0x00CC, u"I"},  {0x00CD, u"I"},  {0x00CE, u"I"},
    {0x00CF, u"I"},  {0x00D0, u"D"},  {0x00D1, u"N"},  {0x00D2, u"O"},  {0x00D4, u"O"},
    {0x00D5, u"O"},  {0x00D6, u"O"},  {0x00D8, u"O"},  {0x00D9, u"U"},  {0x00DA, u"U"},
    {0x00DB, u"U"},  {0x00DC, u"U"},  {0x00DD, u"Y"},  {0x00DE, u"TH"}, {0x00DF, u"ss"},
    {0x00E0, u"a"},  {0x00E1, u"a"},  {0x00E2, u"a"},  {0x00E3, u"a"},  {0x00E4, u"a"},
    {0x00E5, u"a"},  {0x00E6, u"ae"}, {0x00E7, u"c"},  {0x00E8, u"e"},  {0x00E9, u"e"},
    {0x00EA, u"e"},  {0x00EB, u"e"},  {0x00EC, u"i"},  {0x00ED, u"i"},  {0x00EE, u"i"},
    {0x00EF, u"i"},  {0x00F0, u"d"},  {0x00F1, u"n"},  {0x00F2, u"o"},  {0x00F4, u"o"},
    {0x00F5, u"o"},  {0x00F6, u"o"},  {0x00F8, u"o"},  {0x00F9, u"u"},  {0x00FA, u"u"},
    {0x00FB, u"u"},  {0x00FC, u"u"},  {0x00FD, u"y"},  {0x00FE, u"th"}, {0x00FF, u"y"},
    {0x0100, u"A"},  {0x0101, u"a"},  {0x0102, u"A"},  {0x0103, u"a"},  {0x0108, u"C"},
    {0x0109, u"c"},  {0x010A, u"C"},  {0x010B, u"c"},  {0x010C, u"C"},  {0x010D, u"c"},
    {0x010E, u"D"},  {0x010F, u"d"},  {0x0110, u"D"},  {0x0111, u"d"},  {0x0112, u"E"},
    {0x0113, u"e"},  {0x0114, u"E"},  {0x0115, u"e"},  {0x0116, u"E"},  {0x0117, u"e"},
    {0x011A, u"E"},  {0x011B, u"e"},  {0x011C, u"G"},  {0x011D, u"g"},  {0x011E, u"G"},
    {0x011F, u"g"},  {0x0120, u"G"},  {0x0121, u"g"},  {0x0122, u"G"},  {0x0123, u"g"},
    {0x0124, u"H"},  {0x0125, u"h"},  {0x0126, u"H"},  {0x0127, u"h"},  {0x0128, u"I"},
    {0x0129, u"i"},  {0x012A, u"I"},  {0x012B, u"i"},  {0x012C, u"I"},  {0x012D, u"i"},
    {0x012E, u"I"},  {0x012F, u"i"},  {0x0130, u"I"},  {0x0131, u"i"},  {0x0132, u"IJ"},
    {0x0133, u"ij"}, {0x0134, u"J"},  {0x0135, u"j"},  {0x0136, u"K"},  {0x0137, u"k"},
    {0x0138, u"k"},  {0x0139, u"L"},  {0x013A, u"l"},  {0x013B, u"L"},  {0x013C, u"l"},
    {0x013D, u"L"},  {0x013E, u"l"},  {0x013F, u"L"},  {0x0140, u"l"},  {0x0145, u"N"},
    {0x0146, u"n"},  {0x0147, u"N"},  {0x0148, u"n"},  {0x0149, u"n"},  {0x014A, u"N"},
    {0x014B, u"n"},  {0x014C, u"O"},  {0x014D, u"o"},  {0x014E, u"O"},  {0x014F, u"o"},
    {0x0150, u"O"},  {0x0151, u"o"},  {0x0152, u"OE"}, {0x0153, u"oe"}, {0x0154, u"R"},
    {0x0155, u"r"},  {0x0156, u"R"},  {0x0157, u"r"},  {0x0158, u"R"},  {0x0159, u"r"},
    {0x015C, u"S"},  {0x015D, u"s"},  {0x015E, u"S"},  {0x015F, u"s"},  {0x0160, u"S"},
    {0x0161, u"s"},  {0x0162, u"T"},  {0x0163, u"t"},  {0x0164, u"T"},  {0x0165, u"t"},
    {0x0166, u"T"},  {0x0167, u"t"},  {0x0168, u"U"},  {0x0169, u"u"},  {0x016A, u"U"},
    {0x016B, u"u"},  {0x016C, u"U"},  {0x016D, u"u"},  {0x016E, u"U"},  {0x016F, u"u"},
    {0x0170, u"U"},  {0x0171, u"u"},  {0x0172, u"U"},  {0x0173, u"u"},  {0x0174, u"W"},
    {0x0175, u"w"},  {0x0176, u"Y"},  {0x0177, u"y"},  {0x0178, u"Y"},  {0x017D, u"Z"},
    {0x017E, u"z"},  {0x017F, u"s"},  {0x0180, u"b"},  {0x0197, u"I"},  {0x019A, u"l"},
    {0x01A0, u"O"},  {0x01A1, u"o"},  {0x01AF, u"U"},  {0x01B0, u"u"},  {0x01B5, u"Z"},
    {0x01B6, u"z"},  {0x01C4, u"DZ"}, {0x01C5, u"Dz"}, {0x01C6, u"dz"}, {0x01C7, u"LJ"},
    {0x01C8, u"Lj"}, {0x01C9, u"lj"}, {0x01CA, u"NJ"}, {0x01CB, u"Nj"}, {0x01CC, u"nj"},
    {0x01CD, u"A"},  {0x01CE, u"a"},  {0x01CF, u"I"},  {0x01D0, u"i"},  {0x01D1, u"O"},
    {0x01D2, u"o"},  {0x01D3, u"U"},  {0x01D4, u"u"},  {0x01D5, u"U"},  {0x01D6, u"u"},
    {0x01D7, u"U"},  {0x01D8, u"u"},  {0x01D9, u"U"},  {0x01DA, u"u"},  {0x01DB, u"U"},
    {0x01DC, u"u"},  {0x01DE, u"A"},  {0x01DF, u"a"},  {0x01E0, u"A"},  {0x01E1, u"a"},
    {0x01E2, u"AE"}, {0x01E3, u"ae"}, {0x01E4, u"G"},  {0x01E5, u"g"},  {0x01E6, u"G"},
    {0x01E7, u"g"},  {0x01E8, u"K"},  {0x01E9, u"k"},  {0x01EA, u"O"},  {0x01EB, u"o"},
    {0x01EC, u"O"},  {0x01ED, u"o"},  {0x01F0, u"j"},  {0x01F1, u"DZ"}, {0x01F2, u"Dz"},
    {0x01F3, u"dz"}, {0x01F4, u"G"},  {0x01F5, u"g"},  {0x01F8, u"N"},  {0x01F9, u"n"},
    {0x01FA, u"A"},  {0x01FB, u"a"},  {0x01FC, u"AE"}, {0x01FD, u"ae"}, {0x01FE, u"O"},
    {0x01FF, u"o"},  {0x0200, u"A"},  {0x0201, u"a"},  {0x0202, u"A"},  {0x0203, u"a"},
    {0x0204, u"E"},  {0x0205, u"e"},  {0x0206, u"E"},  {0x0207, u"e"},  {0x0208, u"I"},
    {0x0209, u"i"},  {0x020A, u"I"},  {0x020B, u"i"},  {0x020C, u"O"},  {0x020D, u"o"},
    {0x020E, u"O"},  {0x020F, u"o"},  {0x0210, u"R"},  {0x0211, u"r"},  {0x0212, u"R"},
    {0x0213, u"r"},  {0x0214, u"U"},  {0x0215, u"u"},  {0x0216, u"U"},  {0x0217, u"u"},
    {0x0218, u"S"},  {0x0219, u"s"},  {0x021A, u"T"},  {0x021B, u"t"},  {0x021E, u"H"},
    {0x021F, u"h"},  {0x0226, u"A"},  {0x0227, u"a"},  {0x0228, u"E"},  {0x0229, u"e"},
    {0x022A, u"O"},  {0x022B, u"o"},  {0x022C, u"O"},  {0x022D, u"o"},  {0x022E, u"O"},
    {0x022F, u"o"},  {0x0230, u"O"},  {0x0231, u"o"},  {0x0232, u"Y"},  {0x0233, u"y"},
    {0x023A, u"A"},  {0x023B, u"C"},  {0x023C, u"c"},  {0x023D, u"L"},  {0x0243, u"B"},
    {0x0246, u"E"},  {0x0247, u"e"},  {0x0248, u"J"},  {0x0249, u"j"},  {0x024C, u"R"},
    {0x024D, u"r"},  {0x024E, u"Y"},  {0x024F, u"y"},  {0x1E9E, u"SS"},
};

// Can run during compilation because both the function and the table are constexpr.
constexpr bool sortedByLetter() {
    // Starts at 1, as each entry is compared with the one before it.
    for (std::size_t i = 1; i < std::size(kBaseLetters); ++i) {
        // Equal codes fail as well, so a letter cannot be listed twice with two different bases,
        // of which the search would find just the first.
        if (kBaseLetters[i - 1].letter >= kBaseLetters[i].letter)
            return false;
    }
    return true;
}
static_assert(sortedByLetter(), "the binary search needs the letters in order");

}  // namespace

// Returns a pointer to a string literal, which stays valid for as long as the library is loaded
// and must not be freed. Null means that the table has no entry, as for plain ASCII letters,
// digits and Polish letters; it is not an error.
const char16_t* latinBaseLetters(char16_t c) {
    // A shortcut for units below 0x00C0, ASCII among them, which need no search: 'e' is 0x65 and
    // returns at once. The first entry sets the bound, so it follows the table if a lower letter
    // is added.
    if (c < kBaseLetters[0].letter)
        return nullptr;
    const auto end = std::end(kBaseLetters);
    // Finds the first entry whose code is not below c. The comparison takes the entry first and
    // the wanted unit second, the order in which lower_bound passes them.
    const auto found = std::lower_bound(
        std::begin(kBaseLetters), end, c,
        [](const BaseLetters& entry, char16_t wanted) { return entry.letter < wanted; });
    // The entry found may belong to a higher letter, so its code must be compared: 0x0104 lands on
    // 0x0108 and gives null, while 0x00FC lands on itself and gives "u". For a unit above 0x1E9E
    // the search returns end, which must be ruled out before the entry is read.
    return found != end && found->letter == c ? found->base : nullptr;
}
