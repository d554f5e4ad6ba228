// A document's bytes held in memory for conversion: a page or a text file read whole, up to a
// bound past which its text would be cut anyway. Archive items are ZipArchive::read's.
#pragma once

#include <cstddef>
#include <string>

namespace shell {

constexpr std::size_t kDocumentFileLimit = 8u << 20;  // a page or text file
constexpr std::size_t kArchiveItemLimit = 64u << 20;  // one inflated archive item

// The file's first `limit` bytes (all of a smaller file); `cut` tells whether more followed.
// False when the file cannot be opened or read.
bool readDocumentFile(const char16_t* path, std::size_t limit, std::string& bytes, bool& cut);

}  // namespace shell
