// Reading a document by character offset, for the moves that walk far: the line starts are
// taken once, and reading near the last place read costs no search. Not for use across a change.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/editor/editor_document.h"

namespace shell {

constexpr char16_t kCr = 13;
constexpr char16_t kLf = 10;

// Words are separated by everything at or below 32.
inline bool isWordSeparator(char16_t c) {
    return c <= 32;
}

class DocumentReader {
public:
    explicit DocumentReader(const EditorDocument& doc);

    int32_t length() const { return m_starts.back(); }
    // 0 outside the text.
    char16_t at(int32_t offset);
    // The first offset at or after `from` holding c, or length() when there is none.
    int32_t findForward(int32_t from, char16_t c);
    // The last offset before `before` holding c, or -1.
    int32_t findBack(int32_t before, char16_t c);

private:
    // The line holding the offset's character (offset below length()).
    int32_t lineOf(int32_t offset);

    const EditorDocument& m_doc;
    std::vector<int32_t> m_starts;  // offset of each line's start, then the length
    int32_t m_line = 0;             // the line read last
};

}  // namespace shell
