// A plain comparison at each start in turn: a mismatch moves the start by one, so a match that
// begins inside a failed partial one ("aab" in "aaab") is still found.

#include "shell/editor/text_search.h"

#include "VStrings"
#include "shell/editor/document_moves.h"
#include "shell/editor/document_reader.h"

namespace shell {

namespace {

bool matchesAt(DocumentReader& reader, int32_t start, const std::u16string& text,
               bool caseSensitive) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = reader.at(start + static_cast<int32_t>(i));
        if (c != text[i] && (caseSensitive || foldCase(c) != text[i]))
            return false;
    }
    return true;
}

void markRange(EditorDocument& doc, int32_t from, int32_t to) {
    TextPosition first;
    TextPosition last;
    positionOfOffset(doc, from, first);
    positionOfOffset(doc, to, last);
    doc.blockStartLine = first.line;
    doc.blockStartColumn = first.column;
    doc.blockEndLine = last.line;
    doc.blockEndColumn = last.column;
}

}  // namespace

int findText(EditorDocument& doc, const std::u16string& text, bool caseSensitive, bool forward) {
    if (text.empty() || !doc.text)
        return 0;
    std::u16string wanted = text;
    if (!caseSensitive)
        for (char16_t& c : wanted)
            c = foldCase(c);
    DocumentReader reader(doc);
    const int32_t size = static_cast<int32_t>(wanted.size());
    const int32_t lastStart = reader.length() - size;
    const int32_t cursor = cursorOffset(doc);
    // Only starts whose first character is right need the full comparison.
    const auto startFits = [&](int32_t start) {
        const char16_t c = reader.at(start);
        return (c == wanted[0] || (!caseSensitive && foldCase(c) == wanted[0])) &&
               matchesAt(reader, start, wanted, caseSensitive);
    };
    int32_t found = -1;
    if (forward) {
        for (int32_t start = cursor; start <= lastStart && found < 0; ++start)
            if (startFits(start))
                found = start;
    } else {
        for (int32_t start = std::min(cursor - 1, lastStart); start >= 0 && found < 0; --start)
            if (startFits(start))
                found = start;
    }
    if (found < 0)
        return 0;
    const int32_t last = found + size - 1;
    if (forward) {
        markRange(doc, found, last);
        cursorToOffset(doc, found + 1);
    } else {
        markRange(doc, last, found);
        cursorToOffset(doc, found);
    }
    return 1;
}

}  // namespace shell
