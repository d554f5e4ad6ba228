// Application kit: the shell's applications may include this header.
// A language text loaded whole: the file's UTF-16LE units as stored (a byte-order mark stays in
// front) followed by zero units, so it is always terminated. Lines and speaking are elsewhere.
#pragma once

#include <cstdlib>
#include <memory>

namespace shell {

struct FreeTextBuffer {
    void operator()(char16_t* text) const { std::free(text); }
};

// Owns its buffer; null when the file could not be loaded.
using MessageText = std::unique_ptr<char16_t[], FreeTextBuffer>;

// folder + fileName (the folder with its trailing backslash), read whole into one zero-filled
// buffer of at least twice the file's size and never less than its units plus one zero unit.
// Null for a path over 259 units, a missing file or a folder, a file of 4 GB or more, one that
// cannot be opened or read whole, or a failed allocation; nothing is reported.
MessageText loadTextResource(const char16_t* fileName, const char16_t* folder);

}  // namespace shell
