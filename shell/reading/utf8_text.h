// UTF-8 text files to the converted text, and the block decoder of readers that take UTF-8 a
// block at a time.
#pragma once

#include <cstddef>

namespace shell {

constexpr std::size_t kUtf8BlockBytes = 512;

// A sequence a block ended inside, kept for the next block.
struct Utf8BlockState {
    char pending[3] = {};
    std::size_t count = 0;
};

// Decodes `count` bytes (at most kUtf8BlockBytes) after those `state` kept, as the whole input
// would decode (VStrings' UTF-8: bad or cut sequences as U+FFFD); a sequence the block ends inside
// is kept for the next call, and an empty block gives it up as U+FFFD. `out` needs room for
// count + 3 characters; returns how many were written.
std::size_t decodeUtf8Block(Utf8BlockState& state, const char* bytes, std::size_t count,
                            char16_t* out);

// Converts a .txt file in UTF-8 (with its mark EF BB BF, or without it when the bytes are valid
// UTF-8 holding a multi-byte sequence) to a UTF-16 copy. 1 when the copy was written; 0 for
// another extension, a file that needs no conversion (UTF-16, 8-bit), or a failed read or
// write (nothing is written then).
int convertUtf8Text(const char16_t* path);

}  // namespace shell
