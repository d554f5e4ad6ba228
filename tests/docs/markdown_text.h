// Reading the project's Markdown in tests: its lines, its fenced blocks and its "## " sections.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace docs {

// The lines of a file in the source tree (SOURCE_TREE/relative); nothing when it cannot be read.
std::optional<std::vector<std::string>> sourceLines(const std::string& relative);

// The lines between the first fence ("```", an info word allowed) at or after `from` and the
// fence that closes it; nothing when there is no closed block.
std::optional<std::vector<std::string>> firstFencedBlock(const std::vector<std::string>& lines,
                                                         std::size_t from = 0);

struct Section {
    std::string title;               // the heading's text after "## "
    std::vector<std::string> lines;  // the lines up to the next "## " heading
};

// The "## " sections, in order; what comes before the first one is left out.
std::vector<Section> sections(const std::vector<std::string>& lines);

// The options ("--name") named in `text`, each once, in order of first mention; "--" alone is
// not one.
std::vector<std::string> optionsIn(const std::string& text);

}  // namespace docs
