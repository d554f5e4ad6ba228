// The undo history every editor document carries: up to 100 records of seven kinds, the pending
// buffer that collects characters typed over or deleted by the keys, and their reversal. There is
// no redo. Speaking the result is the caller's (editing_actions.h).
#pragma once

#include <cstdint>

#include "shell/editor/editor_document.h"

namespace shell {

enum UndoKind : int16_t {
    kUndoTyping = 1,          // insertedCount characters typed at offset
    kUndoTypingOver = 2,      // savedCount characters typed over from offset (0: appended)
    kUndoDeleteForward = 3,   // savedText deleted at offset, in order
    kUndoDeleteBackward = 4,  // savedText deleted backwards ending at offset, last first
    kUndoInsertedText = 5,    // insertedCount characters of a replacement or a pasted text
    kUndoPastedBlock = 6,     // insertedCount characters of a block pasted at offset
    kUndoDeletion = 7,        // savedText of savedCount characters taken from savedOffset
};

constexpr int kMessageNothingToUndo = 631;
// The message an undo of the kind speaks: 625 typing, 626 typing over, 627 either delete key,
// 628 a replacement or pasted text, 629 a pasted block, 630 a deleted block; 0 for no kind.
int undoneMessage(int kind);

// Opens a record of the kind at the cursor (kinds 5 and 6 with count inserted characters, kind 7
// saving the count characters from the cursor). Pending characters go into the record before;
// the 101st record pushes out the oldest. 0, the history unchanged, when memory fails.
int beginUndoRecord(EditorDocument& doc, int kind, int32_t count);
// The same at a given offset, for changes recorded after they were made.
int beginUndoRecordAt(EditorDocument& doc, int kind, int32_t count, int32_t offset);
// The newest record's savedCount characters from the cursor into its saved text.
int saveTextForUndo(EditorDocument& doc);
// Moves the pending characters into the newest record (after any it holds). 0 when there is no
// record, nothing pending, or no memory.
int flushOverwrittenChars(EditorDocument& doc);
// Puts the character under the cursor into the pending buffer; at 99 pending characters a new
// record of the kind begins first. Needs an open record.
int rememberOverwrittenChar(EditorDocument& doc, int kind);
void dropOldestUndoRecord(EditorDocument& doc);
// Reverses the newest record and returns the message that says so (625..630); 631 when there is
// nothing to undo. 0 when the reversal failed: the text and the record are left as they were.
int undoLastEdit(EditorDocument& doc);

}  // namespace shell
