// Splitting a program's output in tests: into lines, and a line into its separated fields.
// Header only, so a test that links none of our libraries can use it too.
#pragma once

#include <cstdlib>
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

// The lines of `text` that hold `word`, in order.
inline std::vector<std::string> linesWith(const std::string& text, const std::string& word) {
    std::vector<std::string> out;
    for (const std::string& line : lines(text))
        if (line.find(word) != std::string::npos)
            out.push_back(line);
    return out;
}

// The leading numbers of the lines of `text` that hold `word`: the device-time stamps of a
// log's matching entries, in order.
inline std::vector<double> stampsWith(const std::string& text, const std::string& word) {
    std::vector<double> out;
    for (const std::string& line : linesWith(text, word))
        out.push_back(std::atof(line.c_str()));
    return out;
}

}  // namespace test
