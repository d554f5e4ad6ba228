// EPUB books to the converted text: the contents first, one marked line per entry, then the
// chapters in reading order with the same marks where the entries point.
#pragma once

namespace shell {

// Converts the book at a device path; `maxCharacters` (capped at the converted text's limit)
// bounds the chapter text, not the contents. 1 when the converted text was written; 0 for
// another extension, a book without container or readable package, a chapter missing or
// damaged in the archive, or a failed write (nothing is written then). A book without NCX
// contents gives its chapters alone.
int convertEpubToText(const char16_t* path, int maxCharacters);

}  // namespace shell
