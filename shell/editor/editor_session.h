// One run of the editor: its three documents and the flags the key loop keeps between keys.
// The loop (editor_app.cpp), the commands (editor_commands.cpp) and leaving (editor_leaving.cpp)
// share it.
#pragma once

#include <string>

#include "shell/editor/editor_document.h"

namespace shell {

enum EditorDocumentIndex { kOpenDocument = 0, kSecondDocument = 1, kClipboard = 2 };

struct EditorSession {
    EditorDocument documents[3];
    int active = kOpenDocument;
    int secondState = 1;  // 2 once the second document is loaded
    bool menuActive = false;
    int menuIndex = 21;
    bool insertMode = true;
    bool caseSensitive = false;
    bool typingLock = false;
    bool modified = false;
    bool wordSpellTurn = true;  // the word and character keys alternate spelling and reading
    std::u16string acceptedCharacters;
    int savedGrade = 0;
    bool musicMode = false;
    bool textDocument = false;
    bool leave = false;
    bool digitSign = false;     // grade 1 in a .txt: a..j type digits
    bool capitalSign = false;   // grade 1 in a .txt: the next letter is a capital
    std::u16string searchText;  // kept for search again and the next replace
    std::u16string replaceText;
    bool searchForward = true;

    EditorDocument& doc() { return documents[active]; }
};

// The session of the run in progress; null between runs.
EditorSession* currentEditorSession();

// The next Braille grade index 0..3 with a loaded table; the message that names it.
int stepBrailleGrade();

// A note character played (with its measure's accidentals and octave) while the typing echo is
// on, else named; any other character named.
void playOrNameMusicChar(const EditorDocument& doc, char16_t c);

// How the session's text is read aloud.
struct ReadingOptions;
ReadingOptions editorReadingOptions(const EditorSession& session);
// Entry 46: message 14, the direction key and the text; the match found read aloud, else 4.
void searchCommand(EditorSession& session);
// Entry 58: the kept text searched again in the kept direction.
void searchAgainCommand(EditorSession& session);
// Entry 63: the texts asked, then each match read and offered: replace, skip or stop.
void replaceCommand(EditorSession& session);

// Dispatches a command key; false when the key is no command.
bool runEditorCommand(EditorSession& session, int key);
// Types one character (typing echo included); false when it was refused.
bool typeEditorChar(EditorSession& session, char16_t c);
// saveEditorDocument, the note's folder made first when it is missing (the notes folder of a
// fresh device). A SaveResult.
int saveNote(EditorDocument& doc, int askForTxt);
// The back key outside the menu: leaves when nothing is to be saved or the saves went through;
// sets session.leave then.
void leaveEditor(EditorSession& session);
// A power-off request with changes: each loaded document saved as its first free "kopia-"
// copy; the unsaved-note flag set when one could not be.
void saveSafetyCopies(EditorSession& session);
// The name the copy of `name` takes in `folder`: the first of "kopia-", "kopia2-" ... "kopia99-"
// that is free there, the name shortened to fit; empty when none is.
std::u16string safetyCopyName(const std::u16string& folder, const std::u16string& name);

}  // namespace shell
