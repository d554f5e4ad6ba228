// Characters into and out of the store: one at the cursor as the typing keys need it, and whole
// runs in one pass (text_runs.h). Every unit of a slot past its line's length stays 0.

#include "shell/editor/text_runs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "shell/editor/document_editing.h"

namespace shell {

namespace {

// Edits the document's text, which lies in fixed slots put in order by the lineOrder table. Single
// characters go in and out at the cursor; runs are placed by their offset in the whole text, may
// cross many lines, and open or drop lines as they go. Every edit keeps three things in step: the
// order table, the length of each slot and the zeros behind that length. A run counts as one
// change, and the cursor is set again from an offset at its end, because line numbers shift when
// lines are opened or dropped.
bool cursorInText(const EditorDocument& doc) {
    return doc.text && doc.cursorLine >= 0 && doc.cursorLine < doc.lineCount &&
           doc.cursorColumn >= 0 && doc.cursorColumn <= lengthOfLine(doc, doc.cursorLine);
}

// Free slots for `count` new lines after `line`, their order entries opened; false when the
// lines or slots run out (nothing changed then).
bool openLinesAfter(EditorDocument& doc, int32_t line, int32_t count, int16_t* slots) {
    if (doc.lineCount + count > kDocumentLines)
        return false;
    // The slots are collected before the table is touched, so a shortage leaves the document as it
    // was.
    int found = 0;
    for (int slot = 0; slot < kDocumentLines && found < count; ++slot)
        if (!doc.lineUsed[slot])
            slots[found++] = static_cast<int16_t>(slot);
    if (found < count)
        return false;
    int16_t* order = doc.lineOrder.get();
    std::memmove(order + line + 1 + count, order + line + 1,
                 static_cast<std::size_t>(doc.lineCount - line - 1) * sizeof(int16_t));
    for (int32_t i = 0; i < count; ++i) {
        order[line + 1 + i] = slots[i];
        doc.lineUsed[slots[i]] = 1;
        doc.lineLength[slots[i]] = 0;
    }
    doc.lineCount += count;
    return true;
}

// Drops document line `line` from the order table and frees its slot (already emptied).
void dropLine(EditorDocument& doc, int32_t line) {
    // The slot is looked up before the order entries close over it. The cursor is left alone, so
    // the caller must set it again.
    const int slot = slotOf(doc, line);
    doc.lineUsed[slot] = 0;
    doc.lineLength[slot] = 0;
    int16_t* order = doc.lineOrder.get();
    std::memmove(order + line, order + line + 1,
                 static_cast<std::size_t>(doc.lineCount - line - 1) * sizeof(int16_t));
    --doc.lineCount;
    order[doc.lineCount] = 0;
}

// The characters a run inserts, followed by the tail of the line it goes into.
class RunSource {
public:
    RunSource(const char16_t* chars, int32_t n, const char16_t* tail, int32_t tailLength)
        : m_chars(chars), m_n(n), m_tail(tail), m_size(n + tailLength) {}
    int32_t size() const { return m_size; }
    void copy(int32_t from, int32_t count, char16_t* out) const {
        for (int32_t i = 0; i < count; ++i, ++from)
            out[i] = from < m_n ? m_chars[from] : m_tail[from - m_n];
    }

private:
    const char16_t* m_chars;
    int32_t m_n;
    const char16_t* m_tail;
    int32_t m_size;
};

// Whether n characters from the offset lie in the text; `at` is where the first one lies.
bool runInText(const EditorDocument& doc, int32_t offset, int32_t n, TextPosition& at) {
    return doc.text && n >= 0 && positionOfOffset(doc, offset, at) &&
           n <= documentLength(doc) - offset;
}

int32_t insertOneByOne(EditorDocument& doc, const char16_t* chars, int32_t n) {
    int32_t inserted = 0;
    // Stops at the first character refused, so the result can be less than n.
    while (inserted < n && insertCharAtCursor(doc, chars[inserted], 0))
        ++inserted;
    return inserted;
}

}  // namespace

int canInsertAtCursor(const EditorDocument& doc) {
    if (!cursorInText(doc))
        return 0;
    if (doc.lineCount < kDocumentLines)
        return 1;
    // After a full line the character belongs at the start of the next one.
    const int32_t target = doc.cursorColumn == kSlotUnits ? doc.cursorLine + 1 : doc.cursorLine;
    // With no line left to open, one unit must stay spare: a character put into the last unit
    // makes insertCharAtCursor open a new line. With slots of 1000, a line of 998 takes one more
    // and a line of 999 does not.
    return target < doc.lineCount && lengthOfLine(doc, target) < kSlotUnits - 1 ? 1 : 0;
}

int insertCharAtCursor(EditorDocument& doc, char16_t ch, int countForUndo) {
    // A zero is refused because it marks unused units, and counting for undo needs an entry at
    // undoTop to count in.
    if (ch == 0 || !canInsertAtCursor(doc) || (countForUndo && doc.undoTop < 0))
        return 0;
    int32_t line = doc.cursorLine;
    int32_t column = doc.cursorColumn;
    const bool afterFullLine = column == kSlotUnits;
    if (afterFullLine) {
        const int32_t target = line + 1;
        // The cursor still stands on the full line here, so the empty line is opened behind that
        // one.
        if (target == doc.lineCount && !insertEmptyLineAfter(doc))
            return 0;
        line = target;
        column = 0;
    }
    const int slot = slotOf(doc, line);
    char16_t* text = slotText(doc, slot);
    const int32_t length = doc.lineLength[slot];
    doc.cursorLine = line;
    if (length < kSlotUnits) {
        std::memmove(text + column + 1, text + column,
                     static_cast<std::size_t>(length - column) * sizeof(char16_t));
        text[column] = ch;
        doc.lineLength[slot] = static_cast<int16_t>(length + 1);
        doc.lineUsed[slot] = 1;
        doc.cursorColumn = column + 1;
        if (column == kSlotUnits - 1) {
            // The slot is full: typing goes on in a new line after it.
            if (!insertEmptyLineAfter(doc))
                return 0;
            doc.cursorLine = line + 1;
            doc.cursorColumn = 0;
        }
    } else {
        // The line is full, so its last character moves on to the next line.
        const char16_t carried = text[kSlotUnits - 1];
        std::memmove(text + column + 1, text + column,
                     static_cast<std::size_t>(kSlotUnits - 1 - column) * sizeof(char16_t));
        text[column] = ch;
        doc.cursorColumn = column + 1;
        const int32_t next = line + 1;
        // A full next line is not pushed along in its turn: a new line holding just the carried
        // character goes between the two.
        if (next < doc.lineCount && lengthOfLine(doc, next) < kSlotUnits) {
            const int nextSlot = slotOf(doc, next);
            char16_t* nextText = slotText(doc, nextSlot);
            const int32_t nextLength = doc.lineLength[nextSlot];
            std::memmove(nextText + 1, nextText,
                         static_cast<std::size_t>(nextLength) * sizeof(char16_t));
            nextText[0] = carried;
            doc.lineLength[nextSlot] = static_cast<int16_t>(nextLength + 1);
        } else {
            if (!insertEmptyLineAfter(doc))
                return 0;
            const int newSlot = slotOf(doc, next);
            slotText(doc, newSlot)[0] = carried;
            doc.lineLength[newSlot] = 1;
        }
    }
    ++doc.changeCount;
    if (countForUndo)
        ++doc.undo[doc.undoTop].insertedCount;
    return 1;
}

int deleteCharAtCursor(EditorDocument& doc) {
    if (!cursorInText(doc))
        return 0;
    const int32_t offset = cursorOffset(doc);
    // A column behind a line's last character has nothing under it, so the cursor is placed afresh
    // from its offset; if it still stands at the line's end, there is nothing to delete.
    if (!cursorToOffset(doc, offset) || doc.cursorColumn >= lengthOfLine(doc, doc.cursorLine))
        return 0;
    const int slot = slotOf(doc, doc.cursorLine);
    char16_t* text = slotText(doc, slot);
    const int32_t length = doc.lineLength[slot];
    std::memmove(text + doc.cursorColumn, text + doc.cursorColumn + 1,
                 static_cast<std::size_t>(length - doc.cursorColumn - 1) * sizeof(char16_t));
    text[length - 1] = 0;
    doc.lineLength[slot] = static_cast<int16_t>(length - 1);
    ++doc.changeCount;
    // An emptied line is removed while the cursor is still on it; the offset then finds the
    // cursor's place in the changed lines.
    if (length == 1)
        removeCurrentLine(doc);
    cursorToOffset(doc, offset);
    return 1;
}

int32_t insertRunAtCursor(EditorDocument& doc, const char16_t* chars, int32_t n) {
    if (!cursorInText(doc) || chars == nullptr || n <= 0)
        return 0;
    // The run is cut at its first zero, which cannot be stored as text.
    n = static_cast<int32_t>(std::find(chars, chars + n, u'\0') - chars);
    const int32_t offset = cursorOffset(doc);
    TextPosition at;
    if (n == 0 || !positionOfOffset(doc, offset, at))
        return 0;
    // At a line's start the room left at the end of the line before is used first.
    if (at.column == 0 && at.line > 0)
        at = {at.line - 1, lengthOfLine(doc, at.line - 1)};
    const int slot = slotOf(doc, at.line);
    char16_t* text = slotText(doc, slot);
    const int32_t length = doc.lineLength[slot];
    // The tail is copied out because the run is written over its place in the slot.
    std::array<char16_t, kSlotUnits> tail;
    std::copy(text + at.column, text + length, tail.begin());
    const RunSource source(chars, n, tail.data(), length - at.column);

    const int32_t firstTake = std::min(source.size(), kSlotUnits - at.column);
    const int32_t rest = source.size() - firstTake;
    const bool hasNext = at.line + 1 < doc.lineCount;
    const int32_t roomNext = hasNext ? kSlotUnits - lengthOfLine(doc, at.line + 1) : 0;
    int32_t newLines = 0;
    // Whole slots are opened until the remainder fits in front of the next line. With slots of
    // 1000, column 600 of a line of 900 and a run of 2500, the source is 2800: 400 go into this
    // line and 2400 remain. If the next line has room for 500, two lines are opened and 400 go in
    // front of it; with room for 300, a third line takes them.
    for (int32_t left = rest; left > roomNext; left -= std::min(left, kSlotUnits))
        ++newLines;
    std::array<int16_t, kDocumentLines> slots;
    // A failure has changed nothing, so the characters can still go in singly, using what room
    // there is around the cursor.
    if (!openLinesAfter(doc, at.line, newLines, slots.data())) {
        cursorToOffset(doc, offset);
        return insertOneByOne(doc, chars, n);
    }

    source.copy(0, firstTake, text + at.column);
    // The line does not get shorter here, as the run and its tail reach at least as far as the old
    // text, so no old units are left behind the new length.
    doc.lineLength[slot] = static_cast<int16_t>(at.column + firstTake);
    doc.lineUsed[slot] = 1;
    int32_t from = firstTake;
    for (int32_t i = 0; i < newLines; ++i) {
        const int32_t take = std::min(source.size() - from, kSlotUnits);
        source.copy(from, take, slotText(doc, slots[i]));
        doc.lineLength[slots[i]] = static_cast<int16_t>(take);
        from += take;
    }
    if (from < source.size()) {
        // The line that followed before now comes after all the opened ones.
        const int nextSlot = slotOf(doc, at.line + 1 + newLines);
        char16_t* nextText = slotText(doc, nextSlot);
        const int32_t nextLength = doc.lineLength[nextSlot];
        const int32_t left = source.size() - from;
        // Its text makes way first; the count of new lines ensured that both parts fit in the
        // slot.
        std::memmove(nextText + left, nextText,
                     static_cast<std::size_t>(nextLength) * sizeof(char16_t));
        source.copy(from, left, nextText);
        doc.lineLength[nextSlot] = static_cast<int16_t>(nextLength + left);
    }
    ++doc.changeCount;
    cursorToOffset(doc, offset + n);
    return n;
}

bool removeRun(EditorDocument& doc, int32_t offset, int32_t n) {
    TextPosition at;
    if (!runInText(doc, offset, n, at))
        return false;
    int32_t line = at.line;
    int32_t column = at.column;
    // With lines of 1000, 1000 and 500, removing 1200 from offset 900 takes 100 from the first
    // line, drops the second and takes 100 from the third, leaving 900 and 400. Short lines are
    // not joined.
    for (int32_t left = n; left > 0;) {
        const int slot = slotOf(doc, line);
        const int32_t length = doc.lineLength[slot];
        if (column >= length) {
            ++line;
            column = 0;
            continue;
        }
        const int32_t take = std::min(left, length - column);
        char16_t* text = slotText(doc, slot);
        std::memmove(text + column, text + column + take,
                     static_cast<std::size_t>(length - column - take) * sizeof(char16_t));
        std::fill(text + length - take, text + length, u'\0');
        doc.lineLength[slot] = static_cast<int16_t>(length - take);
        left -= take;
        // A line emptied whole was entered at column 0, so after the drop the same line number and
        // column point to the start of the one that followed. The last line is kept even when
        // empty, so the document does not run out of lines.
        if (length == take && line < doc.lineCount - 1)
            dropLine(doc, line);
        else if (left > 0) {
            ++line;
            column = 0;
        }
    }
    if (n > 0)
        ++doc.changeCount;
    cursorToOffset(doc, offset);
    return true;
}

bool copyRun(const EditorDocument& doc, int32_t offset, int32_t n, char16_t* out) {
    TextPosition at;
    if (!runInText(doc, offset, n, at))
        return false;
    int32_t line = at.line;
    int32_t column = at.column;
    // Each round takes what its line still holds, which may be nothing at a line's end. No closing
    // zero is written, and out must have room for n units.
    for (int32_t copied = 0; copied < n; ++line, column = 0) {
        const int32_t take = std::min(n - copied, lengthOfLine(doc, line) - column);
        const char16_t* text = slotText(doc, slotOf(doc, line)) + column;
        std::copy(text, text + take, out + copied);
        copied += take;
    }
    return true;
}

}  // namespace shell
