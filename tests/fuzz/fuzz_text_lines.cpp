// Feeds arbitrary bytes, as UTF-16 units after a two-byte line number, to copyTextLine and checks
// what must hold for any text: a copied line starts with a letter, holds no line end, is at most
// 259 characters and stands in the text as it was copied; a failed copy leaves the line empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/core/text_lines.h"

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

int asciiLetter(void*, char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const auto lineNumber = static_cast<uint16_t>(data[0] | (data[1] << 8));
    std::u16string text((size - 2) / 2, u'\0');
    std::memcpy(text.data(), data + 2, text.size() * sizeof(char16_t));

    shell::MessageLineBuffer line;
    line.fill(u'#');
    const int copied = shell::copyTextLine(text.c_str(), lineNumber, line, asciiLetter, nullptr);
    const std::u16string result(line.data());
    if (copied == 0) {
        require(result.empty());
        return 0;
    }
    require(copied == 1);
    require(!result.empty() && result.size() <= 259);
    require(asciiLetter(nullptr, result[0]));
    require(result.find_first_of(u"\r\n") == std::u16string::npos);
    require(text.find(result) != std::u16string::npos);
    return 0;
}
