// The editor's command keys, in the order the loop tests them (a key bound to two commands acts
// on the first): moves with what they reach read aloud, marks and the clipboard, the files, the
// reading and typing settings, and leaving.

#include <string>

#include "VStrings"
#include "platform/storage/files.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/voice_settings.h"
#include "shell/editor/braille_music.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/document_reader.h"
#include "shell/editor/editing_actions.h"
#include "shell/editor/editor_app.h"
#include "shell/editor/editor_keys.h"
#include "shell/editor/editor_reading.h"
#include "shell/editor/editor_session.h"
#include "shell/editor/editor_tools.h"
#include "shell/editor/music_names.h"
#include "shell/editor/note_file.h"
#include "shell/editor/undo_history.h"

namespace shell {

namespace {

// Turns a key into an editor command through one table, kCommands, whose rows pair a key-map entry
// or a fixed code with a small function on the session. runEditorCommand runs the first matching
// row and tells the key loop whether the key was used up; isEditorCommandKey only questions the
// same table. The commands that change text here set the session's modified mark, which the key
// loop checks before it writes safety copies on a power-off request. Music mode alters several of
// them: characters are played or named, the grade is held at 0 and the calculate key is left to
// typing.
constexpr int kTextStartMessage = 12;
constexpr int kTextEndMessage = 13;
constexpr int kBackToEditingMessage = 133;
constexpr int kSavedMessage = 39;
constexpr int kNotSavedMessage = 40;
constexpr int kTypeNameMessage = 0;
constexpr int kNameMask = 131;

ShellState& state() {
    return shellState();
}

ReadingOptions readingOptions(const EditorSession& session) {
    return editorReadingOptions(session);
}

int lineLength() {
    return editorLineLength();
}

void say(int message) {
    saySystemMessage(message);
}

// The character moves in music mode: notes played or named, signs by their messages.
void speakMusicChar(EditorSession& session) {
    EditorDocument& doc = session.doc();
    const char16_t c = charAtCursor(doc);
    MusicState& music = state().music;
    const int32_t cursor = cursorOffset(doc);
    const char16_t after = charAtOffset(doc, cursor + 1);
    // A letter a to j directly before one of these four signs is read as a digit: c gives 3 and j
    // gives 0. This comes before the note test, so such a letter is never played as a note.
    if (c >= u'a' && c <= u'j' && std::u16string(u",;/(").find(after) != std::u16string::npos &&
        after != 0) {
        const char16_t digit = c == u'j' ? u'0' : static_cast<char16_t>(c - u'a' + u'1');
        stopSpeaking(state().speech.systemStream);
        speakCharOnStream(state().speech.readingStream, digit);
        return;
    }
    if (isMusicNoteChar(c)) {
        playOrNameMusicChar(doc, c);
        return;
    }
    struct Sign {
        char16_t c;
        int message;
        // Stored in the music state as the octave offset when the cursor meets the sign: 0, 12 or
        // 24.
        int octave;  // -1: no change
    };
    static const Sign kSigns[] = {{263, 457, -1},  {322, 458, -1},  {261, 459, -1},
                                  {u'#', 460, -1}, {u' ', 461, -1}, {u'|', 462, 0},
                                  {u'"', 463, 12}, {u'$', 464, 24}, {u',', 465, -1},
                                  {u';', 466, -1}, {u'/', 467, -1}, {u'(', 468, -1}};
    if (isMusicRestChar(c)) {
        say(469);
        return;
    }
    // Reached only by characters that are neither digit, note nor rest; one missing from the table
    // is spoken as a plain character below.
    for (const Sign& sign : kSigns) {
        if (sign.c == c) {
            if (sign.octave >= 0)
                music.octaveOffset = sign.octave;
            say(sign.message);
            return;
        }
    }
    // The character goes out on the reading stream, so a message still running on the system
    // stream is stopped first.
    stopSpeaking(state().speech.systemStream);
    speakCharOnStream(state().speech.readingStream, c);
}

void speakCursorChar(EditorSession& session) {
    if (session.musicMode)
        speakMusicChar(session);
    else
        speakCharAtCursor(session.doc(), false);
}

void readLine(EditorSession& session) {
    speakCurrentWrappedLine(session.doc(), readingOptions(session));
}

void readWord(EditorSession& session) {
    speakWordAtCursor(session.doc(), false, readingOptions(session));
}

void readSentence(EditorSession& session) {
    speakCurrentSentence(session.doc(), readingOptions(session));
}

// A move; at the limit its message, else what it reached is read.
void moveAndRead(EditorSession& session, bool moved, int limitMessage,
                 void (*read)(EditorSession&)) {
    // The move was made while the arguments were evaluated, so read already finds the cursor at
    // its new place.
    if (!moved)
        say(limitMessage);
    else
        read(session);
}

bool alternatesSpelling() {
    // At these two grades the word and describe keys take turns through wordSpellTurn, and
    // secondDocument offers .bra files instead of .txt.
    const int grade = state().globalKeys.brailleGrade;
    return grade == 1 || grade == 4;
}

void save(EditorSession& session) {
    // saveNote is told whether the command came from the menu; handleKey keeps menuActive set
    // until the command returns for this reason.
    const int result = saveNote(session.doc(), session.menuActive ? 1 : 0);
    if (result == kSaved) {
        say(kSavedMessage);
        // Only a completed save clears the mark. After any other result the text still counts as
        // changed and gets its safety copies.
        session.modified = false;
    } else if (result != kSaveFailed) {
        // kSaveFailed is left without a message here; the other unsuccessful results are
        // announced.
        say(kNotSavedMessage);
    }
}

std::u16string withExtension(std::u16string name, const char16_t* extension) {
    const std::u16string folded = foldCase(name);
    const auto endsWith = [&](const char16_t* ext) {
        const std::u16string e(ext);
        return folded.size() >= e.size() &&
               folded.compare(folded.size() - e.size(), e.size(), e) == 0;
    };
    // Either extension is kept, whichever one was asked for: song.TXT stays, song becomes song.bra
    // when .bra is passed, and a.doc becomes a.doc.bra.
    if (!endsWith(u".txt") && !endsWith(u".bra"))
        name += extension;
    return name;
}

void spellFileName(EditorSession& session) {
    speakTextWithCharNames(session.doc().fileName.c_str());
}

// Asks a name with the line editor; empty when none was given.
std::u16string askName(int message) {
    say(message);
    char16_t entry[kEntryUnits] = {};
    const int length = editTextLine(entry, kNameMask, 0);
    // A power-off request counts as no name, even when something had been typed.
    if (length <= 0 || state().keys.sleepRequested != 0)
        return {};
    return std::u16string(entry, static_cast<std::size_t>(length));
}

void secondDocument(EditorSession& session) {
    // State 2 means the second document has been set up; from then on the key only switches
    // between the two and spells the name of the one reached.
    if (session.secondState == 2) {
        session.active = session.active == kOpenDocument ? kSecondDocument : kOpenDocument;
        spellFileName(session);
        return;
    }
    const char16_t* extension = alternatesSpelling() ? u".bra" : u".txt";
    EditorDocument& second = session.documents[kSecondDocument];
    char16_t name[kChosenPathUnits] = {};
    char16_t folder[kChosenPathUnits] = {};
    const std::u16string pattern = std::u16string(u"*") + extension;
    // copy writes no terminator. The arrays start as zeros and at most kChosenPathUnits - 1 units
    // are copied, so the last one stays 0; a longer path is cut.
    pattern.copy(name, kChosenPathUnits - 1);
    session.doc().folder.copy(folder, kChosenPathUnits - 1);
    const int key = chooseFile(name, folder);
    std::u16string chosen = name;
    std::u16string chosenFolder = folder;
    // Leaving the chooser, or a name that still holds the pattern's wildcard, means no file was
    // picked. A name is then asked for and taken in the current document's folder.
    if (isEditorEntry(key, kEdBack) || chosen.empty() ||
        chosen.find_first_of(u"*?") != std::u16string::npos) {
        chosen = askName(kTypeNameMessage);
        chosenFolder = session.doc().folder;
        if (chosen.empty()) {
            say(kBackToEditingMessage);
            return;
        }
    }
    chosen = withExtension(chosen, extension);
    // Name and folder must both be accepted before the path is put together from them.
    if (!setEditorFileName(second, chosen.c_str()) ||
        !setEditorFolder(second, chosenFolder.c_str())) {
        say(1);
        return;
    }
    const std::u16string path = second.folder + second.fileName;
    if (platform::fileAttributes(path.c_str()) != platform::kInvalidAttributes) {
        if (!loadEditorDocument(second)) {
            say(1);
            return;
        }
    } else {
        // A name without a file begins as an empty document under that name.
        clearEditorText(second);
    }
    // Set only after everything above has succeeded. A failed or abandoned attempt leaves the
    // active document as it was, and the next press asks again.
    session.secondState = 2;
    session.active = kSecondDocument;
    say(kTextStartMessage);
}

void saveAs(EditorSession& session) {
    EditorDocument& doc = session.doc();
    say(192);
    if (isEditorEntry(readAnswerKey(), kEdYes)) {
        char16_t name[kChosenPathUnits] = {};
        char16_t folder[kChosenPathUnits] = {};
        doc.fileName.copy(name, kChosenPathUnits - 1);
        doc.folder.copy(folder, kChosenPathUnits - 1);
        // Only the folder is taken from the chooser; the file name it leaves in name is not used,
        // as the name is asked for below.
        chooseFile(name, folder);
        const std::u16string chosenFolder = folder;
        if (!chosenFolder.empty())
            setEditorFolder(doc, chosenFolder.c_str());
    }
    const std::u16string name = askName(28);
    if (name.empty())
        return;
    // Nothing is written to disk here. The document gets its new name, .bra being added when no
    // known extension was typed, and the save command later writes it.
    if (setEditorFileName(doc, withExtension(name, u".bra").c_str())) {
        session.textDocument = false;
        const std::u16string& set = doc.fileName;
        // Judged from the name the document really holds after setting, so typing song.TXT makes
        // it a text document and song, now song.bra, does not.
        session.textDocument =
            set.size() >= 4 && foldCase(set.substr(set.size() - 4)) == std::u16string(u".txt");
        say(29);
        // The text has not been stored under the new name yet, so it counts as changed.
        session.modified = true;
    }
}

void nextTypingEcho(EditorSession& session) {
    int16_t& echo = state().parameters.editorOption;
    // Steps 0, 1, 2, 3 and back to 0. Masking first keeps the result in 0 to 3, which the message
    // table below relies on, and drops any higher bits of the stored value.
    echo = static_cast<int16_t>(((echo & 3) + 1) % 4);
    static const int kMusicMessages[] = {486, 483, 484, 485};
    // Outside music mode the messages follow one another, 193 for echo 0 to 196 for echo 3; in
    // music mode echo 0 has the last number of its group, hence the table.
    say(session.musicMode ? kMusicMessages[echo] : 193 + echo);
}

void quickSettings(EditorSession& session) {
    runEditorQuickSettings();
    say(kBackToEditingMessage);
    // Music mode needs grade 0, so a grade chosen in the settings is overridden; the user's own
    // waits in savedGrade until the run ends.
    if (session.musicMode)
        state().globalKeys.brailleGrade = 0;
}

void startRecorder() {
    const auto run = state().neighbours.reading.runRecorder;
    if (run == nullptr) {
        logError(__FILE_NAME__, __LINE__, "application 'runRecorder' not built yet");
        playWarningSound();
        return;
    }
    run(nullptr, nullptr);
}

void deleteForwardKey(EditorSession& session) {
    if (deleteForward(session.doc()) == 0)
        return;
    session.modified = true;
    // The cursor now stands before the text that followed the deleted character, so this reads
    // what has moved into its place.
    speakCursorChar(session);
}

void deleteBackwardKey(EditorSession& session) {
    EditorDocument& doc = session.doc();
    const int32_t cursor = cursorOffset(doc);
    if (cursor == 0) {
        say(kTextStartMessage);
        return;
    }
    // Read before the deletion, since afterwards the character is gone from the document.
    char16_t deleted = charAtOffset(doc, cursor - 1);
    // A CR LF pair is deleted as one, so it is announced once, as CR. With CR at 5, LF at 6 and
    // the cursor at 7, deleted changes from LF to CR.
    if (deleted == kLf && cursor >= 2 && charAtOffset(doc, cursor - 2) == kCr)
        deleted = kCr;
    if (deleteBackward(doc) == 0)
        return;
    session.modified = true;
    stopSpeaking(state().speech.systemStream);
    if (session.musicMode)
        speakSpecialChar(deleted);
    else
        speakCharOnStream(state().speech.readingStream, deleted);
}

void previousChar(EditorSession& session) {
    if (cursorToPrevChar(session.doc()) == 0) {
        say(kTextStartMessage);
        waitSpeechOrKey();
        // At the start of the text the first character is read after the message, unless the user
        // has already pressed another key.
        if (hasPendingKey())
            return;
    }
    speakCursorChar(session);
}

void nextChar(EditorSession& session) {
    // The end counts as a limit even when the move succeeded, because no character stands there to
    // be read.
    if (cursorToNextChar(session.doc()) == 0 || isCursorAtDocumentEnd(session.doc()))
        say(kTextEndMessage);
    else
        speakCursorChar(session);
}

void toDocumentEnd(EditorSession& session) {
    cursorToDocumentEnd(session.doc());
    say(kTextEndMessage);
    waitSpeechOrKey();
    // A key pressed during the message cancels the reading of the last line.
    if (!hasPendingKey())
        readLine(session);
}

void playOrReadBlock(EditorSession& session) {
    EditorDocument& doc = session.doc();
    if (session.musicMode) {
        int32_t start = 0;
        int32_t end = 0;
        // In music mode the block marks are not used: the wrapped line around the cursor is worked
        // out and read instead.
        wrappedLineAt(doc, lineLength(), cursorOffset(doc), start, end);
        speakRange(doc, start, end, readingOptions(session));
    } else {
        speakBlock(doc, readingOptions(session));
    }
}

void sayAll(EditorSession& session, bool fromStart, bool keepPosition) {
    EditorDocument& doc = session.doc();
    // Remembered before the jump to the start, so that with keepPosition false the cursor can go
    // back to where the user left it.
    const int32_t cursor = cursorOffset(doc);
    if (fromStart)
        cursorToDocumentStart(doc);
    sayAllFromCursor(doc, keepPosition, readingOptions(session));
    if (!keepPosition)
        cursorToOffset(doc, cursor);
}

void undo(EditorSession& session) {
    const int message = undoEdit(session.doc());
    // undoEdit speaks its own message, so none is said here. 0 is a failed undo; a successful one
    // marks the text as changed, even if it brings back the saved text.
    if (message != 0 && message != kMessageNothingToUndo)
        session.modified = true;
}

void grade(EditorSession& session) {
    // In music mode the key is used up without effect: the grade must stay 0 there.
    if (!session.musicMode)
        say(stepBrailleGrade());
}

// Each command: the key-map entry or fixed code it answers to, and what it does.
struct Command {
    // An entry is looked up in the loaded key map and so depends on the language; a fixed code is
    // the same in each of them.
    int entry;      // -1: the fixed code below
    uint16_t code;  // for entry -1
    void (*run)(EditorSession&);
};

// A body uses s for the session. A comma in it outside parentheses would split it into a further
// macro argument, and braces do not protect it, so longer bodies belong in a function.
#define ED_ENTRY(e, body)                    \
    {                                        \
        e, 0, [](EditorSession& s) { body; } \
    }
#define ED_CODE(c, body)                      \
    {                                         \
        -1, c, [](EditorSession& s) { body; } \
    }

// A new row's place matters when its key may be bound twice, since later rows are not reached. The
// rows for the current word and for describing a character share wordSpellTurn: at grades 1 and 4
// a press of either flips the turn of both, so after one word press the next press spells the word
// or describes the character. At other grades the word is read plainly and the character described
// on each press.
const Command kCommands[] = {
    ED_ENTRY(kEdDeleteForward, deleteForwardKey(s)),
    ED_ENTRY(kEdDeleteBackward, deleteBackwardKey(s)),
    ED_CODE(kEdBackspaceAlt, deleteBackwardKey(s)),
    ED_ENTRY(kEdPreviousChar, previousChar(s)),
    ED_ENTRY(kEdNextChar, nextChar(s)),
    ED_ENTRY(kEdInsertMode, s.insertMode = !s.insertMode; say(s.insertMode ? 16 : 17)),
    ED_ENTRY(kEdCaseSensitive, s.caseSensitive = !s.caseSensitive; say(s.caseSensitive ? 26 : 27)),
    ED_ENTRY(kEdBlockStart, setBlockStart(s.doc()); say(18)),
    ED_ENTRY(kEdBlockEnd, setBlockEnd(s.doc()); say(19)),
    ED_ENTRY(kEdDocumentStart, cursorToDocumentStart(s.doc()); say(kTextStartMessage)),
    ED_ENTRY(kEdDocumentEnd, toDocumentEnd(s)),
    ED_ENTRY(kEdLineStart, readLine(s)),
    ED_ENTRY(kEdLineEnd, cursorToWrappedLineEnd(s.doc(), lineLength()); readLine(s)),
    ED_ENTRY(kEdPreviousParagraph,
             moveAndRead(s, cursorToPrevParagraph(s.doc()) != 0, kTextStartMessage, readLine)),
    ED_ENTRY(kEdNextParagraph,
             moveAndRead(s, cursorToNextParagraph(s.doc()) != 0, kTextEndMessage, readLine)),
    ED_ENTRY(kEdNextWord,
             moveAndRead(s, cursorToNextWord(s.doc()) != 0, kTextEndMessage, readWord)),
    ED_ENTRY(kEdPreviousWord,
             moveAndRead(s, cursorToPrevWord(s.doc()) != 0, kTextStartMessage, readWord)),
    ED_ENTRY(kEdNextSentence,
             moveAndRead(s, cursorToNextSentence(s.doc(), readingLanguageClasses()) != 0,
                         kTextEndMessage, readSentence)),
    ED_ENTRY(kEdPreviousSentence,
             moveAndRead(s, cursorToPrevSentence(s.doc(), readingLanguageClasses()) != 0,
                         kTextStartMessage, readSentence)),
    ED_ENTRY(kEdPreviousLine, moveAndRead(s, cursorToPrevWrappedLine(s.doc(), lineLength()) != 0,
                                          kTextStartMessage, readLine)),
    ED_ENTRY(kEdNextLine, moveAndRead(s, cursorToNextWrappedLine(s.doc(), lineLength()) != 0,
                                      kTextEndMessage, readLine)),
    ED_ENTRY(kEdNextPage,
             moveAndRead(s, cursorToNextPage(s.doc(), lineLength(), editorPageLength()) != 0,
                         kTextEndMessage, readLine)),
    ED_ENTRY(kEdPreviousPage,
             moveAndRead(s, cursorToPrevPage(s.doc(), lineLength(), editorPageLength()) != 0,
                         kTextStartMessage, readLine)),
    ED_ENTRY(kEdCurrentSentence, readSentence(s)),
    ED_ENTRY(kEdCurrentWord,
             const bool spell = alternatesSpelling() && s.wordSpellTurn;
             if (alternatesSpelling()) s.wordSpellTurn = !s.wordSpellTurn;
             speakWordAtCursor(s.doc(), spell, readingOptions(s))),
    ED_ENTRY(kEdSpellWord, speakWordAtCursor(s.doc(), true, readingOptions(s))),
    ED_ENTRY(kEdDescribeChar,
             const bool describe = !alternatesSpelling() || s.wordSpellTurn;
             if (alternatesSpelling()) s.wordSpellTurn = !s.wordSpellTurn;
             speakCharAtCursor(s.doc(), describe)),
    ED_ENTRY(kEdSayAllFromCursor, sayAll(s, false, true)),
    ED_ENTRY(kEdSayAll, sayAll(s, true, true)),
    ED_ENTRY(kEdSayAllKeepCursor, sayAll(s, true, false)),
    ED_ENTRY(kEdReadBlock, playOrReadBlock(s)),
    ED_ENTRY(kEdCopy, if (copyBlock(s.doc(), s.documents[kClipboard])) say(20)),
    ED_ENTRY(kEdCut, if (cutBlock(s.doc(), s.documents[kClipboard])) {
        // Set only when the cut succeeded. The copy row above never sets it, because copying
        // leaves the document as it was.
        s.modified = true;
        say(716);
    }),
    ED_ENTRY(kEdPaste, if (pasteBlock(s.doc(), s.documents[kClipboard])) {
        s.modified = true;
        say(21);
    }),
    ED_ENTRY(kEdDeleteBlock, if (deleteMarkedBlock(s.doc())) {
        s.modified = true;
        say(30);
    }),
    ED_ENTRY(kEdSecondDocument, secondDocument(s)),
    ED_ENTRY(kEdSearch, searchCommand(s)),
    ED_ENTRY(kEdSearchAgain, searchAgainCommand(s)),
    ED_ENTRY(kEdReplace, replaceCommand(s)),
    ED_ENTRY(kEdSave, save(s)),
    ED_ENTRY(kEdLeaveWithoutSaving, say(6); if (isEditorEntry(readAnswerKey(), kEdYes)) s.leave =
                                        true),
    ED_ENTRY(kEdSpellFileName, spellFileName(s)),
    ED_ENTRY(kEdSaveAs, saveAs(s)),
    ED_ENTRY(kEdCalculate, calculateBlock(s)),
    ED_ENTRY(kEdHelp, showHelp(u"editor_help.txt"); say(kBackToEditingMessage)),
    ED_ENTRY(kEdTypingEcho, nextTypingEcho(s)),
    ED_ENTRY(kEdNextVoice, nextVoice()),
    ED_CODE(kEdInsertDate, insertDate(s)),
    ED_ENTRY(kEdUndo, undo(s)),
    ED_CODE(kEdNetworkSend, networkSendCommand(s)),
    ED_ENTRY(kEdGoTo, goToUnitNumber(s.doc(), readingOptions(s))),
    ED_ENTRY(kEdPositionReport, speakPositionReport(s.doc(), false)),
    ED_ENTRY(kEdGrade, grade(s)),
    ED_CODE(kEdQuickSettings, quickSettings(s)),
    ED_ENTRY(kEdRecorder, startRecorder()),
    ED_ENTRY(kEdBack, leaveEditor(s)),
};

#undef ED_ENTRY
#undef ED_CODE

bool matches(const Command& command, int key) {
    if (command.entry < 0)
        return (key & 0xFFFF) == command.code;
    return isEditorEntry(key, command.entry);
}

// The commands that are no command keys for the menu and typing lock: the three delete keys,
// go-to and the position report.
bool countsAsCommandKey(const Command& command, int musicMode) {
    // Under the typing lock handleKey hands on to runEditorCommand only keys for which this is
    // false, so these commands still work while typing is locked.
    if (command.entry == kEdDeleteForward || command.entry == kEdDeleteBackward ||
        command.entry == kEdGoTo || command.entry == kEdPositionReport ||
        (command.entry < 0 && command.code == kEdBackspaceAlt))
        return false;
    // In music mode the calculate key counts as text, in step with runEditorCommand, so the typing
    // lock lets it be typed.
    return command.entry != kEdCalculate || musicMode == 0;
}

}  // namespace

ReadingOptions editorReadingOptions(const EditorSession& session) {
    ReadingOptions options;
    options.textDocument = session.textDocument;
    options.musicMode = session.musicMode;
    // Read at the time of the call, so a grade changed by the last key already holds for the next
    // reading.
    options.grade = state().globalKeys.brailleGrade;
    return options;
}

void playOrNameMusicChar(const EditorDocument& doc, char16_t c) {
    // With the editor option at 0 a note is named instead of played; characters that are no notes
    // are named whatever the option.
    if (isMusicNoteChar(c) && state().parameters.editorOption != 0) {
        findCurrentOctave(doc);
        // The tables start at zero for each note and are filled from the document again, so an
        // accidental from an earlier call cannot linger.
        uint8_t flats[kMusicTableSize] = {};
        uint8_t sharps[kMusicTableSize] = {};
        collectMeasureAccidentals(doc, flats, sharps);
        playMusicNote(c, state().music.wholeNoteMs, flats, sharps);
    } else {
        speakSpecialChar(c);
    }
}

bool runEditorCommand(EditorSession& session, int key) {
    // True means the key was used up, even if the command itself refused or changed nothing; the
    // key loop then neither types it nor offers it to the global keys.
    for (const Command& command : kCommands) {
        if (!matches(command, key))
            continue;
        // Gives up at once without trying later rows, so the key goes on to isTypable, which
        // accepts it in music mode.
        if (command.entry == kEdCalculate && session.musicMode)
            return false;  // types in music mode
        command.run(session);
        return true;
    }
    return false;
}

int isEditorCommandKey(int key, int musicMode) {
    // The menu key has no row in kCommands, since handleKey deals with it, so it is tested apart.
    if (isEditorEntry(key, kEdMenu))
        return 1;
    // Looks at each row instead of stopping at the first match: a key bound to a delete command
    // and also to an ordinary one counts as a command key.
    for (const Command& command : kCommands)
        if (matches(command, key) && countsAsCommandKey(command, musicMode))
            return 1;
    return 0;
}

}  // namespace shell
