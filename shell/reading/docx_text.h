// Word-processing documents (DOCX) to the converted text: the body part's paragraphs, tabs,
// breaks and tables as lines, cells parted by TAB.
#pragma once

#include <cstddef>
#include <string>

namespace shell {

// Appends the text of a body part (word/document.xml) until `out` holds more than `limit`
// characters. False when the part is not well formed: the text before the fault is kept.
bool extractDocxText(const std::string& documentXml, std::u16string& out, std::size_t limit);

// Converts the document at a device path. 1 when the converted text was written (a body that
// breaks off keeps its text up to there), 0 for another extension, an archive without a body
// part, or a failed read or write; nothing is written then.
int convertDocxToText(const char16_t* path);

}  // namespace shell
