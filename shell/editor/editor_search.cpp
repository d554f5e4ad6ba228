// Search, search again and search-and-replace: the texts asked with the line editor and kept for
// the next search, each match read aloud as the sentence it starts.

#include <string>

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/editor_keys.h"
#include "shell/editor/editor_reading.h"
#include "shell/editor/editor_session.h"
#include "shell/editor/text_search.h"

namespace shell {

namespace {

constexpr int kSearchPromptMessage = 14;
constexpr int kBackwardsMessage = 619;
constexpr int kReplacementPromptMessage = 620;
constexpr int kReplacedMessage = 622;
constexpr int kNotFoundMessage = 4;
constexpr int kTextMask = 131;
constexpr uint16_t kNoKey = 110;  // 'n': skip this match

enum ReplaceChoice { kReplace = 0, kSkip = 1, kStop = 2 };
constexpr int kChoiceMessages[] = {621, 623, 632};

// A text typed into the line editor, the key given first; empty when none was given.
std::u16string askText(int firstKey) {
    char16_t entry[kEntryUnits] = {};
    const int length = editTextLine(entry, kTextMask, firstKey);
    if (length <= 0 || shellState().keys.sleepRequested != 0)
        return {};
    return std::u16string(entry, static_cast<std::size_t>(length));
}

// Message 14, the direction key and the search text; false when no text was given. Previous
// searches backwards, next forwards, any other key forwards as the text's first character.
bool askSearch(bool& forward, std::u16string& text) {
    saySystemMessage(kSearchPromptMessage);
    const int key = readAnswerKey();
    if (key == 0)
        return false;
    int firstKey = 0;
    forward = true;
    if (isEditorEntry(key, kEdPreviousChar)) {
        forward = false;
        saySystemMessage(kBackwardsMessage);
    } else if (!isEditorEntry(key, kEdNextChar)) {
        firstKey = key;
    }
    text = askText(firstKey);
    return !text.empty();
}

// askSearch, the text and direction kept for the next search.
bool askKeptSearch(EditorSession& s) {
    bool forward = true;
    std::u16string text;
    if (!askSearch(forward, text))
        return false;
    s.searchText = text;
    s.searchForward = forward;
    return true;
}

// The sentence from the match just found, read with the cursor on the match's start.
void readMatch(EditorSession& s, bool forward) {
    EditorDocument& doc = s.doc();
    const int32_t cursor = cursorOffset(doc);
    cursorToOffset(doc, forward ? cursor - 1 : cursor);
    speakSentenceFromCursor(doc, editorReadingOptions(s));
    cursorToOffset(doc, cursor);
}

bool findAndRead(EditorSession& s, const std::u16string& text, bool forward) {
    if (findText(s.doc(), text, s.caseSensitive, forward) == 0) {
        saySystemMessage(kNotFoundMessage);
        return false;
    }
    readMatch(s, forward);
    return true;
}

ReplaceChoice askReplaceChoice() {
    int choice = kReplace;
    saySystemMessage(kChoiceMessages[choice]);
    for (;;) {
        const int key = readAnswerKey();
        if (key == 0 || isEditorEntry(key, kEdBack))
            return kStop;
        if (isEditorEntry(key, kEdYes) || (key & 0xFFFF) == kEdSelectKey)
            return static_cast<ReplaceChoice>(choice);
        if ((key & 0xFFFF) == kNoKey)
            return kSkip;
        if (isEditorEntry(key, kEdPreviousChar))
            choice = (choice + 2) % 3;
        else if (isEditorEntry(key, kEdNextChar))
            choice = (choice + 1) % 3;
        else
            continue;
        saySystemMessage(kChoiceMessages[choice]);
    }
}

// The marked match replaced: deleted as a block, the replacement inserted in its place (one undo
// takes back both). The cursor ends after the replacement, backwards on its start, so the next
// search never meets the replacement's own text. False when the document refused.
bool replaceMatch(EditorSession& s, const std::u16string& replacement, bool forward) {
    EditorDocument& doc = s.doc();
    int32_t first = 0;
    int32_t count = 0;
    if (!blockRange(doc, first, count) || !cursorToOffset(doc, first) || deleteBlock(doc) == 0)
        return false;
    s.modified = true;
    clearBlock(doc);
    const int whole =
        insertText(replacement.data(), doc, static_cast<int32_t>(replacement.size()), 1);
    if (whole == 0) {
        playWarningSound();
        return false;
    }
    if (!forward)
        cursorToOffset(doc, first);
    saySystemMessage(kReplacedMessage);
    waitSpeechOrKey();  // heard before the next match's sentence stops it
    return true;
}

}  // namespace

void searchCommand(EditorSession& s) {
    if (askKeptSearch(s))
        findAndRead(s, s.searchText, s.searchForward);
}

void searchAgainCommand(EditorSession& s) {
    if (!s.searchText.empty())
        findAndRead(s, s.searchText, s.searchForward);
}

void replaceCommand(EditorSession& s) {
    if (!askKeptSearch(s))
        return;
    const std::u16string text = s.searchText;
    const bool forward = s.searchForward;
    saySystemMessage(kReplacementPromptMessage);
    const std::u16string replacement = askText(0);
    if (replacement.empty())
        return;
    s.replaceText = replacement;
    for (;;) {
        if (findText(s.doc(), text, s.caseSensitive, forward) == 0) {
            waitSpeechOrKey();
            saySystemMessage(kNotFoundMessage);
            return;
        }
        readMatch(s, forward);
        waitReadingOrKey();
        const ReplaceChoice choice = askReplaceChoice();
        if (choice == kStop || (choice == kReplace && !replaceMatch(s, replacement, forward)))
            return;
    }
}

}  // namespace shell
