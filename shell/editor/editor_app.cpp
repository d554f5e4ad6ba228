// The editor's run: start in the reading voice's language, open or name the note, then the key
// loop (every key through the grade translation), and the cleanup that gives the shell back its
// system language and voice whatever way the run ended.

#include "shell/editor/editor_app.h"

#include <string>

#include "VStrings"
#include "platform/storage/files.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"
#include "shell/core/tone_output.h"
#include "shell/editor/braille_music.h"
#include "shell/editor/braille_translation.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/document_reader.h"
#include "shell/editor/editing_actions.h"
#include "shell/editor/editor_keys.h"
#include "shell/editor/editor_reading.h"
#include "shell/editor/editor_session.h"
#include "shell/editor/network_send.h"
#include "shell/editor/note_file.h"

namespace shell {

namespace {

// Runs one editing session from start to cleanup around a single EditorSession on runEditor's
// stack, which currentEditorSession hands out meanwhile. Each pass of the key loop takes one
// character from the braille translation and offers it to the typing lock, the menu, the commands,
// the global keys and the text signs, in that order; what is left and typable goes into the
// document and is echoed. The reading language is entered before the accepted characters are
// loaded, because their file is looked for in its folder. Music mode borrows the shared braille
// grade, so the cleanup must run on each way out.
constexpr char16_t kAcceptedCharactersFile[] = u"accepted_characters.vdl";
constexpr int kTypeNameMessage = 0;
constexpr int kCannotOpenMessage = 1;
constexpr int kNewDocumentMessage = 11;
constexpr int kOpenedMessage = 12;
constexpr int kWrongTypeMessage = 15;
constexpr int kMenuClosedMessage = 237;
constexpr int kLockOnMessage = 658;
constexpr int kLockOffMessage = 659;
constexpr int kNameMask = 131;
// Typable in each language besides the characters of its file; 13 and 10 are CR and LF, which the
// file's first line can never hold.
constexpr char16_t kAlsoTyped[] = {13, 10, 126, 128, 129, 142, 171};

// Set at the start of runEditor and null again before it returns. The session dies with that call,
// so a pointer taken from here must not be kept.
EditorSession* g_session = nullptr;

ShellState& state() {
    return shellState();
}

bool endsWith(const std::u16string& name, const char16_t* extension) {
    // Only the name is folded, so the extension has to be passed in folded form. For NOTE.TXT the
    // last 4 of 8 characters are folded and compared; the size test keeps a shorter name from
    // wrapping the subtraction.
    const std::u16string ext(extension);
    return name.size() >= ext.size() && foldCase(name.substr(name.size() - ext.size())) == ext;
}

bool isNoteName(const std::u16string& name) {
    return endsWith(name, u".txt") || endsWith(name, u".bra");
}

bool fileExists(const std::u16string& path) {
    return platform::fileAttributes(path.c_str()) != platform::kInvalidAttributes;
}

// A language file read whole as text; false when it cannot be read.
bool readLanguageText(const std::u16string& path, std::u16string& text) {
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    uint64_t size = 0;
    // Files over 1 MiB (1u << 20) are refused, which also keeps the later narrowing of size to 32
    // bits lossless.
    if (!file.isOpen() || !file.size(size) || size > (1u << 20))
        return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    uint32_t done = 0;
    // An empty file skips the read and is decoded as no bytes; a short read counts as a failure,
    // so part of a file is not used.
    if (size > 0 && (!file.read(bytes.data(), static_cast<uint32_t>(size), &done) || done != size))
        return false;
    return decodeNoteBytes(bytes, text);
}

// The accepted characters are the file's first line; its line end is not one of them.
bool loadAcceptedCharacters(const std::u16string& folder, std::u16string& accepted) {
    std::u16string text;
    if (!readLanguageText(folder + kAcceptedCharactersFile, text))
        return false;
    // For abc followed by CR LF, end is 3 and accepted becomes abc. Without a line end
    // find_first_of gives npos and substr takes the whole text.
    const std::size_t end = text.find_first_of(u"\r\n");
    accepted = text.substr(0, end);
    // An empty first line counts as a failure, on which runEditor refuses to start.
    return !accepted.empty();
}

// The run cannot start: to the user a cue, to the log the reason.
void failStart(const char* reason) {
    logError(__FILE_NAME__, __LINE__, "editor not started: %s", reason);
    playWarningSound();
}

bool hasWildcard(const std::u16string& name) {
    return name.find_first_of(u"*?") != std::u16string::npos;
}

// Loads the open document, or asks for its name; false when the run ends here.
bool openDocument(EditorSession& session) {
    EditorDocument& doc = session.documents[kOpenDocument];
    std::u16string name = doc.fileName;
    if (name.empty() || hasWildcard(name)) {
        saySystemMessage(kTypeNameMessage);
        char16_t entry[kEntryUnits] = {};
        const int length = editTextLine(entry, kNameMask, 0);
        // An empty entry and a power-off request both end the run here without a message.
        if (length <= 0 || state().keys.sleepRequested != 0)
            return false;
        name.assign(entry, static_cast<std::size_t>(length));
        if (!isNoteName(name))
            name += u".txt";
        if (!setEditorFileName(doc, name.c_str())) {
            saySystemMessage(kCannotOpenMessage);
            return false;
        }
        if (fileExists(doc.folder + doc.fileName) && !loadEditorDocument(doc)) {
            saySystemMessage(kCannotOpenMessage);
            return false;
        }
        saySystemMessage(kNewDocumentMessage);
        return true;
    }
    if (!isNoteName(name)) {
        saySystemMessage(kWrongTypeMessage);
        return false;
    }
    if (!loadEditorDocument(doc)) {
        saySystemMessage(kCannotOpenMessage);
        return false;
    }
    saySystemMessage(kOpenedMessage);
    return true;
}

void resetMusicReading() {
    // runEditor calls this before parseMusicHeader, so the reset cannot wipe out anything the
    // header stores. The offset 12 is the one speakMusicChar sets for the double quote sign.
    MusicState& music = state().music;
    for (int i = 0; i < kMusicTableSize; ++i) {
        music.keySignatureSharps[i] = 0;
        music.keySignatureFlats[i] = 0;
    }
    music.octaveOffset = 12;
    music.measureLength = 32;
    music.wholeNoteMs = 2000;
}

void setMusicMode(EditorSession& session, bool on) {
    // Turning it on must happen only once in a run: a second time would save the grade 0 set here
    // over the user's own. Turning it off leaves the grade alone; the cleanup in runEditor puts it
    // back.
    session.musicMode = on;
    state().music.musicMode = on ? 1 : 0;
    if (on) {
        session.savedGrade = state().globalKeys.brailleGrade;
        state().globalKeys.brailleGrade = 0;
    }
}

// The reading voice's language for the run: its chord table, key map and grade tables.
void enterReadingLanguage() {
    ShellState& s = state();
    startReadingLanguage();
    // When both languages share one folder the keyboard and key map are left as they are.
    // Init_klaw is a bound function that may be absent, hence the test before the call.
    if (s.speech.readingLanguageFolder != s.speech.languageFolder) {
        if (s.boundFunctions.keyboard.Init_klaw)
            s.boundFunctions.keyboard.Init_klaw(s.speech.readingLanguageFolder.c_str());
        loadKeyMap(s.speech.readingLanguageFolder);
    }
    applyReadingVoiceSettings();
    s.spokenTexts.readingMode = 1;
}

void leaveReadingLanguage() {
    // Undoes enterReadingLanguage under the same folder test, so the keyboard and key map are
    // switched back exactly when they had been switched.
    ShellState& s = state();
    s.spokenTexts.readingMode = 0;
    if (s.speech.readingLanguageFolder != s.speech.languageFolder) {
        if (s.boundFunctions.keyboard.Init_klaw)
            s.boundFunctions.keyboard.Init_klaw(s.speech.languageFolder.c_str());
        loadKeyMap(s.speech.languageFolder);
    }
    applySystemVoiceSettings();
}

// The next character typing gives: what the translation has left, else its next match.
int nextEditorKey(EditorSession& session) {
    BrailleTranslationState& braille = state().braille;
    if (braille.output.empty()) {
        EditorDocument& doc = session.doc();
        const int32_t cursor = cursorOffset(doc);
        // The translation is told what stands before the cursor; at the start of the text a space
        // takes that place. This is refreshed only once the pending output is used up.
        braille.lastChar = cursor > 0 ? charAtOffset(doc, cursor - 1) : u' ';
        translateBrailleWord(state().globalKeys.brailleGrade, session.textDocument ? 1 : 0, 0);
        if (braille.output.empty())
            return 0;
    }
    const char16_t c = braille.output.front();
    // One call gives one character. When a match yields several, the rest stay in the shared state
    // and come out on the following passes before anything new is translated.
    braille.output.erase(braille.output.begin());
    return c;
}

// The number and capital signs of a .txt typed at grade 1: '#' turns a..j into digits until
// another character comes, '$' capitalises the next letter. 0 when the key was a sign.
int applyTextSigns(EditorSession& session, int key) {
    if (!session.textDocument || session.musicMode || state().globalKeys.brailleGrade != 1)
        return key;
    if (key == u'#') {
        session.digitSign = true;
        return 0;
    }
    if (key == u'$') {
        session.capitalSign = true;
        return 0;
    }
    if (session.digitSign) {
        // So # a c gives 1 and 3, and j gives 0. These return before the capital sign is looked
        // at, so a capital sign waits through the digits: $ # a k types 1 and then K.
        if (key >= u'a' && key <= u'j')
            return key == u'j' ? u'0' : key - u'a' + u'1';
        session.digitSign = false;
    }
    // A space or control character does not use up the capital sign; it waits for the next
    // character above 32.
    if (session.capitalSign && key > 32 && key < 0xFFFF) {
        session.capitalSign = false;
        return toUpperCase(static_cast<char16_t>(key));
    }
    return key;
}

bool isTypable(const EditorSession& session, int key) {
    // The range test comes before the cast, since a larger key cut to 16 bits could pass for an
    // accepted character. It also stops the 0 that applyTextSigns returns for a sign.
    if (key <= 0 || key > 0xFFFF)
        return false;
    const auto c = static_cast<char16_t>(key);
    if (session.acceptedCharacters.find(c) != std::u16string::npos)
        return true;
    for (char16_t also : kAlsoTyped)
        if (c == also)
            return true;
    // In music mode the calculate key is text: runEditorCommand turns it down there, and this lets
    // it be typed.
    return isEditorEntry(key, kEdEnter) || (session.musicMode && isEditorEntry(key, kEdCalculate));
}

void toggleMenu(EditorSession& session) {
    if (session.menuActive) {
        session.menuActive = false;
        saySystemMessage(kMenuClosedMessage);
        return;
    }
    session.menuActive = true;
    session.menuIndex = 21;
    // The returned key is dropped, so opening the menu runs no command.
    editorMenuKey(editorEntryCode(kEdMenu));
}

// One key of the loop.
void handleKey(EditorSession& session, int key) {
    // Tested before the lock itself, or a locked editor could not be unlocked.
    if (key == kEdTypingLock) {
        session.typingLock = !session.typingLock;
        saySystemMessage(session.typingLock ? kLockOnMessage : kLockOffMessage);
        return;
    }
    if (session.typingLock) {
        // Commands are ignored; the delete, go-to and position keys are no commands.
        if (isEditorEntry(key, kEdNextChar))
            typeEditorChar(session, u' ');
        else if (!isEditorCommandKey(key, session.musicMode) && !runEditorCommand(session, key) &&
                 isTypable(session, key))
            typeEditorChar(session, static_cast<char16_t>(key));
        return;
    }
    if (isEditorEntry(key, kEdMenu)) {
        toggleMenu(session);
        return;
    }
    if (session.menuActive) {
        if (isEditorEntry(key, kEdBack)) {
            toggleMenu(session);
            return;
        }
        // From here on key may be the chosen item's command key rather than the one pressed; 0
        // means the menu has dealt with it.
        key = editorMenuKey(key);
        if (key == 0)
            return;
        // Taken here before runEditorCommand can match the same code, so that the settings run in
        // the system voice and the reading voice returns afterwards.
        if (key == kEdQuickSettings) {
            session.menuActive = false;
            applySystemVoiceSettings();
            runEditorQuickSettings();
            saySystemMessage(kMenuClosedMessage);
            applyReadingVoiceSettings();
            return;
        }
    }
    if (runEditorCommand(session, key)) {
        // Cleared only after the command has run, because save reads menuActive to tell saveNote
        // whether it was called from the menu.
        session.menuActive = false;
        return;
    }
    // With the menu open a key that is no command goes to the global keys and is never typed.
    if (session.menuActive) {
        handleGlobalKey(key);
        return;
    }
    if (handleGlobalKey(key) != 0)
        return;
    // Signs see only keys that neither a command nor a global key has taken, so a sign stays
    // pending across a cursor move.
    key = applyTextSigns(session, key);
    if (isTypable(session, key))
        typeEditorChar(session, static_cast<char16_t>(key));
}

void runKeyLoop(EditorSession& session) {
    ShellState& s = state();
    while (!session.leave) {
        if (s.keys.sleepRequested != 0) {
            // A power-off request asks the user nothing: changed text goes to safety copies, and
            // the return still leads through runEditor's cleanup.
            if (session.modified)
                saveSafetyCopies(session);
            return;
        }
        // 0 means the translation had nothing to give, and the loop goes round again to look at
        // leave and the power-off request.
        const int key = nextEditorKey(session) & 0xFFFF;
        if (key != 0)
            handleKey(session, key);
    }
}

void echoTyped(EditorSession& session, char16_t c) {
    if (session.musicMode) {
        playOrNameMusicChar(session.doc(), c);
        return;
    }
    // The low two bits choose the echo: 0 none, 1 characters, 2 words, 3 both.
    const int echo = state().parameters.editorOption & 3;
    SpeechStreamInfo* reading = state().speech.readingStream;
    if (echo == 1 || echo == 3)
        speakCharOnStream(reading, c);
    if ((echo == 2 || echo == 3) && c == u' ') {
        EditorDocument& doc = session.doc();
        const int32_t cursor = cursorOffset(doc);
        // The cursor already stands after the typed space, so the word's last character is at
        // cursor - 2. A second space in a row finds a space there and says nothing.
        if (cursor >= 2 && charAtOffset(doc, cursor - 2) > 32) {
            int32_t start = cursor - 2;
            // After "ab cd " the cursor is 6: start goes from 4 to 3, stops at the space at 2, and
            // the range 3 to 5 covers cd.
            while (start > 0 && charAtOffset(doc, start - 1) > 32)
                --start;
            ReadingOptions options;
            options.textDocument = session.textDocument;
            options.grade = state().globalKeys.brailleGrade;
            speakRange(doc, start, cursor - 1, options);
        }
    }
}

bool typeOne(EditorSession& session, char16_t c) {
    EditorDocument& doc = session.doc();
    // Both calls return 0 for a refusal, and then the modified mark stays as it was.
    const int done = session.insertMode ? typeChar(doc, c) : typeCharOver(doc, c);
    if (done == 0)
        return false;
    session.modified = true;
    return true;
}

}  // namespace

EditorSession* currentEditorSession() {
    return g_session;
}

bool typeEditorChar(EditorSession& session, char16_t c) {
    // An Enter key with a code of its own becomes CR LF but is echoed once. A c that is already CR
    // or LF is typed as itself below.
    if (isEditorEntry(c, kEdEnter) && c != kCr && c != kLf) {
        if (!typeOne(session, kCr) || !typeOne(session, kLf))
            return false;
        echoTyped(session, kCr);
        return true;
    }
    if (!typeOne(session, c))
        return false;
    // Music mode is switched before the echo, so the line end that completes the header is already
    // echoed the music way.
    if (c == kLf && !session.musicMode && parseMusicHeader(session.doc()) != 0)
        setMusicMode(session, true);  // a header typed in the first line
    echoTyped(session, c);
    return true;
}

void runEditor() {
    ShellState& s = state();
    EditorSession session;
    g_session = &session;
    enterReadingLanguage();
    const Parameters& p = s.parameters;
    const std::u16string name = pathFieldText(p.currentFileName);
    const std::u16string folder = pathFieldText(p.currentFolder);
    bool documentsMade = false;
    if (!loadAcceptedCharacters(s.speech.readingLanguageFolder, session.acceptedCharacters)) {
        failStart("accepted_characters.vdl cannot be read");
    } else if (!initEditorDocument(session.documents[0], name.c_str(), folder.c_str()) ||
               !initEditorDocument(session.documents[1], name.c_str(), folder.c_str()) ||
               !initEditorDocument(session.documents[2], name.c_str(), folder.c_str())) {
        failStart("no memory for the documents");
    } else {
        documentsMade = true;
        // An empty name reads as the default one: the run asks for it instead.
        if (name.empty())
            session.documents[0].fileName.clear();
    }
    // openDocument is reached only when all three documents were initialised; it gives its own
    // message when it fails.
    if (documentsMade && openDocument(session)) {
        buildToneTable();
        if (openToneOutput() == 0) {
            failStart("the tone output cannot be opened");
        } else {
            resetMusicReading();
            // Taken after openDocument, since the name may only have been typed there.
            session.textDocument = endsWith(session.doc().fileName, u".txt");
            if (parseMusicHeader(session.doc()) != 0)
                setMusicMode(session, true);
            // Drops characters left from earlier translation, which would otherwise be typed into
            // this note.
            s.braille = BrailleTranslationState{};
            runKeyLoop(session);
            closeToneOutput();
        }
    }
    // Cleanup, whatever way the run ended.
    closeEditorNetwork();
    // savedGrade holds a value only once music mode has been on, so it is restored only then.
    if (session.musicMode)
        s.globalKeys.brailleGrade = session.savedGrade;
    s.music.musicMode = 0;
    // Reached even when initialisation failed or was never tried, so freeEditorDocument has to
    // cope with documents in that state.
    for (EditorDocument& doc : session.documents)
        freeEditorDocument(doc);
    g_session = nullptr;
    leaveReadingLanguage();
}

}  // namespace shell
