// HTML pages, and an EPUB's chapters, to the converted text: the page's bytes decoded by its mark
// or named character set, its visible text with line ends, and section marks where the page's
// own links point (or, in a book, where its contents entries point).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace shell {

// A place a contents entry points to: the element whose id (or anchor name) is the fragment.
struct HtmlTarget {
    std::u16string fragment;
    int number = 0;  // the entry's section number
};

// The page's characters: UTF-16 after FF FE (or FE FF), UTF-8 after EF BB BF, else the charset
// the page's first kilobyte names (UTF-8, Windows-1250, ISO-8859-2); with none of these, UTF-8
// when the bytes are valid UTF-8, else Windows-1250.
std::u16string decodePageBytes(const std::string& bytes);

// Appends the page's visible text to `out` (not the head, scripts or styles) until `out` holds
// more than `stopAt` characters. Line ends are CR LF; a section mark goes after a CR. Without
// `targets` the page's links to its own fragments are numbered from 1 in order, each marked
// before its text and again before its target; with them only the targets are marked.
void extractHtmlText(const std::u16string& page, std::u16string& out, std::size_t stopAt,
                     const std::vector<HtmlTarget>* targets);

// Converts the page at a device path. 1 when the converted text was written, 0 for another
// extension or a failed read or write (nothing is written then).
int convertHtmlToText(const char16_t* path);

}  // namespace shell
