// What the editor's editing keys do to a document, each with its undo record: typing, typing
// over, the two delete keys, the block keys against the clipboard document, and undo. Refusals
// change nothing; the cues and spoken answers around them are the editor's.
#pragma once

#include <string>

#include "shell/editor/document_moves.h"
#include "shell/editor/editor_document.h"

namespace shell {

// Types ch at the cursor. A run of typing at the place the last press left the cursor continues
// its record (kind 1); anything else in between begins a new one.
int typeChar(EditorDocument& doc, char16_t ch);
// Types ch over the character under the cursor (kind 2, a new record every 99 characters).
int typeCharOver(EditorDocument& doc, char16_t ch);
// The delete key: the character under the cursor, a CR LF pair as one (kind 3). 0 at the end.
int deleteForward(EditorDocument& doc);
// The backspace key: the character before the cursor, a CR LF pair as one (kind 4). 0 at the
// text's start.
int deleteBackward(EditorDocument& doc);
// Replaces the clipboard's text by the block, the clipboard's block then covering it all.
int copyBlock(EditorDocument& doc, EditorDocument& clipboard);
// Replaces the clipboard's text by the text, its block then covering it all.
int setClipboardText(EditorDocument& clipboard, const std::u16string& text);
// The clipboard's block at the cursor (kind 6).
int pasteBlock(EditorDocument& doc, const EditorDocument& clipboard);
// copyBlock, then the block deleted (kind 7).
int cutBlock(EditorDocument& doc, EditorDocument& clipboard);
// The block deleted (kind 7).
int deleteMarkedBlock(EditorDocument& doc);
// undoLastEdit, its message spoken on the system stream; returns the message, 0 when the undo
// failed (nothing is said then).
int undoEdit(EditorDocument& doc);

// The reading voice's language as the sentence moves ask it, through the bound speech manager.
LanguageClasses readingLanguageClasses();

}  // namespace shell
