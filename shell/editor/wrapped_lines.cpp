// Wrapped lines and pages: each paragraph is broken, from its start, after the last blank that
// fits in the line length, or after exactly that many characters when none does. Finding a line
// walks its paragraph from the start once; a page goes on from there line by line.

#include <algorithm>
#include <deque>

#include "shell/editor/document_moves.h"
#include "shell/editor/document_reader.h"

namespace shell {

namespace {

bool isBreakBlank(char16_t c) {
    return c == 32 || c == 9;
}

// One wrapped line: its first character, the end of its visible text (exclusive) and the start of
// the line after it (-1 when it runs to the end of the text).
struct WrappedLine {
    int32_t start = 0;
    int32_t end = 0;
    int32_t next = -1;
};

class LineWalker {
public:
    LineWalker(DocumentReader& reader, int lineLength)
        : m_reader(reader), m_lineLength(std::max(lineLength, 1)) {}

    // The start of the paragraph holding the offset's character.
    int32_t paragraphStart(int32_t offset) { return m_reader.findBack(offset, kLf) + 1; }
    // Known: no LF between the offset and `until`, so the line search need not look there.
    void knowNoLineEndBefore(int32_t until) { m_clearUntil = until; }

    WrappedLine lineAt(int32_t start) {
        const int32_t length = m_reader.length();
        const int32_t limit = start + m_lineLength;  // the first character that does not fit
        // A line end within the line, or right after it (CR LF after a full line), ends it.
        const int32_t searchEnd = std::min(limit + 2, length);
        for (int32_t i = std::max(start, m_clearUntil); i < searchEnd; ++i) {
            if (m_reader.at(i) != kLf)
                continue;
            const int32_t end = (i > start && m_reader.at(i - 1) == kCr) ? i - 1 : i;
            if (end - start <= m_lineLength)
                return {start, end, i + 1};
            break;
        }
        if (length - start <= m_lineLength)
            return {start, length, -1};
        for (int32_t i = limit - 1; i >= start; --i)
            if (isBreakBlank(m_reader.at(i)))
                return {start, i + 1, i + 1};
        return {start, limit, limit};
    }

    // The wrapped line holding the offset.
    WrappedLine lineHolding(int32_t offset) {
        const int32_t start = paragraphStart(offset);
        knowNoLineEndBefore(offset);
        WrappedLine line = lineAt(start);
        while (line.next >= 0 && line.next <= offset)
            line = lineAt(line.next);
        return line;
    }

    // Up to `count` starts of the wrapped lines before the one starting at `start`, nearest last.
    std::deque<int32_t> startsBefore(int32_t start, int count) {
        std::deque<int32_t> starts;
        int32_t target = start;
        while (static_cast<int>(starts.size()) < count && target > 0) {
            const int32_t paragraph = paragraphStart(target - 1);
            knowNoLineEndBefore(target - 1);
            std::deque<int32_t> inParagraph;
            for (WrappedLine line = lineAt(paragraph);; line = lineAt(line.next)) {
                inParagraph.push_back(line.start);
                if (static_cast<int>(inParagraph.size() + starts.size()) > count)
                    inParagraph.pop_front();
                if (line.next < 0 || line.next >= target)
                    break;
            }
            starts.insert(starts.begin(), inParagraph.begin(), inParagraph.end());
            target = paragraph;
        }
        return starts;
    }

private:
    DocumentReader& m_reader;
    int m_lineLength;
    int32_t m_clearUntil = 0;
};

// The cursor onto the line at the distance from its start, held within its visible text.
int placeOnLine(EditorDocument& doc, const WrappedLine& line, int32_t distance) {
    const int32_t last = std::max(line.end - line.start - 1, 0);
    return cursorToOffset(doc, line.start + std::min(distance, last)) ? 1 : 0;
}

}  // namespace

int cursorToWrappedLineStart(EditorDocument& doc, int lineLength) {
    DocumentReader reader(doc);
    LineWalker walker(reader, lineLength);
    return cursorToOffset(doc, walker.lineHolding(cursorOffset(doc)).start) ? 1 : 0;
}

int cursorToWrappedLineEnd(EditorDocument& doc, int lineLength) {
    DocumentReader reader(doc);
    LineWalker walker(reader, lineLength);
    const WrappedLine line = walker.lineHolding(cursorOffset(doc));
    return cursorToOffset(doc, std::max(line.end - 1, line.start)) ? 1 : 0;
}

int cursorToNextWrappedLine(EditorDocument& doc, int lineLength) {
    return cursorToNextPage(doc, lineLength, 1);
}

int cursorToPrevWrappedLine(EditorDocument& doc, int lineLength) {
    return cursorToPrevPage(doc, lineLength, 1);
}

int cursorToNextPage(EditorDocument& doc, int lineLength, int pageLength) {
    DocumentReader reader(doc);
    LineWalker walker(reader, lineLength);
    const int32_t offset = cursorOffset(doc);
    WrappedLine line = walker.lineHolding(offset);
    const int32_t distance = offset - line.start;
    int steps = 0;
    while (steps < pageLength && line.next >= 0) {
        line = walker.lineAt(line.next);
        ++steps;
    }
    if (steps == 0)
        return 0;
    return placeOnLine(doc, line, distance) && steps == pageLength ? 1 : 0;
}

int cursorToPrevPage(EditorDocument& doc, int lineLength, int pageLength) {
    DocumentReader reader(doc);
    LineWalker walker(reader, lineLength);
    const int32_t offset = cursorOffset(doc);
    const WrappedLine current = walker.lineHolding(offset);
    const std::deque<int32_t> starts = walker.startsBefore(current.start, std::max(pageLength, 0));
    if (starts.empty())
        return 0;
    const WrappedLine line = walker.lineAt(starts.front());
    return placeOnLine(doc, line, offset - current.start) &&
                   static_cast<int>(starts.size()) == pageLength
               ? 1
               : 0;
}

void wrappedLineAt(const EditorDocument& doc, int lineLength, int32_t offset, int32_t& start,
                   int32_t& end) {
    DocumentReader reader(doc);
    LineWalker walker(reader, lineLength);
    const WrappedLine line = walker.lineHolding(offset);
    start = line.start;
    end = line.end;
}

void forEachWrappedLine(const EditorDocument& doc, int lineLength,
                        const std::function<bool(int32_t, int32_t)>& visit) {
    DocumentReader reader(doc);
    LineWalker walker(reader, lineLength);
    for (WrappedLine line = walker.lineAt(0);; line = walker.lineAt(line.next)) {
        if (!visit(line.start, line.next < 0 ? reader.length() : line.next) || line.next < 0)
            return;
    }
}

int32_t wrappedLineNumber(const EditorDocument& doc, int lineLength, int32_t offset) {
    DocumentReader reader(doc);
    LineWalker walker(reader, lineLength);
    int32_t number = 1;
    for (WrappedLine line = walker.lineAt(0); line.next >= 0 && line.next <= offset &&
                                              (line.next < reader.length() || offset == line.next);
         line = walker.lineAt(line.next))
        ++number;
    return number;
}

}  // namespace shell
