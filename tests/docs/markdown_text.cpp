/*
 * Reads a page of the source tree into lines, then picks fenced blocks, "## " sections and option
 * names out of text already in memory. The lines from sourceLines feed the other functions, and a
 * section's own lines can go back into firstFencedBlock to find the block inside it. The block
 * search and the section split share one test for a fence, so they agree on where a block starts
 * and ends.
 */
#include "tests/docs/markdown_text.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include "tests/support/build_paths.h"

namespace docs {

namespace {

bool isFence(const std::string& line) {
    // The whole line must match: "```cpp" and "``` " are fences, while "```c++" or an indented
    // fence is ordinary text.
    static const std::regex fence("```[A-Za-z]*\\s*");
    return std::regex_match(line, fence);
}

}  // namespace

std::optional<std::vector<std::string>> sourceLines(const std::string& relative) {
    std::ifstream in(std::string(SOURCE_TREE) + "/" + relative);
    if (!in)
        return std::nullopt;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::optional<std::vector<std::string>> firstFencedBlock(const std::vector<std::string>& lines,
                                                         std::size_t from) {
    // The min keeps the start inside the vector: with 5 lines and `from` 9 the search begins at
    // the end and gives nothing.
    auto open = std::find_if(lines.begin() + std::min(from, lines.size()), lines.end(), isFence);
    if (open == lines.end())
        return std::nullopt;
    auto close = std::find_if(open + 1, lines.end(), isFence);
    if (close == lines.end())
        return std::nullopt;
    return std::vector<std::string>(open + 1, close);
}

std::vector<Section> sections(const std::vector<std::string>& lines) {
    std::vector<Section> out;
    bool inBlock = false;  // a "## " inside a fenced block is not a heading
    for (const std::string& line : lines) {
        if (isFence(line))
            inBlock = !inBlock;
        if (!inBlock && line.rfind("## ", 0) == 0)
            out.push_back(Section{line.substr(3), {}});
        else if (!out.empty())
            out.back().lines.push_back(line);
    }
    return out;
}

std::vector<std::string> optionsIn(const std::string& text) {
    static const std::regex option("--[a-z][a-z0-9-]*");
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        if (std::find(out.begin(), out.end(), it->str()) == out.end())
            out.push_back(it->str());
    return out;
}

}  // namespace docs
