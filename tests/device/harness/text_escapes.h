// Texts on the harness's command lines and in its output, with the escapes \r \n \t \\ \uXXXX
// both ways (a surrogate or other control character is written as its \uXXXX).
#pragma once

#include <string>

namespace harness {

// The text with its escapes turned into characters; false for a broken escape.
bool unescape(const std::string& text, std::u16string& out);
std::string escape(const std::u16string& text);

}  // namespace harness
