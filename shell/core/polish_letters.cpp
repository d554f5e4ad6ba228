// Per-character maps of the Polish letters, built once from VStrings' Windows-1250 table.
// Texts of several characters are converted by VStrings itself.

#include "shell/core/polish_letters.h"

#include <array>
#include <cstddef>
#include <string>

#include "VStrings"

namespace shell {

namespace {

// The nine Polish letter pairs, capital first.
constexpr std::array<std::array<char16_t, 2>, 9> kPolishPairs = {{
    {u'Ą', u'ą'},
    {u'Ć', u'ć'},
    {u'Ę', u'ę'},
    {u'Ł', u'ł'},
    {u'Ń', u'ń'},
    {u'Ó', u'ó'},
    {u'Ś', u'ś'},
    {u'Ź', u'ź'},
    {u'Ż', u'ż'},
}};

// Every Polish letter lies below U+0180, and every Windows-1250 value below 0x100.
constexpr std::size_t kMapped = 0x180;

struct PolishMaps {
    std::array<char16_t, kMapped> lower{};
    std::array<char16_t, kMapped> upper{};
    std::array<char16_t, kMapped> toUnicode{};
    std::array<char16_t, kMapped> toCp1250{};
};

// A letter's Windows-1250 value, from VStrings' table.
char16_t cp1250Of(char16_t letter) {
    const std::string byte = utf16ToPolishCp1250(std::u16string(1, letter));
    return static_cast<char16_t>(static_cast<unsigned char>(byte.at(0)));
}

PolishMaps buildMaps() {
    PolishMaps maps;
    for (std::size_t c = 0; c < kMapped; ++c) {
        const auto unit = static_cast<char16_t>(c);
        maps.lower[c] = maps.upper[c] = maps.toUnicode[c] = maps.toCp1250[c] = unit;
    }
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        maps.lower[c] = static_cast<char16_t>(c + 32);
        maps.upper[c + 32] = c;
    }
    for (const auto& pair : kPolishPairs) {
        for (const char16_t letter : pair) {
            maps.toUnicode[cp1250Of(letter)] = letter;
            if (letter > 0xFF)
                maps.toCp1250[letter] = cp1250Of(letter);
        }
        const char16_t capital = pair[0];
        const char16_t small = pair[1];
        maps.lower[capital] = small;
        maps.upper[small] = capital;
        maps.lower[cp1250Of(capital)] = cp1250Of(small);
        maps.upper[cp1250Of(small)] = cp1250Of(capital);
    }
    return maps;
}

const PolishMaps& maps() {
    static const PolishMaps built = buildMaps();
    return built;
}

char16_t mapped(const std::array<char16_t, kMapped>& map, char16_t c) {
    return c < kMapped ? map[c] : c;
}

}  // namespace

char16_t toLowerPolish(char16_t c) {
    return mapped(maps().lower, c);
}

char16_t toUpperPolish(char16_t c) {
    return mapped(maps().upper, c);
}

char16_t cp1250ToUnicode(char16_t c) {
    return mapped(maps().toUnicode, c);
}

char16_t polishToCp1250(char16_t c) {
    return mapped(maps().toCp1250, c);
}

}  // namespace shell
