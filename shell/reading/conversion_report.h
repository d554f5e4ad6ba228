// The reading applications' lines in the report log: what a conversion cut, refused or could not
// read, and the documents the reader could not take. Nothing is written before the common
// services are bound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/reading/zip_archive.h"

namespace shell {

// One line: "<source>: <what>: <path in UTF-8>".
void reportReading(const char* source, const std::string& what, const char16_t* path);
// One line: "Document conversion: <what>: <path in UTF-8>".
void reportConversion(const std::string& what, const char16_t* path);
// While one lives, the conversion lines reported on its thread are also kept in it ("<what>:
// <path>"), for a caller that says them itself (doc-to-text prints why a conversion failed).
// The innermost of nested ones keeps them.
class ConversionLines {
public:
    ConversionLines();
    ~ConversionLines();
    ConversionLines(const ConversionLines&) = delete;
    ConversionLines& operator=(const ConversionLines&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }

private:
    friend void reportConversion(const std::string& what, const char16_t* path);
    std::vector<std::string> m_lines;
    ConversionLines* m_outer;
};

// A DOCX or EPUB document's archive for conversion; null, with its report line, when it is no
// readable archive.
std::unique_ptr<ZipArchive> openArchiveToConvert(const char16_t* path);

}  // namespace shell
