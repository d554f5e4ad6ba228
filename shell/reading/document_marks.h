// The document reader's marks: the positions the user marked in a document, always led by the
// start (1), and their file beside the document ("<name>.zkl": decimal positions, each followed
// by a blank). Moving to a mark and reading from it are the reader's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

class DocumentMarks {
public:
    static constexpr std::size_t kMostMarks = 99;  // a 100th mark is refused

    DocumentMarks() = default;
    // Parses a marks file's text for a document of `size` characters: the first entry stands
    // for the start; after it reading stops at a 0 or at anything that is no number, and
    // negative, past-the-end, repeated and surplus positions are left out.
    DocumentMarks(const std::string& text, int64_t size);

    enum class Adding { Added, Present, Full };
    Adding add(int64_t position);
    // False when no mark is there; the start is never removed.
    bool remove(int64_t position);
    bool contains(int64_t position) const;
    // The nearest mark after / before the position; 0 when there is none.
    int64_t after(int64_t position) const;
    int64_t before(int64_t position) const;

    const std::vector<int64_t>& positions() const { return m_positions; }
    // The file's text: "1 120 4000 ".
    std::string text() const;

private:
    std::vector<int64_t> m_positions{1};  // ascending
};

// The marks file of a document: its last three characters replaced by "zkl".
std::u16string marksFilePath(const std::u16string& documentPath);
// The marks of the file (only the start when it is missing or unreadable).
DocumentMarks loadMarks(const std::u16string& path, int64_t size);
// Replaces the file by the marks' text through the safe save; false (logged, with the warning
// cue) when it failed, the old file then being whole.
bool saveMarks(const std::u16string& path, const DocumentMarks& marks);

}  // namespace shell
