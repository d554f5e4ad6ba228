// Decoding one packed UTF-8 sequence through VStrings' decoder, the one every reader shares.
// Finding where a sequence starts and ends in a text is the reader's job.

#include "shell/core/utf8_char.h"

#include <string>

#include "VStrings"

namespace shell {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

char16_t decodeUtf8Char(uint32_t packed) {
    const auto b2 = static_cast<char>((packed >> 16) & 0xFF);
    const auto b1 = static_cast<char>((packed >> 8) & 0xFF);
    const auto b0 = static_cast<char>(packed & 0xFF);
    std::string bytes;
    if (b2 != 0)
        bytes = {b2, b1, b0};
    else if (b1 != 0)
        bytes = {b1, b0};
    else
        bytes = {b0};
    // One unit means one whole sequence (or one replaced bad part, which is U+FFFD anyway).
    const std::u16string decoded = utf8ToUtf16(bytes);
    return decoded.size() == 1 ? decoded[0] : kReplacement;
}

}  // namespace shell
