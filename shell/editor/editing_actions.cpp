// The editing keys' actions over the document operations and the undo history
// (editing_actions.h). A key press continues the newest record only when it is of the same kind
// and nothing else touched the document since the last press.

#include "shell/editor/editing_actions.h"

#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/document_reader.h"
#include "shell/editor/text_runs.h"
#include "shell/editor/undo_history.h"

namespace shell {

namespace {

// Whether this press continues the last one's record. Asking ends the run: only a press that
// succeeds starts the next one (notePress), so a refused press breaks it too.
bool continuesPress(EditorDocument& doc, int kind) {
    const bool continues =
        doc.undoTop >= 0 && doc.undo[doc.undoTop].kind == kind && doc.lastPress.kind == kind &&
        doc.lastPress.changeCount == doc.changeCount && doc.lastPress.offset == cursorOffset(doc);
    doc.lastPress.kind = 0;
    return continues;
}

void notePress(EditorDocument& doc, int kind) {
    doc.lastPress = {kind, cursorOffset(doc), doc.changeCount};
}

void forgetPress(EditorDocument& doc) {
    doc.lastPress.kind = 0;
}

// One character deleted at the offset into the newest record of the kind, whose place then
// follows the cursor the deletion leaves.
bool deleteRemembered(EditorDocument& doc, int32_t offset, int kind) {
    if (!cursorToOffset(doc, offset) || !rememberOverwrittenChar(doc, kind))
        return false;
    if (!removeRun(doc, offset, 1)) {
        --doc.pendingCount;
        return false;
    }
    doc.undo[doc.undoTop].offset = offset;
    return true;
}

}  // namespace

int typeChar(EditorDocument& doc, char16_t ch) {
    const bool continues = continuesPress(doc, kUndoTyping);
    if (ch == 0 || !canInsertAtCursor(doc))
        return 0;
    if (!continues && !beginUndoRecord(doc, kUndoTyping, 0))
        return 0;
    if (!insertCharAtCursor(doc, ch, 1))
        return 0;
    notePress(doc, kUndoTyping);
    return 1;
}

int typeCharOver(EditorDocument& doc, char16_t ch) {
    const bool continues = continuesPress(doc, kUndoTypingOver);
    if (ch == 0 || !doc.text)
        return 0;
    const int32_t offset = cursorOffset(doc);
    // At the end of the text a blank is appended to be typed over.
    if (offset >= documentLength(doc) && (!cursorToOffset(doc, offset) || !canInsertAtCursor(doc)))
        return 0;
    if ((!continues || doc.pendingCount >= kPendingLimit) &&
        !beginUndoRecord(doc, kUndoTypingOver, 0))
        return 0;
    if (!overwriteCharAtCursor(doc, ch))
        return 0;
    notePress(doc, kUndoTypingOver);
    return 1;
}

int deleteForward(EditorDocument& doc) {
    const bool continues = continuesPress(doc, kUndoDeleteForward);
    if (!doc.text)
        return 0;
    DocumentReader reader(doc);
    const int32_t offset = cursorOffset(doc);
    if (offset >= reader.length())
        return 0;
    const int count = reader.at(offset) == kCr && reader.at(offset + 1) == kLf ? 2 : 1;
    if (!continues && !beginUndoRecord(doc, kUndoDeleteForward, 0))
        return 0;
    for (int i = 0; i < count; ++i)
        if (!deleteRemembered(doc, offset, kUndoDeleteForward))
            return 0;
    notePress(doc, kUndoDeleteForward);
    return 1;
}

int deleteBackward(EditorDocument& doc) {
    const bool continues = continuesPress(doc, kUndoDeleteBackward);
    if (!doc.text)
        return 0;
    DocumentReader reader(doc);
    int32_t offset = cursorOffset(doc);
    if (offset <= 0)
        return 0;
    const int count =
        offset >= 2 && reader.at(offset - 1) == kLf && reader.at(offset - 2) == kCr ? 2 : 1;
    if (!continues && !beginUndoRecord(doc, kUndoDeleteBackward, 0))
        return 0;
    // Last character first, so the saved characters read backwards give the text again.
    for (int i = 0; i < count; ++i)
        if (!deleteRemembered(doc, --offset, kUndoDeleteBackward))
            return 0;
    notePress(doc, kUndoDeleteBackward);
    return 1;
}

namespace {

// The clipboard's block over its whole text.
void markWholeClipboard(EditorDocument& clipboard) {
    cursorToDocumentStart(clipboard);
    TextPosition end;
    positionOfOffset(clipboard, documentLength(clipboard), end);
    clipboard.blockStartLine = 0;
    clipboard.blockStartColumn = 0;
    clipboard.blockEndLine = end.line;
    clipboard.blockEndColumn = end.column;
}

}  // namespace

int copyBlock(EditorDocument& doc, EditorDocument& clipboard) {
    forgetPress(doc);
    int32_t first = 0;
    int32_t count = 0;
    if (!clipboard.text || !blockRange(doc, first, count))
        return 0;
    clearEditorText(clipboard);
    const int copied = copyBlockInto(doc, clipboard, 0);
    markWholeClipboard(clipboard);
    return copied;
}

int setClipboardText(EditorDocument& clipboard, const std::u16string& text) {
    if (!clipboard.text)
        return 0;
    clearEditorText(clipboard);
    const int copied = insertText(text.data(), clipboard, static_cast<int32_t>(text.size()), 0);
    markWholeClipboard(clipboard);
    return copied;
}

int pasteBlock(EditorDocument& doc, const EditorDocument& clipboard) {
    forgetPress(doc);
    return copyBlockInto(clipboard, doc, 1);
}

int cutBlock(EditorDocument& doc, EditorDocument& clipboard) {
    return copyBlock(doc, clipboard) && deleteBlock(doc) ? 1 : 0;
}

int deleteMarkedBlock(EditorDocument& doc) {
    forgetPress(doc);
    return deleteBlock(doc);
}

int undoEdit(EditorDocument& doc) {
    forgetPress(doc);
    const int message = undoLastEdit(doc);
    if (message != 0)
        speakCachedMessage(message);
    return message;
}

LanguageClasses readingLanguageClasses() {
    const ShellState& state = shellState();
    const SpeechTable& speech = state.boundFunctions.speech;
    return {state.speech.readingLanguageDescriptor, speech.rh_isLetter, speech.rh_isDigit,
            speech.rh_belongToIntonationPunctuation};
}

}  // namespace shell
