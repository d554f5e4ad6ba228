// Reading the editor's text aloud: say-all in pieces chained by the reading stream's end-of-text
// callbacks, block, word, sentence and line reading, spelling with character descriptions, the
// position report and the go-to command. In music mode text is played instead of spoken.
#pragma once

#include <cstdint>
#include <string>

#include "shell/editor/editor_document.h"

namespace shell {

constexpr int kSayAllPieceUnits = 512;

// What reading needs to know of the run besides the document.
struct ReadingOptions {
    bool textDocument = true;  // .txt: no expansion, only letters, digits and punctuation read
    bool musicMode = false;
    int grade = 0;  // the Braille grade a .bra is expanded with
};

// The characters of [from, to) as say-all collects them into pieces (at most 512 each, ended
// by a stop character), each expanded and filtered as it would be spoken.
std::u16string sayAllText(const EditorDocument& doc, int32_t from, int32_t to,
                          const ReadingOptions& options);

// Reads [from, to) on the reading stream piece by piece, each next piece collected by the end
// callback of the one before, while the keys are polled: a key stops it and is left pending.
// The cursor ends after the last piece collected; the marks stay. Returns the key, 0 when none.
int sayAllRange(EditorDocument& doc, int32_t from, int32_t to, const ReadingOptions& options);
// From the cursor to the end; keepFinalPosition 0 puts the cursor back.
int sayAllFromCursor(EditorDocument& doc, bool keepFinalPosition, const ReadingOptions& options);
// The block: a blank one plays the empty-field sound and says nothing.
int speakBlock(EditorDocument& doc, const ReadingOptions& options);

// Short readings, spoken at once on the reading stream (cursor and marks kept).
void speakRange(const EditorDocument& doc, int32_t from, int32_t to, const ReadingOptions& options);
void speakWordAtCursor(const EditorDocument& doc, bool spell, const ReadingOptions& options);
void speakCurrentSentence(const EditorDocument& doc, const ReadingOptions& options);
void speakSentenceFromCursor(const EditorDocument& doc, const ReadingOptions& options);
void speakCurrentWrappedLine(const EditorDocument& doc, const ReadingOptions& options);
// The character under the cursor: plainly, or by its description.
void speakCharAtCursor(const EditorDocument& doc, bool describe);
// Every character's description followed by "."; an unknown one as an empty text.
void spellWithDescriptions(const std::u16string& text);
// The description line "code=..." of the language's spelling text, empty when there is none.
std::u16string charDescription(char16_t c);

// Message 224 page, 660 line, 661 column on the system stream; detailed adds 664, 669, 662, 666.
void speakPositionReport(const EditorDocument& doc, bool detailed);
// Message 665, the unit chosen by keys, then a number: the cursor moved and what it reached
// read.
void goToUnitNumber(EditorDocument& doc, const ReadingOptions& options);

// Waits while the reading stream speaks; a key stops it and is left pending.
void waitReadingOrKey();

// The editor's line and page lengths, held to 1..499.
int editorLineLength();
int editorPageLength();

}  // namespace shell
