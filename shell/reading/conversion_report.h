// The reading applications' lines in the report log: what a conversion cut, refused or could not
// read, and the documents the reader could not take. Nothing is written before the common
// services are bound.
#pragma once

#include <memory>
#include <string>

#include "shell/reading/zip_archive.h"

namespace shell {

// One line: "<source>: <what>: <path in UTF-8>".
void reportReading(const char* source, const std::string& what, const char16_t* path);
// One line: "Document conversion: <what>: <path in UTF-8>".
void reportConversion(const std::string& what, const char16_t* path);
// A DOCX or EPUB document's archive for conversion; null, with its report line, when it is no
// readable archive.
std::unique_ptr<ZipArchive> openArchiveToConvert(const char16_t* path);

}  // namespace shell
