// The block marks and the editing operations over counted stretches and blocks, with the undo
// records they open. Single characters and whole runs go in and out through text_runs.h.

#include "shell/editor/document_editing.h"

#include <algorithm>
#include <memory>
#include <new>

#include "shell/editor/document_moves.h"
#include "shell/editor/document_reader.h"
#include "shell/editor/text_runs.h"
#include "shell/editor/undo_history.h"

namespace shell {

namespace {

// Inserts the characters at the cursor; with recordUndo a record of the kind at the former
// cursor. Pending characters are saved first, so the record cannot fail once the text changed.
int insertRecorded(EditorDocument& doc, const char16_t* chars, int32_t count, int recordUndo,
                   int kind) {
    if (recordUndo && doc.undoTop >= 0 && doc.pendingCount > 0 && !flushOverwrittenChars(doc))
        return 0;
    // Read before the insertion moves the cursor; the undo record needs the place where the
    // stretch begins.
    const int32_t offset = cursorOffset(doc);
    const int32_t inserted = insertRunAtCursor(doc, chars, count);
    // The record counts what went in, not what was asked for: when 7 of 10 characters fit, it
    // covers 7 and the result is still 0.
    if (recordUndo && inserted > 0)
        beginUndoRecordAt(doc, kind, inserted, offset);
    return inserted == count ? 1 : 0;
}

}  // namespace

int setBlockStart(EditorDocument& doc) {
    // Stepping off the LF puts the mark on the CR before it, so a block that starts at a line end
    // takes the CR LF pair whole.
    if (charAtCursor(doc) == kLf)
        cursorToPrevChar(doc);
    doc.blockStartLine = doc.cursorLine;
    doc.blockStartColumn = doc.cursorColumn;
    return 1;
}

int setBlockEnd(EditorDocument& doc) {
    if (charAtCursor(doc) == kCr)
        cursorToNextChar(doc);
    doc.blockEndLine = doc.cursorLine;
    doc.blockEndColumn = doc.cursorColumn;
    // The mark is already stored, so this moves the cursor alone: from a CR at offset 10 the mark
    // lands on the LF at 11 and the cursor returns to 10.
    cursorToPrevChar(doc);
    return 1;
}

void clearBlock(EditorDocument& doc) {
    doc.blockStartLine = doc.blockStartColumn = 0;
    doc.blockEndLine = doc.blockEndColumn = 0;
}

bool blockRange(const EditorDocument& doc, int32_t& first, int32_t& count) {
    if (!doc.text)
        return false;
    int32_t start = offsetOfPosition(doc, doc.blockStartLine, doc.blockStartColumn);
    int32_t end = offsetOfPosition(doc, doc.blockEndLine, doc.blockEndColumn);
    if (start < 0 || end < 0)
        return false;
    if (end < start)
        std::swap(start, end);
    // The character under the end mark belongs to the block, hence end + 1; the cap covers a mark
    // at the text's end. In 10 characters, marks at 2 and 5 give 4, marks at 7 and 10 give 3, and
    // two marks at 10 give 0, which is refused.
    const int32_t length = std::min(end + 1, documentLength(doc)) - start;
    if (length <= 0)
        return false;
    first = start;
    count = length;
    return true;
}

int deleteChars(EditorDocument& doc, int32_t n, int recordUndo) {
    if (!doc.text || n <= 0)
        return 0;
    const int32_t offset = cursorOffset(doc);
    if (documentLength(doc) - offset < n)
        return 0;
    // The record saves the characters while they are still in the text, so it must come before the
    // removal; if it fails, nothing has been deleted.
    if (recordUndo && !beginUndoRecordAt(doc, kUndoDeletion, n, offset))
        return 0;
    return removeRun(doc, offset, n) ? 1 : 0;
}

int deleteBlock(EditorDocument& doc) {
    int32_t first = 0;
    int32_t count = 0;
    if (!blockRange(doc, first, count) || !cursorToOffset(doc, first))
        return 0;
    return deleteChars(doc, count, 1);
}

int overwriteCharAtCursor(EditorDocument& doc, char16_t ch) {
    // The full pending buffer is refused before the text is touched, which keeps the store into
    // pendingChars below in range.
    if (!doc.text || ch == 0 || doc.undoTop < 0 ||
        doc.pendingCount >= static_cast<int32_t>(doc.pendingChars.size()))
        return 0;
    const int32_t offset = cursorOffset(doc);
    char16_t old = 0;
    if (offset >= documentLength(doc)) {
        if (!cursorToOffset(doc, offset) || !insertCharAtCursor(doc, u' ', 0))
            return 0;
    } else {
        old = charAtOffset(doc, offset);
    }
    // The place is worked out from the saved offset, not the cursor: the cursor may rest past its
    // line's end, and appending the blank has moved it on.
    TextPosition at;
    positionOfOffset(doc, offset, at);
    slotText(doc, slotOf(doc, at.line))[at.column] = ch;
    // This write goes straight into the slot, so the change is counted by hand; continuesPress
    // compares the count to see whether the document was touched between presses.
    ++doc.changeCount;
    doc.pendingChars[doc.pendingCount++] = old;
    cursorToOffset(doc, offset + 1);
    return 1;
}

int copyBlockInto(const EditorDocument& source, EditorDocument& target, int recordUndo) {
    int32_t first = 0;
    int32_t count = 0;
    if (!target.text || !blockRange(source, first, count))
        return 0;
    // A copy first: the source may be the target itself.
    const std::unique_ptr<char16_t[]> chars(new (std::nothrow) char16_t[count]);
    if (!chars || !copyRun(source, first, count, chars.get()))
        return 0;
    return insertRecorded(target, chars.get(), count, recordUndo, kUndoPastedBlock);
}

int insertText(const char16_t* text, EditorDocument& doc, int32_t count, int recordUndo) {
    if (!doc.text || text == nullptr || count <= 0)
        return 0;
    return insertRecorded(doc, text, count, recordUndo, kUndoInsertedText);
}

int copyBlockToText(const EditorDocument& doc, char16_t* buffer, int32_t capacity) {
    int32_t first = 0;
    int32_t count = 0;
    // One unit is kept for the closing 0: a block of 9 characters needs a capacity of 10.
    if (buffer == nullptr || !blockRange(doc, first, count) || count >= capacity ||
        !copyRun(doc, first, count, buffer))
        return 0;
    buffer[count] = 0;
    return 1;
}

int isBlockBlank(const EditorDocument& doc) {
    int32_t first = 0;
    int32_t count = 0;
    if (!blockRange(doc, first, count))
        return 0;
    DocumentReader reader(doc);
    for (int32_t i = first; i < first + count; ++i) {
        const char16_t c = reader.at(i);
        // Narrower than isWordSeparator: a tab makes the block non-blank, although the word moves
        // skip over it.
        if (c != 32 && c != kCr && c != kLf)
            return 0;
    }
    return 1;
}

}  // namespace shell
