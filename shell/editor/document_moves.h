// Moving an editor document's cursor: by character, word, sentence, paragraph, wrapped line and
// page, and to the text's ends. Each returns 1 when it moved as asked and 0 when it could not
// (the cursor then stays unless the line says otherwise). Reading what is under it is the editor's.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/editor/editor_document.h"

namespace shell {

// A character class of the reading language, as the speech manager answers it.
using LanguageCharTest = int (*)(void* descriptor, char16_t c);

// What sentence moves ask of the reading language: letters, digits and the intonation set (the
// sentence ends). A test left null answers no.
struct LanguageClasses {
    void* descriptor = nullptr;
    LanguageCharTest isLetter = nullptr;
    LanguageCharTest isDigit = nullptr;
    LanguageCharTest isIntonation = nullptr;
};

// The character under the cursor; 0 at the end of the text.
char16_t charAtCursor(const EditorDocument& doc);
// One character on; never onto line 3999. At the end of the text the cursor goes to the end of
// the last line it may reach, 1 only when that moved it.
int cursorToNextChar(EditorDocument& doc);
// One character back; at the start (0, 0) and 0.
int cursorToPrevChar(EditorDocument& doc);
// cursorToNextChar, else cursorToDocumentEnd; when both fail an empty line is opened after the
// cursor line and the cursor goes onto it.
int cursorToNextCharOrAppend(EditorDocument& doc);
int cursorToDocumentStart(EditorDocument& doc);
// The last line at its length; 1 when that length is not 1000.
int cursorToDocumentEnd(EditorDocument& doc);
int isCursorAtDocumentEnd(const EditorDocument& doc);
// n single steps; 0 at the first step that fails.
int cursorBackBy(EditorDocument& doc, int32_t n);
int cursorForwardBy(EditorDocument& doc, int32_t n);

// Words are runs of characters above 32.
int cursorToPrevWord(EditorDocument& doc);
int cursorToNextWord(EditorDocument& doc);
// Back to just after the last sentence end (intonation character of 32 or above) before the
// cursor, then over blanks up to the cursor; the text's start when there is none.
int cursorToSentenceStart(EditorDocument& doc, const LanguageClasses& language);
// The start of the sentence before the one holding the cursor; 0 at the first sentence.
int cursorToPrevSentence(EditorDocument& doc, const LanguageClasses& language);
// From the cursor on to the next sentence end, then to the next letter or digit.
int cursorToNextSentence(EditorDocument& doc, const LanguageClasses& language);
// Paragraphs end with LF (after CR).
int cursorToPrevParagraph(EditorDocument& doc);
int cursorToNextParagraph(EditorDocument& doc);

// Wrapped lines of at most lineLength characters (wrapped_lines.cpp): a paragraph is broken after
// the last blank that fits, or after exactly lineLength characters when no blank does.
int cursorToWrappedLineStart(EditorDocument& doc, int lineLength);
// The last visible character of the wrapped line (a line end under it is stepped over).
int cursorToWrappedLineEnd(EditorDocument& doc, int lineLength);
// To the next or previous wrapped line at the same distance from its start, as far as it goes.
int cursorToNextWrappedLine(EditorDocument& doc, int lineLength);
int cursorToPrevWrappedLine(EditorDocument& doc, int lineLength);
// pageLength wrapped lines on or back, as far as they go; 1 only when all of them were there.
int cursorToNextPage(EditorDocument& doc, int lineLength, int pageLength);
int cursorToPrevPage(EditorDocument& doc, int lineLength, int pageLength);
// The wrapped line holding the offset: its first offset and the end of its visible text.
void wrappedLineAt(const EditorDocument& doc, int lineLength, int32_t offset, int32_t& start,
                   int32_t& end);
// Every wrapped line from the text's start, in one walk: visit(start, stop), stop being the start
// of the line after it (its line end included) or the text's length; false from visit ends it.
void forEachWrappedLine(const EditorDocument& doc, int lineLength,
                        const std::function<bool(int32_t start, int32_t stop)>& visit);
// The number of the wrapped line holding the offset, 1 for the first; the text's end counts
// as the last line.
int32_t wrappedLineNumber(const EditorDocument& doc, int lineLength, int32_t offset);

}  // namespace shell
