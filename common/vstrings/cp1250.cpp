// Windows-1250 to UTF-16 and back: the full code page, and the Polish-letters-only form that
// the device's text files and logs use. The table itself is in cp1250_table.cpp.

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "VStrings"
#include "common/vstrings/cp1250_table.h"
#include "common/vstrings/text_units.h"

namespace {

using vstrings::isHighSurrogate;
using vstrings::isLowSurrogate;
using vstrings::kCp1250UpperHalf;

constexpr char kUnmappable = '?';
constexpr char16_t kPolishLetters[] = u"ĄĆĘŁŃÓŚŹŻąćęłńóśźż";

bool isPolishLetter(char16_t unit) {
    return std::char_traits<char16_t>::find(kPolishLetters, std::size(kPolishLetters) - 1, unit) !=
           nullptr;
}

// The upper half sorted by unit, so a unit finds its byte by binary search.
using ReverseEntry = std::pair<char16_t, unsigned char>;

const std::array<ReverseEntry, 128>& reverseTable() {
    static const std::array<ReverseEntry, 128> table = [] {
        std::array<ReverseEntry, 128> entries{};
        for (int i = 0; i < 128; ++i) {
            entries[i] = {kCp1250UpperHalf[i], static_cast<unsigned char>(0x80 + i)};
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }();
    return table;
}

// The byte of a unit in the full code page; false when it has none.
bool findCp1250Byte(char16_t unit, char* byte) {
    if (unit < 0x80) {
        *byte = static_cast<char>(unit);
        return true;
    }
    const auto& table = reverseTable();
    auto found = std::lower_bound(table.begin(), table.end(), ReverseEntry{unit, 0});
    if (found == table.end() || found->first != unit)
        return false;
    *byte = static_cast<char>(found->second);
    return true;
}

// Units to bytes; a surrogate pair is one character and so one '?'.
template <typename ToByte>
std::string encode(const std::u16string& text, ToByte toByte) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            bytes += kUnmappable;
            ++i;
            continue;
        }
        char byte = kUnmappable;
        bytes += toByte(text[i], &byte) ? byte : kUnmappable;
    }
    return bytes;
}

}  // namespace

char16_t cp1250ByteToUtf16(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : kCp1250UpperHalf[byte - 0x80];
}

std::u16string cp1250ToUtf16(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (unsigned char byte : bytes)
        text += cp1250ByteToUtf16(byte);
    return text;
}

std::string utf16ToCp1250(const std::u16string& text) {
    return encode(text, findCp1250Byte);
}

std::u16string polishCp1250ToUtf16(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (unsigned char byte : bytes) {
        char16_t unit = cp1250ByteToUtf16(byte);
        text += isPolishLetter(unit) ? unit : char16_t(byte);
    }
    return text;
}

std::string utf16ToPolishCp1250(const std::u16string& text) {
    return encode(text, [](char16_t unit, char* byte) {
        if (isPolishLetter(unit))
            return findCp1250Byte(unit, byte);
        if (unit > 0xFF)
            return false;
        *byte = static_cast<char>(unit);
        return true;
    });
}
