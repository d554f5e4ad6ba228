// The converters' lines in the report log: what a conversion cut, refused or could not read.
// Nothing is written before the common services are bound.
#pragma once

#include <string>

namespace shell {

// One line: "Document conversion: <what>: <path in UTF-8>".
void reportConversion(const std::string& what, const char16_t* path);

}  // namespace shell
