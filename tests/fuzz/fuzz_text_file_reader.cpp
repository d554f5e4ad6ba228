// Any bytes as a text file: every segment size and slot count gives the same characters, readAt
// agrees with readNext, and the end of the file comes exactly after the last character.

#include <string>

#include "speech/language/text_file_reader.h"
#include "tests/fuzz/language_fuzz_root.h"

namespace {

std::u16string readAll(CTextFileReader& reader) {
    std::u16string text;
    char16_t c = 0;
    while (reader.readNext(&c)) {
        text += c;
        fuzz::require(reader.isEndOfFile() == (text.size() >= reader.getLength()));
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char16_t* path = fuzz::writeInputFile(data, size);
    CTextFileReader whole(path, 1, 16384);
    if (!whole.open()) {
        fuzz::require(size == 0 || (size <= 3 && data[0] == 0xFF && data[1] == 0xFE));
        return 0;
    }
    const std::u16string text = readAll(whole);
    fuzz::require(text.size() == whole.getLength());
    fuzz::require(text.find(u'\0') == std::u16string::npos);

    const uint32_t segment = 8 + (size > 0 ? data[size - 1] % 24 : 0);
    CTextFileReader small(path, 3, segment);
    fuzz::require(small.open() == 1);
    // Positioned reads in an order the input chooses, then everything from the last one on.
    uint32_t last = 0;
    for (std::size_t i = 0; i < size && i < 64; ++i) {
        const uint32_t position =
            (data[i] * 131u + static_cast<uint32_t>(i) * 7u) % (text.size() + 4);
        char16_t c = 0;
        const int found = small.readAt(position, &c);
        fuzz::require(found == (position < text.size()));
        if (found) {
            fuzz::require(c == text[position]);
            last = position;
        }
    }
    char16_t c = 0;
    fuzz::require(small.readAt(last, &c) == 1 && c == text[last]);
    std::u16string rest;
    while (small.readNext(&c))
        rest += c;
    fuzz::require(rest == text.substr(last + 1));
    fuzz::require(small.isEndOfFile());
    return 0;
}
