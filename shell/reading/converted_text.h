// The converted text every document converter writes and its readers open: FF FE, then UTF-16LE
// text with CR LF line ends and section marks, beside the document under a name made from the
// document's own. Reading the documents is each converter's; this is what they share.
#pragma once

#include <cstddef>
#include <string>

namespace shell {

constexpr std::size_t kConvertedTextLimit = 2000000;  // characters kept, the rest cut off
constexpr char16_t kSectionMark = 0x7000;             // then kSectionMark + n: contents entry n
constexpr int kLastSectionNumber = 4095;              // kSectionMark + n stays below U+8000

enum class DocumentKind { Other, Docx, Epub, Html, Text };

// Which converter takes a document, by the extension of its name.
DocumentKind documentKindOf(const char16_t* path);

// Writes into `name` (kMaxDevicePath units) the converted text's path for a document: the last
// letter of the base name becomes '%' and the extension "txt" (report.docx: repor%.txt;
// page.html: pag%.txt; notes.txt: note%.txt). Where another document of the folder has that
// name too (page.html beside page.htm or paga.docx), or the document is itself named so, each
// such document's converted text is its whole name with the extension after a '%' and "txt"
// (page%html.txt, page%htm.txt, paga%docx.txt): every document keeps its own. 1 done; 0, with
// `name` empty, for a path no converter takes, a base name too short to change or a path of 260
// or more.
int convertedTextName(const char16_t* path, char16_t* name);

// Appends the section mark of contents entry `number` (1..kLastSectionNumber; others none).
void appendSectionMark(std::u16string& text, int number);

// CR LF stays; any other CR goes (the one before a section mark among them).
void normaliseLineEnds(std::u16string& text);

// Saves FF FE and the text as the converted text `name`, whole or not at all (the old file then
// stays). A text over kConvertedTextLimit is cut there, with one report line naming `name`.
bool writeConvertedText(const char16_t* name, std::u16string& text);

}  // namespace shell
