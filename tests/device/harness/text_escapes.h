// The harness's text escapes for a command line: \r \n \t \\ and \uXXXX.
#pragma once

#include <string>

namespace harness {

// The text with its escapes turned into characters; false for a broken escape.
bool unescape(const std::string& text, std::u16string& out);

}  // namespace harness
