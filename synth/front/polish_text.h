// Polish words written in UTF-8 in the sources and used as Windows-1250 bytes.
#pragma once

#include <string>

namespace nvl {

// The Windows-1250 form of a UTF-8 literal (made once, when a table is built).
std::string cp1250(const char* utf8);

}  // namespace nvl
