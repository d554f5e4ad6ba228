// Where the cursor stands, said in pages, wrapped lines and columns, and the go-to command that
// moves it by a number of characters, words, lines or pages.

#include <cstdlib>
#include <string>

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/document_reader.h"
#include "shell/editor/editor_reading.h"

namespace shell {

namespace {

// Measures the cursor against the wrapped layout for the spoken report, and walks it one unit at a
// time for the go-to command. Both take their lengths from editorLineLength and editorPageLength,
// so they work on the same wrapping. The report is built in the shared speech buffer, so clearing,
// appending and speaking must stay in that order. The command asks for a unit and then a number,
// and hands over to the detailed report when 0 is pressed.
constexpr int kPageMessage = 224;
constexpr int kLineMessage = 660;
constexpr int kColumnMessage = 661;
constexpr int kCharsToCursorMessage = 664;
constexpr int kPagesMessage = 669;
constexpr int kNonBlankMessage = 662;
constexpr int kWordsMessage = 666;
constexpr int kChooseUnitMessage = 665;
constexpr int kTypeNumberMessage = 663;
constexpr int kAtStartMessage = 12;
constexpr int kAtEndMessage = 13;

// The values index kUnitMessages and are cycled modulo 4, so a new unit needs its message at the
// same place and a larger modulus.
enum Unit { kCharacter, kWord, kLine, kPage };
constexpr int kUnitMessages[] = {194, 195, 660, 224};

void appendPair(int message, int32_t number) {
    appendMessage(message);
    appendNumber(number);
}

// One step of the unit; false when it could not be taken whole.
bool step(EditorDocument& doc, Unit unit, bool forward) {
    const int lineLength = editorLineLength();
    switch (unit) {
        case kCharacter:
            return (forward ? cursorToNextChar(doc) : cursorToPrevChar(doc)) != 0;
        case kWord:
            return (forward ? cursorToNextWord(doc) : cursorToPrevWord(doc)) != 0;
        case kLine:
            return (forward ? cursorToNextWrappedLine(doc, lineLength)
                            : cursorToPrevWrappedLine(doc, lineLength)) != 0;
        case kPage:
            return (forward ? cursorToNextPage(doc, lineLength, editorPageLength())
                            : cursorToPrevPage(doc, lineLength, editorPageLength())) != 0;
    }
    return false;
}

}  // namespace

void speakPositionReport(const EditorDocument& doc, bool detailed) {
    const int lineLength = editorLineLength();
    const int pageLength = editorPageLength();
    const int32_t cursor = cursorOffset(doc);
    const int32_t line = wrappedLineNumber(doc, lineLength, cursor);
    int32_t start = 0;
    int32_t end = 0;
    wrappedLineAt(doc, lineLength, cursor, start, end);
    int32_t column = cursor - start + 1;
    // On the carriage return the column is that of the last character before it: line start 100
    // and cursor 105 give 6, reported as 5. An empty line stays at 1.
    if (charAtCursor(doc) == kCr && column > 1)
        --column;
    const int32_t page = (line - 1) / pageLength;
    clearSpeechBuffer();
    appendPair(kPageMessage, page + 1);
    appendPair(kLineMessage, line - page * pageLength);
    appendPair(kColumnMessage, column);
    if (detailed) {
        DocumentReader reader(doc);
        int32_t nonBlank = 0;
        int32_t words = 0;
        bool inWord = false;
        for (int32_t i = 0; i < reader.length(); ++i) {
            const char16_t c = reader.at(i);
            const bool blank = c == u' ' || c == kCr || c == kLf || c == 9 || c == 0;
            nonBlank += blank ? 0 : 1;
            // A word is counted where a blank run ends, so "ab  c" adds 2 words and 3 non-blank
            // characters.
            if (!blank && !inWord)
                ++words;
            inWord = !blank;
        }
        const int32_t lines = wrappedLineNumber(doc, lineLength, reader.length());
        appendPair(kCharsToCursorMessage, cursor);
        appendPair(kPagesMessage, lines / pageLength + 1);
        appendPair(kNonBlankMessage, nonBlank);
        appendPair(kWordsMessage, words);
    }
    speakComposed();
}

void goToUnitNumber(EditorDocument& doc, const ReadingOptions& options) {
    saySystemMessage(kChooseUnitMessage);
    int unit = kWord;
    for (;;) {
        const int key = getKey(kKeyWaitMs);
        if (key == 0) {
            // A zero key only means the wait ran out, so the question stays open unless sleep was
            // requested.
            if (shellState().keys.sleepRequested != 0)
                return;
            continue;
        }
        if (isEntryKey(key, KeySlot::kmBack))
            return;
        if (key == u'0') {
            speakPositionReport(doc, true);
            return;
        }
        if (key == kSpaceKey)
            break;
        // The choice starts silently on words; further keys give line, page, character and then
        // word again.
        unit = (unit + 1) % 4;
        saySystemMessage(kUnitMessages[unit]);
    }
    saySystemMessage(kTypeNumberMessage);
    char16_t entry[kEntryUnits] = {};
    const int length = editTextLine(entry, 0, 0);
    if (length <= 0)
        return;
    bool forward = true;
    int32_t steps = 0;
    if (entry[0] == u'+' || entry[0] == u'-') {
        forward = entry[0] == u'+';
        steps = numberFromEntry(entry + 1, length - 1);
    } else {
        // A failed move is accepted when the cursor is already at offset 0; otherwise counting
        // would begin from the wrong place.
        if (!cursorToDocumentStart(doc) && cursorOffset(doc) != 0)
            return;
        // Unsigned numbers are absolute and count from 1: "5" takes 4 steps from the start, "1"
        // takes none.
        steps = numberFromEntry(entry, length) - 1;
    }
    bool whole = true;
    for (int32_t i = 0; i < steps && whole; ++i)
        whole = step(doc, static_cast<Unit>(unit), forward);
    // The steps already taken are kept, so the cursor stays where the last one left it.
    if (!whole) {
        saySystemMessage(forward ? kAtEndMessage : kAtStartMessage);
        return;
    }
    if (unit == kCharacter || unit == kWord)
        speakWordAtCursor(doc, false, options);
    else
        speakCurrentWrappedLine(doc, options);
}

}  // namespace shell
