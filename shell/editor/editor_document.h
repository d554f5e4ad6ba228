// The notes editor's text: a fixed store of 4000 line slots of 1000 characters, the order table
// that strings the slots into the document, the cursor, the block marks and the undo history.
// Moving, editing and undoing live beside it (document_moves.h, document_editing.h,
// undo_history.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace shell {

constexpr int kDocumentLines = 4000;    // line slots in the store
constexpr int kSlotUnits = 1000;        // characters a slot holds
constexpr int kLastForwardLine = 3999;  // cursorToNextChar never enters this line
constexpr int kUndoRecords = 100;       // the history's depth; the 101st pushes out the first
constexpr int kPendingLimit = 99;       // characters the pending buffer holds before a new record
constexpr int kEditorNameUnits = 260;   // file name and folder, without the terminator
constexpr char16_t kDefaultNoteName[] = u"notatka.txt";
constexpr char16_t kDefaultNoteFolder[] = u"\\Flashdisk\\Notes\\";

// One change the undo can reverse. Places are character offsets from the document's start, so
// they stay true whatever slots the text moves into between the change and its undo.
struct UndoRecord {
    int16_t kind = 0;                       // 1..7 (undo_history.h), 0 free
    std::unique_ptr<char16_t[]> savedText;  // characters the undo puts back
    int32_t savedOffset = 0;                // where a counted deletion (kind 7) took them from
    int32_t savedCount = 0;
    int32_t offset = 0;         // where the change happened
    int32_t insertedCount = 0;  // characters the change inserted
};

// The place and change count after the last typing or delete-key press: the next press of the
// same kind continues its record only when nothing else happened in between.
struct LastEditPress {
    int kind = 0;
    int32_t offset = 0;
    uint64_t changeCount = 0;
};

struct EditorDocument {
    struct FreeStore {
        void operator()(char16_t* store) const { std::free(store); }
    };

    // Allocated zero-filled, so slots never written cost no memory.
    std::unique_ptr<char16_t[], FreeStore> text;
    std::unique_ptr<uint16_t[]> lineUsed;   // per slot: 1 when it holds a line
    std::unique_ptr<int16_t[]> lineOrder;   // document line n lies in slot lineOrder[n]
    std::unique_ptr<int16_t[]> lineLength;  // per slot: characters held, 0..1000
    std::u16string fileName;
    std::u16string folder;  // with its trailing backslash
    // The file this text was read from when some of its bytes could not be read as text (saving
    // over it would lose them): a save there asks first. Empty otherwise.
    std::u16string partlyReadFrom;

    int32_t cursorLine = 0;
    int32_t cursorColumn = 0;
    int32_t blockStartLine = 0;
    int32_t blockStartColumn = 0;
    int32_t blockEndLine = 0;
    int32_t blockEndColumn = 0;
    int32_t lineCount = 1;

    int16_t undoTop = -1;  // newest record, -1 for none
    std::array<UndoRecord, kUndoRecords> undo;
    int32_t pendingCount = 0;  // characters typed over or deleted, not yet saved
    std::array<char16_t, kPendingLimit + 1> pendingChars{};

    uint64_t changeCount = 0;  // grows with every change of the text
    LastEditPress lastPress;
};

// A document place: line of the document (not slot) and column.
struct TextPosition {
    int32_t line = 0;
    int32_t column = 0;
};

// Lifecycle and names ---------------------------------------------------------------------------

// Allocates the line tables and the store; a null name or folder, or one of 261 characters or
// more, gives the defaults. 0, with nothing allocated and one error-log line, when memory fails.
int initEditorDocument(EditorDocument& doc, const char16_t* fileName, const char16_t* folder);
// Frees the undo texts, the store and the tables. Harmless on a freed or never made document.
void freeEditorDocument(EditorDocument& doc);
// Empties the text, the marks and the undo history of an initialised document; names stay.
// The text no longer stands for a file read in part (partlyReadFrom is emptied).
void clearEditorText(EditorDocument& doc);
// A name shorter than 257 characters; a folder shorter than 261. 0 for null or longer.
int setEditorFileName(EditorDocument& doc, const char16_t* name);
int setEditorFolder(EditorDocument& doc, const char16_t* folder);

// Places and offsets ----------------------------------------------------------------------------

int32_t documentLength(const EditorDocument& doc);
// The offset of (line, column); -1 when the line does not exist or the column lies past it.
int32_t offsetOfPosition(const EditorDocument& doc, int32_t line, int32_t column);
int32_t cursorOffset(const EditorDocument& doc);
// The place of an offset: the line that holds its character, or the last line at its length for
// the document's end. False (and pos untouched) for an offset outside 0..documentLength.
bool positionOfOffset(const EditorDocument& doc, int32_t offset, TextPosition& pos);
// The cursor onto the offset; false, the cursor unchanged, when it lies outside the text.
bool cursorToOffset(EditorDocument& doc, int32_t offset);
// The character at the offset, 0 outside the text.
char16_t charAtOffset(const EditorDocument& doc, int32_t offset);

// Slot access for the operations: the slot of document line n and its characters.
inline int slotOf(const EditorDocument& doc, int32_t line) {
    return doc.lineOrder[line];
}
inline char16_t* slotText(const EditorDocument& doc, int slot) {
    return doc.text.get() + static_cast<std::ptrdiff_t>(slot) * kSlotUnits;
}
inline int32_t lengthOfLine(const EditorDocument& doc, int32_t line) {
    return doc.lineLength[slotOf(doc, line)];
}

// Line table operations -------------------------------------------------------------------------

// Moves the order entries after the cursor line down by one; 0 at 4000 lines.
int openLineSlot(EditorDocument& doc);
// A free slot as a new empty line after the cursor line; 0 when none is free.
int insertEmptyLineAfter(EditorDocument& doc);
// Removes the cursor line when it is not the only nor the last line; its slot becomes free.
int removeCurrentLine(EditorDocument& doc);

}  // namespace shell
