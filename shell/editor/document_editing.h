// Changing an editor document's text: one character at the cursor, counted stretches and the
// marked block, with the undo records they open (undo_history.h). Results: 1 done, 0 refused or
// failed with the text unchanged unless the line says otherwise.
#pragma once

#include <cstdint>

#include "shell/editor/editor_document.h"

namespace shell {

// Marks. The block runs from the earlier mark to the later one, both characters included; an end
// at the end of the text takes the text to its end.
// The cursor as block start (one step back first when it is on an LF).
int setBlockStart(EditorDocument& doc);
// The cursor as block end (one step on first when it is on a CR), then the cursor one back.
int setBlockEnd(EditorDocument& doc);
void clearBlock(EditorDocument& doc);
// The block as offset and count; false when a mark lies outside the text or the block is empty.
bool blockRange(const EditorDocument& doc, int32_t& first, int32_t& count);

// Inserts ch (not 0) at the cursor and moves past it. Refused at 4000 lines when the line holds
// 999 characters or more. A full line carries its last character into the next line (or a new
// one). With countForUndo, record undoTop (which must exist) counts the character.
int insertCharAtCursor(EditorDocument& doc, char16_t ch, int countForUndo);
// 1 when insertCharAtCursor would take a character at the cursor.
int canInsertAtCursor(const EditorDocument& doc);
// Deletes the character under the cursor; a line left empty is removed unless it is the last.
int deleteCharAtCursor(EditorDocument& doc);
// Deletes exactly n characters from the cursor, whatever slots they lie in; 0, nothing deleted,
// when fewer remain. With recordUndo they are first saved in a record of kind 7.
int deleteChars(EditorDocument& doc, int32_t n, int recordUndo);
// deleteChars of the block from its start, recorded.
int deleteBlock(EditorDocument& doc);
// Types ch over the character under the cursor (a blank appended first at the end of the text);
// the old one goes to the pending buffer (0 for the appended blank). Needs an open record.
int overwriteCharAtCursor(EditorDocument& doc, char16_t ch);
// Inserts the source's block at the target's cursor, stopping at the first refusal; with
// recordUndo and something inserted, a record of kind 6 on the target. 1 when all went in.
int copyBlockInto(const EditorDocument& source, EditorDocument& target, int recordUndo);
// Inserts count characters at the cursor, stopping at the first refusal (or a 0); with
// recordUndo and something inserted, a record of kind 5. 1 when all went in.
int insertText(const char16_t* text, EditorDocument& doc, int32_t count, int recordUndo);
// The block into buffer with a terminating 0; 0 when it does not fit in capacity units.
int copyBlockToText(const EditorDocument& doc, char16_t* buffer, int32_t capacity);
// 1 when the block holds only blanks, CR and LF.
int isBlockBlank(const EditorDocument& doc);

}  // namespace shell
