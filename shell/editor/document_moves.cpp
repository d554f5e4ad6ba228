// Cursor moves by character, word, sentence and paragraph, and to the text's ends. Character steps
// go slot by slot as the store lies; the longer moves read by offset (document_reader.h).

#include <algorithm>

#include "shell/editor/document_moves.h"
#include "shell/editor/document_reader.h"

namespace shell {

namespace {

void setCursor(EditorDocument& doc, int32_t line, int32_t column) {
    doc.cursorLine = line;
    doc.cursorColumn = column;
}

// A column past the line's end passes, since typing can leave the cursor there; callers compare it
// with the line length themselves.
bool cursorLineValid(const EditorDocument& doc) {
    return doc.text && doc.cursorLine >= 0 && doc.cursorLine < doc.lineCount &&
           doc.cursorColumn >= 0;
}

bool isSentenceEnd(const LanguageClasses& language, char16_t c) {
    // The lower bound keeps CR and LF, and the 0 read outside the text, from ending a sentence
    // whatever the language's set holds.
    return c >= 32 && language.isIntonation && language.isIntonation(language.descriptor, c);
}

bool isLetterOrDigit(const LanguageClasses& language, char16_t c) {
    return (language.isLetter && language.isLetter(language.descriptor, c)) ||
           (language.isDigit && language.isDigit(language.descriptor, c));
}

// Just after the last sentence end before `offset`, then over blanks up to the offset.
int32_t sentenceStartBefore(DocumentReader& reader, const LanguageClasses& language,
                            int32_t offset) {
    // Starting one before the offset leaves out a sentence end under the cursor, which still
    // belongs to its own sentence. In "Hi. Yo." from offset 5 the search stops at the '.' at 2,
    // and the blank at 3 is skipped to give 4. With no sentence end i reaches -1 and the start is
    // 0.
    int32_t i = offset - 1;
    while (i >= 0 && !isSentenceEnd(language, reader.at(i)))
        --i;
    int32_t start = i + 1;
    while (start < offset && isWordSeparator(reader.at(start)))
        ++start;
    return start;
}

}  // namespace

char16_t charAtCursor(const EditorDocument& doc) {
    if (cursorLineValid(doc) && doc.cursorColumn < lengthOfLine(doc, doc.cursorLine))
        return slotText(doc, slotOf(doc, doc.cursorLine))[doc.cursorColumn];
    // At a line's end the character is the next line's first.
    return charAtOffset(doc, cursorOffset(doc));
}

int cursorToNextChar(EditorDocument& doc) {
    if (!cursorLineValid(doc))
        return 0;
    // A cursor past its line's end (after typing, or on an emptied line) is on the character
    // that follows: the step goes on from there, short of the last line.
    TextPosition on;
    if (doc.cursorColumn >= lengthOfLine(doc, doc.cursorLine) &&
        doc.cursorLine < doc.lineCount - 1 && positionOfOffset(doc, cursorOffset(doc), on) &&
        on.line < kLastForwardLine) {
        doc.cursorLine = on.line;
        doc.cursorColumn = on.column;
    }
    const int32_t line = doc.cursorLine;
    const int32_t column = doc.cursorColumn;
    if (column + 1 < lengthOfLine(doc, line) && column + 1 < kSlotUnits) {
        doc.cursorColumn = column + 1;
        return 1;
    }
    // An empty line inside the text holds nothing to stop on.
    int32_t next = line + 1;
    // The loop stops at the last line even if it is empty, so the cursor can still rest there at
    // the end of the text.
    while (next < doc.lineCount - 1 && lengthOfLine(doc, next) == 0)
        ++next;
    if (next < doc.lineCount && next < kLastForwardLine) {
        setCursor(doc, next, 0);
        return 1;
    }
    // Taking the larger of the two keeps a cursor already beyond the forward limit from being
    // pulled back to an earlier line.
    const int32_t last = std::max(line, std::min(doc.lineCount - 1, kLastForwardLine - 1));
    const int32_t end = lengthOfLine(doc, last);
    // In the one-line text "ab" the step from column 1 to the end at 2 counts as a move; the next
    // call changes nothing and returns 0, which is what ends cursorForwardBy.
    const bool moved = last != line || end != column;
    setCursor(doc, last, end);
    return moved ? 1 : 0;
}

int cursorToPrevChar(EditorDocument& doc) {
    if (!cursorLineValid(doc))
        return 0;
    // A cursor past the line's end is first brought back to it: column 7 on a line of 5 characters
    // steps to 4, the last character.
    const int32_t column = std::min(doc.cursorColumn, lengthOfLine(doc, doc.cursorLine));
    if (column > 0) {
        doc.cursorColumn = column - 1;
        return 1;
    }
    int32_t previous = doc.cursorLine - 1;
    // Skipping empty lines also guarantees that the length - 1 below is not negative.
    while (previous >= 0 && lengthOfLine(doc, previous) == 0)
        --previous;
    if (previous < 0) {
        setCursor(doc, 0, 0);
        return 0;
    }
    setCursor(doc, previous, lengthOfLine(doc, previous) - 1);
    return 1;
}

int cursorToNextCharOrAppend(EditorDocument& doc) {
    // The second call succeeds without moving when the cursor is already at the end, so 1 means
    // there is room to type, not that the cursor moved. A last line filled to kSlotUnits makes it
    // fail, leaving the cursor on that line for the new one to follow.
    if (cursorToNextChar(doc) || cursorToDocumentEnd(doc))
        return 1;
    if (!insertEmptyLineAfter(doc))
        return 0;
    setCursor(doc, doc.cursorLine + 1, 0);
    return 1;
}

int cursorToDocumentStart(EditorDocument& doc) {
    setCursor(doc, 0, 0);
    return 1;
}

int cursorToDocumentEnd(EditorDocument& doc) {
    if (!doc.text)
        return 0;
    const int32_t last = std::max(doc.lineCount - 1, 0);
    setCursor(doc, last, lengthOfLine(doc, last));
    return doc.cursorColumn != kSlotUnits ? 1 : 0;
}

int isCursorAtDocumentEnd(const EditorDocument& doc) {
    return cursorLineValid(doc) && cursorOffset(doc) == documentLength(doc) ? 1 : 0;
}

int cursorBackBy(EditorDocument& doc, int32_t n) {
    if (n < 0)
        return 0;
    // Steps already taken are kept on failure: going back 5 from offset 3 ends at the start and
    // returns 0.
    for (int32_t i = 0; i < n; ++i)
        if (!cursorToPrevChar(doc))
            return 0;
    return 1;
}

int cursorForwardBy(EditorDocument& doc, int32_t n) {
    if (n < 0)
        return 0;
    for (int32_t i = 0; i < n; ++i)
        if (!cursorToNextChar(doc))
            return 0;
    return 1;
}

int cursorToPrevWord(EditorDocument& doc) {
    DocumentReader reader(doc);
    // Looking from the character before the cursor makes a second call go on to the word before.
    // In "one two", offset 5 goes to 4, and offset 4 goes to 0.
    int32_t i = cursorOffset(doc) - 1;
    while (i >= 0 && isWordSeparator(reader.at(i)))
        --i;
    if (i < 0)
        return 0;
    while (i > 0 && !isWordSeparator(reader.at(i - 1)))
        --i;
    return cursorToOffset(doc, i) ? 1 : 0;
}

int cursorToNextWord(EditorDocument& doc) {
    DocumentReader reader(doc);
    const int32_t length = reader.length();
    int32_t i = cursorOffset(doc);
    while (i < length && !isWordSeparator(reader.at(i)))
        ++i;
    while (i < length && isWordSeparator(reader.at(i)))
        ++i;
    // Nothing but separators follows, so the cursor stays where it was instead of running to the
    // text's end.
    if (i >= length)
        return 0;
    return cursorToOffset(doc, i) ? 1 : 0;
}

int cursorToSentenceStart(EditorDocument& doc, const LanguageClasses& language) {
    DocumentReader reader(doc);
    return cursorToOffset(doc, sentenceStartBefore(reader, language, cursorOffset(doc))) ? 1 : 0;
}

int cursorToPrevSentence(EditorDocument& doc, const LanguageClasses& language) {
    DocumentReader reader(doc);
    const int32_t start = sentenceStartBefore(reader, language, cursorOffset(doc));
    if (start == 0)
        return 0;
    // Back over the blanks between the sentences onto the end of the one before.
    int32_t end = start - 1;
    // The search must restart from the earlier sentence's own end mark, which sentenceStartBefore
    // leaves out; starting from `start` would find that same mark and return the same sentence.
    while (end > 0 && isWordSeparator(reader.at(end)))
        --end;
    return cursorToOffset(doc, sentenceStartBefore(reader, language, end)) ? 1 : 0;
}

int cursorToNextSentence(EditorDocument& doc, const LanguageClasses& language) {
    DocumentReader reader(doc);
    const int32_t length = reader.length();
    int32_t i = cursorOffset(doc);
    while (i < length && !isSentenceEnd(language, reader.at(i)))
        ++i;
    // This passes repeated end marks, quotes and blanks together: in "Hi... Yo" the first loop
    // stops at 2 and this one at 6.
    while (i < length && !isLetterOrDigit(language, reader.at(i)))
        ++i;
    if (i >= length)
        return 0;
    return cursorToOffset(doc, i) ? 1 : 0;
}

int cursorToPrevParagraph(EditorDocument& doc) {
    DocumentReader reader(doc);
    const int32_t end = reader.findBack(cursorOffset(doc), kLf);
    if (end < 0)
        return 0;
    // The first search found the LF closing the previous paragraph, the second finds the one
    // before that. With LFs at 1 and 3, offset 4 goes to 2; when no earlier LF exists, -1 + 1
    // gives the text's start.
    return cursorToOffset(doc, reader.findBack(end, kLf) + 1) ? 1 : 0;
}

int cursorToNextParagraph(EditorDocument& doc) {
    DocumentReader reader(doc);
    const int32_t end = reader.findForward(cursorOffset(doc), kLf);
    if (end >= reader.length())
        return 0;
    return cursorToOffset(doc, end + 1) ? 1 : 0;
}

}  // namespace shell
