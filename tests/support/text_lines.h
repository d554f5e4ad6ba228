// Splitting a program's output in tests: into lines, and a line into its separated fields.
// Header only, so a test that links none of our libraries can use it too.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace test {

// The pieces of `text` between separators; a trailing separator adds no empty piece.
inline std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string piece; std::getline(in, piece, separator);)
        out.push_back(piece);
    return out;
}

inline std::vector<std::string> lines(const std::string& text) {
    return splitText(text, '\n');
}

}  // namespace test
