// Feeds arbitrary bytes through the text conversions and checks what must hold for any input:
// Windows-1250 round trips, well-formed UTF-16 out of any UTF-8, UTF-16LE bytes back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "VStrings"

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The text with each unpaired surrogate replaced by U+FFFD: what a UTF-8 round trip must give.
std::u16string withLoneSurrogatesReplaced(const std::u16string& text) {
    std::u16string result = text;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const bool high = result[i] >= 0xD800 && result[i] <= 0xDBFF;
        if (high && i + 1 < result.size() && result[i + 1] >= 0xDC00 && result[i + 1] <= 0xDFFF) {
            ++i;
        } else if (isSurrogate(result[i])) {
            result[i] = 0xFFFD;
        }
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Every byte has a unit in both Windows-1250 forms, and back.
    const std::u16string cp1250 = cp1250ToUtf16(bytes);
    require(cp1250.size() == bytes.size());
    require(utf16ToCp1250(cp1250) == bytes);
    require(utf16ToPolishCp1250(polishCp1250ToUtf16(bytes)) == bytes);

    // Any UTF-8, however broken, decodes to well-formed UTF-16 that survives a round trip; input
    // that needed no replacement comes back byte for byte.
    const std::u16string decoded = utf8ToUtf16(bytes);
    require(decoded.size() <= bytes.size());
    require(withLoneSurrogatesReplaced(decoded) == decoded);
    const std::string encoded = utf16ToUtf8(decoded);
    require(utf8ToUtf16(encoded) == decoded);
    if (decoded.find(u'\xFFFD') == std::u16string::npos)
        require(encoded == bytes);

    // The bytes as UTF-16LE: any units at all, lone surrogates included.
    const std::u16string units = utf16leToUtf16(bytes);
    require(utf16ToUtf16le(units) == bytes.substr(0, size & ~std::size_t(1)));
    require(utf8ToUtf16(utf16ToUtf8(units)) == withLoneSurrogatesReplaced(units));
    const std::string narrowed = utf16ToCp1250(units);
    require(narrowed.size() <= units.size());
    require(cp1250ToUtf16(narrowed).size() == narrowed.size());

    // The units as a %s argument, whole and cut to a small buffer.
    const std::u16string argument = units.substr(0, units.find(u'\0'));
    require(formatToU16(u"[%s]", units.c_str()) == u"[" + argument + u"]");
    char16_t dest[16];
    const std::size_t capacity = size > 0 ? data[0] % 17 : 0;
    const int written = formatTcs(dest, capacity, u"%s", units.c_str());
    if (capacity > 0) {
        const std::size_t kept = lengthTcs(dest);
        require(kept < capacity && argument.compare(0, kept, dest) == 0);
        require(written == (kept == argument.size() ? static_cast<int>(kept) : -1));
    } else {
        require(written == -1);
    }
    return 0;
}
