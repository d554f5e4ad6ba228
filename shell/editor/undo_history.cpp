// Opening, filling and reversing undo records (undo_history.h). A reversal either completes or
// puts the text back as it found it, so the record can be tried again.

#include "shell/editor/undo_history.h"

#include <algorithm>
#include <new>
#include <utility>

#include "shell/editor/text_runs.h"

namespace shell {

namespace {

using SavedText = std::unique_ptr<char16_t[]>;

// Keeps the records as a stack in doc.undo, the newest at undoTop, with -1 for none. Characters
// typed over or deleted by key gather in pendingChars until a flush appends them to the newest
// record, so a flush has to come before another record opens or the newest is reversed. Undoing
// turns a record into one replacement of text at an offset and pops it only once that has
// succeeded. Saved-text buffers come from a non-throwing allocation of at least one slot, so even
// for a count of 0 null means that memory failed.
SavedText allocateText(int32_t count) {
    return SavedText(new (std::nothrow) char16_t[std::max(count, 1)]);
}

// count characters from the offset; null when they are not there or memory fails.
SavedText takeText(const EditorDocument& doc, int32_t offset, int32_t count) {
    SavedText text = allocateText(count);
    if (text && !copyRun(doc, offset, count, text.get()))
        text.reset();
    return text;
}

void popNewestRecord(EditorDocument& doc) {
    // Assigning an empty record also frees the saved text the slot owned.
    doc.undo[doc.undoTop] = UndoRecord{};
    --doc.undoTop;
}

// Replaces `removeCount` characters at the offset by n others. On failure the text is put back.
bool replaceRun(EditorDocument& doc, int32_t offset, int32_t removeCount, const char16_t* chars,
                int32_t n) {
    const int32_t cursor = cursorOffset(doc);
    // The copy is made before anything is removed, since it is the only way back if the insertion
    // below stops short.
    SavedText removed = allocateText(removeCount);
    if (!removed || !copyRun(doc, offset, removeCount, removed.get()) ||
        !removeRun(doc, offset, removeCount)) {
        cursorToOffset(doc, cursor);
        return false;
    }
    // removeRun has left the cursor at the offset, so the new characters go in there. With n = 0
    // chars may be null and is not passed on.
    const int32_t inserted = n > 0 ? insertRunAtCursor(doc, chars, n) : 0;
    if (inserted == n)
        return true;
    // Takes out just the part that went in, which also returns the cursor to the offset for
    // putting the old text back.
    removeRun(doc, offset, inserted);
    insertRunAtCursor(doc, removed.get(), removeCount);
    cursorToOffset(doc, cursor);
    return false;
}

// Reverses the newest record, which exists; false when the text could not be restored.
bool reverseNewest(EditorDocument& doc) {
    const UndoRecord& record = doc.undo[doc.undoTop];
    const char16_t* saved = record.savedText.get();
    switch (record.kind) {
        case kUndoTyping:
        case kUndoInsertedText:
        case kUndoPastedBlock:
            return replaceRun(doc, record.offset, record.insertedCount, nullptr, 0);
        case kUndoTypingOver: {
            // Characters appended at the end of the text were saved as 0: they just go.
            std::u16string restored;
            // With "ab" at the end of the text typed over by "xyz", the saved characters are a, b,
            // 0: three characters are removed and two put back.
            for (int32_t i = 0; i < record.savedCount; ++i)
                if (saved[i] != 0)
                    restored += saved[i];
            if (!replaceRun(doc, record.offset, record.savedCount, restored.data(),
                            static_cast<int32_t>(restored.size())))
                return false;
            return cursorToOffset(doc, record.offset);
        }
        case kUndoDeleteForward:
            return replaceRun(doc, record.offset, 0, saved, record.savedCount) &&
                   cursorToOffset(doc, record.offset);
        // Backspacing over "abc" saves c, b, a, so the order is turned round first. The cursor
        // stays behind the restored text, where backspacing began, unlike in the other deletions,
        // which move it back to the start.
        case kUndoDeleteBackward: {
            std::u16string restored(saved, saved + record.savedCount);
            std::reverse(restored.begin(), restored.end());
            return replaceRun(doc, record.offset, 0, restored.data(), record.savedCount);
        }
        case kUndoDeletion:
            return replaceRun(doc, record.savedOffset, 0, saved, record.savedCount) &&
                   cursorToOffset(doc, record.savedOffset);
        default:
            return false;
    }
}

}  // namespace

int undoneMessage(int kind) {
    // Indexed by kind, so slot 0 only fills the place below kUndoTyping; both delete keys share
    // 627.
    static constexpr int kMessages[] = {0, 625, 626, 627, 627, 628, 629, 630};
    return kind >= kUndoTyping && kind <= kUndoDeletion ? kMessages[kind] : 0;
}

int beginUndoRecordAt(EditorDocument& doc, int kind, int32_t count, int32_t offset) {
    if (kind < kUndoTyping || kind > kUndoDeletion || count < 0)
        return 0;
    SavedText saved;
    // The text is taken before the history is touched, so a failure here leaves pending characters
    // and records as they were.
    if (kind == kUndoDeletion && !(saved = takeText(doc, offset, count)))
        return 0;
    // Pending characters belong to the record that is newest now; once undoTop moves they would be
    // joined to the wrong one.
    if (doc.undoTop >= 0 && doc.pendingCount > 0 && !flushOverwrittenChars(doc))
        return 0;
    if (doc.undoTop >= kUndoRecords - 1)
        dropOldestUndoRecord(doc);
    ++doc.undoTop;
    UndoRecord& record = doc.undo[doc.undoTop];
    record = UndoRecord{};
    record.kind = static_cast<int16_t>(kind);
    record.offset = offset;
    if (kind == kUndoInsertedText || kind == kUndoPastedBlock)
        record.insertedCount = count;
    if (kind == kUndoDeletion) {
        record.savedText = std::move(saved);
        record.savedOffset = offset;
        record.savedCount = count;
    }
    // A flush has already emptied the buffer; this matters when no record was open and leftover
    // characters would otherwise count towards the new one.
    doc.pendingCount = 0;
    return 1;
}

int beginUndoRecord(EditorDocument& doc, int kind, int32_t count) {
    return beginUndoRecordAt(doc, kind, count, cursorOffset(doc));
}

// The record's savedCount must be set beforehand, as it decides how much is copied; opening a
// record of a kind other than kUndoDeletion leaves it at 0. On failure the record keeps what it
// had.
int saveTextForUndo(EditorDocument& doc) {
    if (doc.undoTop < 0)
        return 0;
    UndoRecord& record = doc.undo[doc.undoTop];
    const int32_t offset = cursorOffset(doc);
    SavedText saved = takeText(doc, offset, record.savedCount);
    if (!saved)
        return 0;
    record.savedText = std::move(saved);
    record.savedOffset = offset;
    return 1;
}

int flushOverwrittenChars(EditorDocument& doc) {
    if (doc.undoTop < 0 || doc.pendingCount <= 0)
        return 0;
    UndoRecord& record = doc.undo[doc.undoTop];
    // Both parts go into a new buffer, and the record changes only after it is filled, so without
    // memory the pending characters stay for another try. With 5 saved and 3 pending, the new ones
    // take places 5 to 7 of 8.
    SavedText joined = allocateText(record.savedCount + doc.pendingCount);
    if (!joined)
        return 0;
    if (record.savedText)
        std::copy_n(record.savedText.get(), record.savedCount, joined.get());
    std::copy_n(doc.pendingChars.begin(), doc.pendingCount, joined.get() + record.savedCount);
    record.savedText = std::move(joined);
    record.savedCount += doc.pendingCount;
    doc.pendingChars.fill(0);
    doc.pendingCount = 0;
    return 1;
}

// Has to be called before the character is overwritten or deleted, because it reads the text under
// the cursor.
int rememberOverwrittenChar(EditorDocument& doc, int kind) {
    if (doc.undoTop < 0)
        return 0;
    // Opening the new record flushes the full buffer into the old one and empties it, so the next
    // character lands in slot 0 and the new record starts at the present cursor.
    if (doc.pendingCount >= kPendingLimit && !beginUndoRecord(doc, kind, 0))
        return 0;
    doc.pendingChars[doc.pendingCount++] = charAtOffset(doc, cursorOffset(doc));
    return 1;
}

void dropOldestUndoRecord(EditorDocument& doc) {
    if (doc.undoTop < 0)
        return;
    // With undoTop at 99, records 1 to 99 move to 0 to 98. The last slot is then cleared, as
    // moving leaves its kind and counts behind.
    std::move(doc.undo.begin() + 1, doc.undo.begin() + doc.undoTop + 1, doc.undo.begin());
    doc.undo[doc.undoTop] = UndoRecord{};
    --doc.undoTop;
}

int undoLastEdit(EditorDocument& doc) {
    if (doc.undoTop < 0)
        return kMessageNothingToUndo;
    // The reversal works from savedCount, which does not include pending characters until they are
    // flushed.
    if (doc.pendingCount > 0 && !flushOverwrittenChars(doc))
        return 0;
    // Copied now because popping clears the record, while the loop and the message still need the
    // kind.
    const int kind = doc.undo[doc.undoTop].kind;
    if (!reverseNewest(doc))
        return 0;
    popNewestRecord(doc);
    // A replacement is a deletion and the text put in its place: both go at once, and so do the
    // replacements made before it in one run.
    while (kind == kUndoInsertedText && doc.undoTop >= 0) {
        const int below = doc.undo[doc.undoTop].kind;
        if (below == kUndoDeletion && doc.undo[doc.undoTop].savedCount > 0) {
            // A failure from here on only ends the run: the newest edit is already undone, so its
            // message is still returned, and the record that failed stays on top for the next
            // undo.
            if (!reverseNewest(doc))
                break;
            popNewestRecord(doc);
        }
        if (doc.undoTop < 0 || doc.undo[doc.undoTop].kind != kUndoInsertedText ||
            !reverseNewest(doc))
            break;
        popNewestRecord(doc);
    }
    return undoneMessage(kind);
}

}  // namespace shell
