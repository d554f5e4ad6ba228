// The key-map entries and fixed codes the editor reads, by the role they play in it, and the
// comparison of a key with them.
#pragma once

#include <cstdint>

namespace shell {

// Key-map entries (short_keys.vdl) of the editor's commands.
enum EditorEntry : int {
    kEdMenu = 0,
    kEdBack = 1,
    kEdPreviousChar = 2,
    kEdNextChar = 3,
    kEdRecorder = 12,
    kEdDeleteForward = 36,
    kEdDeleteBackward = 38,
    kEdEnter = 39,
    kEdInsertMode = 40,
    kEdBlockStart = 41,
    kEdBlockEnd = 42,
    kEdCopy = 43,
    kEdSecondDocument = 44,
    kEdDeleteBlock = 45,
    kEdSearch = 46,
    kEdNextWord = 47,
    kEdPreviousWord = 48,
    kEdNextSentence = 49,
    kEdPreviousSentence = 50,
    kEdNextPage = 51,
    kEdPreviousPage = 52,
    kEdCurrentWord = 53,
    kEdCurrentSentence = 54,
    kEdSayAllFromCursor = 55,
    kEdReadBlock = 56,
    kEdPaste = 57,
    kEdSearchAgain = 58,
    kEdCaseSensitive = 59,
    kEdSave = 60,
    kEdLeaveWithoutSaving = 61,
    kEdSpellFileName = 62,
    kEdReplace = 63,
    kEdGrade = 65,
    kEdLineStart = 67,
    kEdLineEnd = 68,
    kEdDocumentStart = 69,
    kEdDocumentEnd = 70,
    kEdSayAll = 88,
    kEdCalculate = 90,
    kEdHelp = 91,
    kEdTypingEcho = 92,
    kEdPreviousParagraph = 131,
    kEdNextParagraph = 132,
    kEdSaveAs = 147,
    kEdNextVoice = 148,
    kEdYes = 159,
    kEdUndo = 160,
    kEdSayAllKeepCursor = 171,
    kEdSpellWord = 172,
    kEdDescribeChar = 173,
    kEdPreviousLine = 176,
    kEdNextLine = 177,
    kEdPositionReport = 188,
    kEdGoTo = 189,
    kEdCut = 191,
};

// Codes no short_keys.vdl entry sets.
constexpr uint16_t kEdSelectKey = 32;
constexpr uint16_t kEdBackspaceAlt = 255;
constexpr uint16_t kEdInsertDate = 0x17;
constexpr uint16_t kEdNetworkSend = 0x10;
constexpr uint16_t kEdQuickSettings = 0x15;
constexpr uint16_t kEdTypingLock = 0x8020;

// The code of an entry as the key map holds it now.
uint16_t editorEntryCode(int entry);
// True when key (compared on 16 bits, 0 never) is the entry's code.
bool isEditorEntry(int key, int entry);

}  // namespace shell

namespace shell {

// A key, waiting in steps; 0 when a sleep request ends the wait.
int readAnswerKey();

}  // namespace shell
