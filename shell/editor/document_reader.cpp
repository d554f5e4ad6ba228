// Offsets read through the line starts taken once (document_reader.h).

#include "shell/editor/document_reader.h"

#include <algorithm>

namespace shell {

DocumentReader::DocumentReader(const EditorDocument& doc) : m_doc(doc) {
    m_starts.reserve(static_cast<std::size_t>(doc.lineCount) + 1);
    int32_t start = 0;
    for (int32_t line = 0; doc.text && line < doc.lineCount; ++line) {
        m_starts.push_back(start);
        start += lengthOfLine(doc, line);
    }
    // The closing entry gives the last line an end like the others: lengths 5, 0, 3 become 0, 5,
    // 5, 8. Without text it is the sole entry, so length() is 0 and the reads return before
    // lineOf.
    m_starts.push_back(start);
}

int32_t DocumentReader::lineOf(int32_t offset) {
    if (offset >= m_starts[m_line] && offset < m_starts[m_line + 1])
        return m_line;
    // The last line starting at or before the offset: empty lines share their start with the
    // line after them, so this is the one that holds the character.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end() - 1, offset);
    m_line = static_cast<int32_t>(after - m_starts.begin()) - 1;
    return m_line;
}

char16_t DocumentReader::at(int32_t offset) {
    // The 0 lets callers peek one past the end, but it also counts as a word separator, so
    // scanning loops still need their own bounds.
    if (offset < 0 || offset >= length())
        return 0;
    const int32_t line = lineOf(offset);
    return slotText(m_doc, slotOf(m_doc, line))[offset - m_starts[line]];
}

int32_t DocumentReader::findForward(int32_t from, char16_t c) {
    if (from < 0)
        from = 0;
    if (from >= length())
        return length();
    for (int32_t line = lineOf(from); line < m_doc.lineCount; ++line) {
        const char16_t* text = slotText(m_doc, slotOf(m_doc, line));
        const int32_t start = m_starts[line];
        // Nonzero on the starting line at most; later lines are searched from their first
        // character.
        const int32_t first = std::max(from, start) - start;
        const int32_t end = m_starts[line + 1] - start;
        const char16_t* found = std::find(text + first, text + end, c);
        if (found != text + end)
            return start + static_cast<int32_t>(found - text);
    }
    return length();
}

int32_t DocumentReader::findBack(int32_t before, char16_t c) {
    if (before > length())
        before = length();
    if (before <= 0)
        return -1;
    for (int32_t line = lineOf(before - 1); line >= 0; --line) {
        const char16_t* text = slotText(m_doc, slotOf(m_doc, line));
        const int32_t start = m_starts[line];
        // `before` itself is excluded, so a caller can pass in the offset just found to get the
        // match preceding it.
        for (int32_t i = std::min(before, m_starts[line + 1]) - start - 1; i >= 0; --i)
            if (text[i] == c)
                return start + i;
    }
    return -1;
}

}  // namespace shell
