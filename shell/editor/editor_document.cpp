// The document's lifecycle, its names, the mapping between offsets and (line, column), and the
// three line-table operations. Moving and editing are in their own files.

#include "shell/editor/editor_document.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "shell/core/error_log.h"

namespace shell {

namespace {

// Keeps a text as lines spread over fixed-size slots and lets callers address it by character
// offset. A line is reached in two steps, from its number to a slot through the order table and
// from the slot to its characters and length, so adding or removing a line shifts order entries
// while the other lines' text stays where it lies. The store pointer also tells whether the
// document is initialised: the offset and line operations give up when it is null, so
// initEditorDocument has to succeed first.
constexpr std::size_t kStoreUnits = static_cast<std::size_t>(kDocumentLines) * kSlotUnits;

// Stops counting at 261, one past kEditorNameUnits, so a very long name is not scanned to its end.
// That capped result still fails the callers' limits of 257 and 261.
std::size_t nameLength(const char16_t* name) {
    std::size_t n = 0;
    while (name[n] != 0 && n <= kEditorNameUnits)
        ++n;
    return n;
}

// The name when shorter than limit characters, else the fallback.
std::u16string nameOrDefault(const char16_t* name, std::size_t limit, const char16_t* fallback) {
    if (name == nullptr || nameLength(name) >= limit)
        return fallback;
    return name;
}

void resetTables(EditorDocument& doc) {
    std::fill_n(doc.lineUsed.get(), kDocumentLines, 0);
    std::fill_n(doc.lineOrder.get(), kDocumentLines, 0);
    std::fill_n(doc.lineLength.get(), kDocumentLines, 0);
    // The first line owns slot 0 from the start, so no new line is ever handed the same slot.
    doc.lineUsed[0] = 1;
    doc.lineCount = 1;
    doc.cursorLine = doc.cursorColumn = 0;
    doc.blockStartLine = doc.blockStartColumn = 0;
    doc.blockEndLine = doc.blockEndColumn = 0;
    for (UndoRecord& record : doc.undo)
        record = UndoRecord{};
    doc.undoTop = -1;
    doc.pendingCount = 0;
    doc.pendingChars.fill(0);
    doc.lastPress = LastEditPress{};
    // The count goes on growing instead of restarting, so it differs from the 0 just put into
    // lastPress and the next press cannot pass for a continuation.
    ++doc.changeCount;
}

}  // namespace

// The names must not point into doc's own strings, because the first step clears those before the
// names are read.
int initEditorDocument(EditorDocument& doc, const char16_t* fileName, const char16_t* folder) {
    freeEditorDocument(doc);
    // All four blocks are held in locals until each is known to exist. On a failure the locals
    // release what was obtained and doc stays in its freed state. The three tables come
    // uninitialised from new; resetTables fills them.
    std::unique_ptr<uint16_t[]> used(new (std::nothrow) uint16_t[kDocumentLines]);
    std::unique_ptr<int16_t[]> order(new (std::nothrow) int16_t[kDocumentLines]);
    std::unique_ptr<int16_t[]> length(new (std::nothrow) int16_t[kDocumentLines]);
    // The store comes from calloc, so FreeStore must release it with free and not with delete.
    std::unique_ptr<char16_t[], EditorDocument::FreeStore> store(
        static_cast<char16_t*>(std::calloc(kStoreUnits, sizeof(char16_t))));
    if (!used || !order || !length || !store) {
        logError(__FILE_NAME__, __LINE__, "initEditorDocument: no memory for the document");
        return 0;
    }
    doc.lineUsed = std::move(used);
    doc.lineOrder = std::move(order);
    doc.lineLength = std::move(length);
    doc.text = std::move(store);
    doc.fileName = nameOrDefault(fileName, kEditorNameUnits + 1, kDefaultNoteName);
    doc.folder = nameOrDefault(folder, kEditorNameUnits + 1, kDefaultNoteFolder);
    resetTables(doc);
    return 1;
}

void freeEditorDocument(EditorDocument& doc) {
    for (UndoRecord& record : doc.undo)
        record = UndoRecord{};
    doc.undoTop = -1;
    doc.pendingCount = 0;
    doc.text.reset();
    doc.folder.clear();
    doc.fileName.clear();
    doc.lineUsed.reset();
    doc.lineOrder.reset();
    doc.lineLength.reset();
    // A freed document still counts one line although it has no tables, so code that walks the
    // lines has to test doc.text first.
    doc.lineCount = 1;
    doc.cursorLine = doc.cursorColumn = 0;
}

void clearEditorText(EditorDocument& doc) {
    doc.partlyReadFrom.clear();
    if (!doc.text)
        return;
    // Only slots in use hold characters; the rest of the store was never written or is zero.
    for (int slot = 0; slot < kDocumentLines; ++slot)
        if (doc.lineUsed[slot] || doc.lineLength[slot])
            std::fill_n(slotText(doc, slot), kSlotUnits, u'\0');
    // This must follow the wiping loop, which reads lineUsed and lineLength to find the slots that
    // need it.
    resetTables(doc);
}

int setEditorFileName(EditorDocument& doc, const char16_t* name) {
    // A name of 256 characters is the longest accepted. On refusal the old name stays.
    if (name == nullptr || nameLength(name) >= 257)
        return 0;
    doc.fileName = name;
    return 1;
}

int setEditorFolder(EditorDocument& doc, const char16_t* folder) {
    if (folder == nullptr || nameLength(folder) >= kEditorNameUnits + 1)
        return 0;
    doc.folder = folder;
    return 1;
}

// Nothing is added between lines, so the end of one line and the start of the next share an
// offset. The full store gives 4000 * 1000 = 4,000,000, well within int32_t.
int32_t documentLength(const EditorDocument& doc) {
    int32_t total = 0;
    if (!doc.text)
        return 0;
    for (int32_t line = 0; line < doc.lineCount; ++line)
        total += lengthOfLine(doc, line);
    return total;
}

int32_t offsetOfPosition(const EditorDocument& doc, int32_t line, int32_t column) {
    // A column equal to the line's length is accepted, as the place just after its last character.
    if (!doc.text || line < 0 || line >= doc.lineCount || column < 0 ||
        column > lengthOfLine(doc, line))
        return -1;
    int32_t offset = column;
    for (int32_t n = 0; n < line; ++n)
        offset += lengthOfLine(doc, n);
    return offset;
}

int32_t cursorOffset(const EditorDocument& doc) {
    const int32_t offset = offsetOfPosition(doc, doc.cursorLine, doc.cursorColumn);
    // A cursor that fits no place in the text counts as the document's start.
    return offset < 0 ? 0 : offset;
}

bool positionOfOffset(const EditorDocument& doc, int32_t offset, TextPosition& pos) {
    if (!doc.text || offset < 0)
        return false;
    int32_t start = 0;
    for (int32_t line = 0; line < doc.lineCount; ++line) {
        const int32_t length = lengthOfLine(doc, line);
        if (offset < start + length) {
            pos = {line, offset - start};
            return true;
        }
        start += length;
    }
    if (offset != start)
        return false;
    pos = {doc.lineCount - 1, lengthOfLine(doc, doc.lineCount - 1)};
    return true;
}

bool cursorToOffset(EditorDocument& doc, int32_t offset) {
    TextPosition pos;
    if (!positionOfOffset(doc, offset, pos))
        return false;
    doc.cursorLine = pos.line;
    doc.cursorColumn = pos.column;
    return true;
}

char16_t charAtOffset(const EditorDocument& doc, int32_t offset) {
    TextPosition pos;
    // The document's end is a valid place without a character, hence the extra column test.
    if (!positionOfOffset(doc, offset, pos) || pos.column >= lengthOfLine(doc, pos.line))
        return 0;
    return slotText(doc, slotOf(doc, pos.line))[pos.column];
}

int openLineSlot(EditorDocument& doc) {
    if (!doc.text || doc.lineCount >= kDocumentLines)
        return 0;
    int16_t* order = doc.lineOrder.get();
    const int32_t after = doc.cursorLine + 1;
    std::memmove(order + after + 1, order + after,
                 static_cast<std::size_t>(doc.lineCount - after) * sizeof(int16_t));
    return 1;
}

int insertEmptyLineAfter(EditorDocument& doc) {
    if (!doc.text || doc.cursorLine < 0 || doc.cursorLine >= kDocumentLines - 1 ||
        doc.lineCount >= kDocumentLines)
        return 0;
    const uint16_t* used = doc.lineUsed.get();
    const int slot = static_cast<int>(std::find(used, used + kDocumentLines, 0) - used);
    // The slot is checked before the table is shifted, so a refusal leaves the order as it was.
    if (slot == kDocumentLines || !openLineSlot(doc))
        return 0;
    doc.lineUsed[slot] = 1;
    doc.lineLength[slot] = 0;
    slotText(doc, slot)[0] = 0;
    doc.lineOrder[doc.cursorLine + 1] = static_cast<int16_t>(slot);
    ++doc.lineCount;
    return 1;
}

// Refusing the last line means the cursor's line number stays valid: it then names the line that
// followed the removed one. The removed text is not recorded for undo here.
int removeCurrentLine(EditorDocument& doc) {
    if (!doc.text || doc.lineCount <= 1 || doc.cursorLine < 0 ||
        doc.cursorLine >= doc.lineCount - 1)
        return 0;
    const int slot = slotOf(doc, doc.cursorLine);
    // Wiping comes before the length is zeroed, since the length says how much to wipe. It keeps
    // free slots blank, which clearEditorText relies on when it skips them.
    std::fill_n(slotText(doc, slot), doc.lineLength[slot], u'\0');
    doc.lineUsed[slot] = 0;
    doc.lineLength[slot] = 0;
    int16_t* order = doc.lineOrder.get();
    std::memmove(order + doc.cursorLine, order + doc.cursorLine + 1,
                 static_cast<std::size_t>(doc.lineCount - doc.cursorLine - 1) * sizeof(int16_t));
    --doc.lineCount;
    order[doc.lineCount] = 0;
    doc.cursorColumn = 0;
    ++doc.changeCount;
    return 1;
}

}  // namespace shell
