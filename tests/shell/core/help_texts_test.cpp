// The help texts name the chords that work. Every chord a help text names ("punkty 2 4 7 8",
// "klawisz następny z punktem 2", "spacja", "litera i", "cyfra 9", a held key) is turned into
// its key code through the shipped chord table, and must be the code of a key the application
// answers to, doing what the clause naming it says (the table below: help file, chord, key-map
// entry, the words of the action). Every key an application answers to must be named by a chord
// in its help. A help that names a key only by its function ("klawisz wstecz") fails too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/keyboard/chord_table_file.h"
#include "drivers/keyboard/keyboard_core.h"
#include <KeyCode.h>
#include "shell/core/key_map.h"
#include "shell/editor/editor_keys.h"
#include "shell/system/help_viewer.h"
#include "tests/support/build_paths.h"

namespace {

namespace fs = std::filesystem;
using shell::KeySlot;

// A key an application answers to: a key-map slot, an editor entry (a key-map entry by number)
// or a fixed code; `held` when it acts only held longer than a second.
struct Key {
    // The kind decides how `codeOf` reads `value`, and it is part of equality. A Slot and a Code
    // that lead to the same key code are still different keys, so a row must use the same macro as
    // the application's list. For the power key the main menu lists a Code, `kPowerKey`, while the
    // book reader lists a Slot, `kmSleep`, and the rows of each file follow suit.
    enum class Kind { Slot, Entry, Code };
    // The macros below fill these members by position, so a new member or another order here means
    // changing the five macros with it.
    Kind kind;
    // The number of a key-map slot, the number of an editor entry, or the key code itself,
    // according to `kind`. Only for a Code may it be compared with a chord's code directly; the
    // other two must go through `codeOf`.
    int value;
    // The key code does not carry this. A held key and the same key pressed briefly have one code,
    // so wherever a code is compared this flag has to be compared too.
    bool held;
    // The macro argument as written in the source, used in failure messages. For a fixed code it
    // is the name of the constant, such as "kPhone", and not its number.
    const char* name;
    // Leaves `name` out, since it only serves the messages. The searches through the application
    // lists and through the rows rest on this comparison: `SLOT(kmBack)` and `HELD(kmBack)` differ
    // by `held` alone, so the main menu's help has to name both the short press and the long one.
    bool operator==(const Key& other) const {
        return kind == other.kind && value == other.value && held == other.held;
    }
};

// The argument is used twice, once as an enumerator of `KeySlot` and once turned into text for the
// messages. A slot name that doesn't exist therefore fails to compile instead of failing in a
// test. The cast to int lets slots, entries and codes share one member.
#define SLOT(s)                                                  \
    Key {                                                        \
        Key::Kind::Slot, static_cast<int>(KeySlot::s), false, #s \
    }
// The same slot as `SLOT`, with `held` set. The two adjacent string literals join into one, so
// `HELD(kmBack)` is reported as "held kmBack".
#define HELD(s)                                                         \
    Key {                                                               \
        Key::Kind::Slot, static_cast<int>(KeySlot::s), true, "held " #s \
    }
// Stores the entry's number, not its key code. The code is looked up later in the default key map,
// so these keys follow a change of the default map without an edit here.
#define ENTRY(e)                              \
    Key {                                     \
        Key::Kind::Entry, shell::e, false, #e \
    }
// For keys outside the key map. The value is compared with a chord's code as it stands, so it must
// already hold the extra-key bits and the chord's own code together, as `kPhone` does.
#define CODE(c)                       \
    Key {                             \
        Key::Kind::Code, c, false, #c \
    }
// A fixed code that counts only when held. The main menu needs both this and `CODE` for the power
// key: the short press goes back to the main menu, the long press puts the device to sleep or
// turns it off.
#define HELD_CODE(c)                         \
    Key {                                    \
        Key::Kind::Code, c, true, "held " #c \
    }

// Brings the three kinds of key down to one number that can be compared with the code of a chord
// read from a text. `held` is not in the result: `HELD(KEY_PAUSE)` and `CODE(kPauseKey)` must both
// equal the code of "klawisz pauzy", and the callers tell them apart by comparing the flag
// separately.
uint16_t codeOf(const Key& key) {
    // Built once with the default constructor, so what is checked is the default key map. It is
    // const, so no test can change the codes another test sees.
    static const shell::KeyMap defaults;
    switch (key.kind) {
        case Key::Kind::Slot:
            return defaults.slot(static_cast<KeySlot>(key.value));
        case Key::Kind::Entry:
            return defaults.entry(key.value);
        // A fixed code needs no lookup. Leaving the switch here lets the return below serve this
        // kind, while the other two return from inside their cases.
        case Key::Kind::Code:
            break;
    }
    return static_cast<uint16_t>(key.value);
}

// One chord a help text names: the help file, the chord as the text writes it, the key it is,
// and words of the clause that says what it does there.
struct Row {
    // The name as `helpTexts` gives it, without a ".utf8" ending, and also a key of
    // `applicationKeys`. It is compared by content with both, so a misspelt name fails where the
    // row looks up its application.
    const char* file;
    // Must be a single phrase that `mentionPattern` matches from end to end. The inflected form is
    // free: "punktami 1 5 7 8" and "punkty 1 5 7 8" give the same code, and help texts are matched
    // by code, not by this spelling.
    const char* chord;
    // Must equal, kind included, one of the keys listed for `file` in `applicationKeys`, and its
    // default code must be the code of `chord`.
    Key key;
    // Searched for as a plain substring of a clause whose ASCII letters are lowered and which is
    // cut at punctuation and line ends. So these words must be written in lower case, without
    // punctuation, and must stand on one line of the help with the same spaces between them.
    const char* action;
};

// The fixed codes the applications compare keys with.
constexpr int kNextKey = kExtraKeyNext;
// The extra keys pressed alone. A text that names one without dots gets its bit joined with the
// table's entry for the empty chord, so the rows for these keys also require that entry to add no
// bits of its own.
constexpr int kPreviousKey = kExtraKeyPrevious;
constexpr int kPauseKey = kExtraKeyPause;
constexpr int kPowerKey = kExtraKeyPower;
// Keys pressed together are the bitwise or of their single codes, which is also how `extraBits`
// builds a code from a list such as "następny i poprzedni". The order in which a text lists the
// keys makes no difference.
constexpr int kNextAndPrevious = kExtraKeyNext | kExtraKeyPrevious;
constexpr int kNextAndPause = kExtraKeyNext | kExtraKeyPause;
constexpr int kPreviousAndPause = kExtraKeyPrevious | kExtraKeyPause;
constexpr int kAllThree = kExtraKeyNext | kExtraKeyPrevious | kExtraKeyPause;
// The editor compares with the code itself where the other applications have a slot, `kmSelect` or
// `kmPauseResume`. The texts call it "spacja", which is turned into the code of dots 7 8.
constexpr int kSpace = 0x20;
// An extra key and dots in one number: the row "klawisz pauzy z punktem 8" must give this code, so
// the chord table has to supply what the pause key's bit does not. The constant below does the
// same for dot 7.
constexpr int kPauseAndDot8 = 0x809E;
constexpr int kPauseAndDot7 = 0x8082;
// The file manager and the chooser name this key as "punkty 3 5", so the chord table must give the
// character '*' for those dots. In the same way the next constant must be what dot 5 gives.
constexpr int kStar = '*';
constexpr int kDot5Quote = '"';
// Lower-case letters, because "litera c" in a text becomes the character after the word, taken
// from a text whose ASCII letters are already lowered. An upper-case constant here could not match
// such a mention.
constexpr int kLetterC = 'c';
constexpr int kLetterD = 'd';
constexpr int kLetterI = 'i';
constexpr int kLetterL = 'l';
constexpr int kLetterR = 'r';
constexpr int kLetterS = 's';
constexpr int kLetterW = 'w';
constexpr int kDigit9 = '9';
// Written in decimal; 207 is 0xCF, the form the failure messages use. The main menu names it as
// dots 1 2 3 6 8. The book reader, the recordings player and the editor give the same chord other
// meanings, which is why keys are listed per application.
constexpr int kQuickSleepToggle = 207;
constexpr int kPhone = 0x802E;
// This code and the two below stand for the same dots, 1 2, with a different extra key. Their low
// byte stays 0x62 and only the upper part changes: 0x8062 with the pause key, 0x1062 with the next
// key, 0x4062 with the previous key.
constexpr int kBluetoothOff = 0x8062;
constexpr int kBluetoothLouder = 0x1062;
constexpr int kBluetoothQuieter = 0x4062;
// The six mode codes share the low byte 0x42, the part that dots 1 2 7 must give. The combined
// modes are the or of the simple ones: 0x1042 | 0x8042 is 0x9042 for sound with a keyboard, 0x4042
// | 0x1042 is 0x5042, and the three extra keys together make 0xD042.
constexpr int kModeKeyboard = 0x1042;
constexpr int kModeAudio = 0x8042;
constexpr int kModeAudioKeyboard = 0x9042;
constexpr int kModeHandsFree = 0x4042;
constexpr int kModeHandsFreeKeyboard = 0x5042;
constexpr int kModeSerialKeyboard = 0xD042;
// Dots 7 8 with an extra key, so the low byte is 0x20, the code of the space. `kNextHidDevice` and
// `kEditorTypingLock` follow the same rule with the next key and the pause key.
constexpr int kCloseDevice = 0x4020;
constexpr int kNextHidDevice = 0x1020;
// The chord of all eight dots. The editor lists it beside the entry `kEdDeleteBackward`, dots 4 5
// 7, because both delete the character before the cursor and the help has to name each of them.
constexpr int kEditorBackspace = 0xFF;
constexpr int kEditorDate = 0x17;
constexpr int kEditorSend = 0x10;
constexpr int kEditorQuickSettings = 0x15;
constexpr int kEditorTypingLock = 0x8020;

// The keys each application answers to (its help file), read from its key handling.
const std::map<std::string, std::vector<Key>>& applicationKeys() {
    // Keys that work in any application. They join only the main menu's list, so only its help
    // must name them all. Another application repeats a key from here when its own help has to
    // describe it, as the stopwatch does with `kmStopwatchTime`.
    static const std::vector<Key> global = {
        SLOT(kmSpeedUp),
        SLOT(kmSpeedDown),
        SLOT(kmPitchUp),
        SLOT(kmPitchDown),
        SLOT(kmVolumeUp),
        SLOT(kmVolumeDown),
        SLOT(kmLouderOutput),
        SLOT(kmQuieterOutput),
        HELD(kmQuieterOutput),
        SLOT(kmResetOutput),
        SLOT(kmSayTime),
        SLOT(kmSayDate),
        SLOT(kmBatteryStatus),
        SLOT(kmStopwatchTime),
        SLOT(kmStopwatchStartStop),
        SLOT(kmQuickCountdown),
        SLOT(kmCapitalsAnnouncement),
        SLOT(kmPunctuationLevel),
        SLOT(kmAngleUnit),
        CODE(kPhone),
        CODE(kBluetoothOff),
        CODE(kBluetoothLouder),
        CODE(kBluetoothQuieter),
        HELD(KEY_PAUSE),
    };
    // One slot may stand here twice, pressed and held, as `kmPrevious` and `kmBack` do. These are
    // two keys for the tests, and each needs a chord of its own in the help, the held one
    // introduced by a form of "przytrzymanie".
    std::vector<Key> mainMenu = {
        SLOT(kmPrevious), SLOT(kmNext),   SLOT(kmSelect),          SLOT(kmMenu),
        SLOT(kmBack),     SLOT(kmHelp),   CODE(kPowerKey),         HELD_CODE(kPowerKey),
        HELD(kmKeyLock),  HELD(kmBack),   CODE(kQuickSleepToggle), HELD(kmPrevious),
        CODE(kPauseKey),  CODE(kNextKey), CODE(kPreviousKey),
    };
    // From here on the main menu's help answers for the global keys too: a key added to `global`
    // without a row for "main_menu_help.txt" fails `EveryKeyOfAnApplicationIsNamed`.
    mainMenu.insert(mainMenu.end(), global.begin(), global.end());
    // Shared by the file manager and the file chooser. A key added here needs a row, and words in
    // the help, for both files. A key that only one of them answers to belongs in the additions
    // below.
    const std::vector<Key> fileManagerCommon = {
        SLOT(kmNext),
        SLOT(kmPrevious),
        CODE(kPreviousKey),
        CODE(kNextKey),
        SLOT(kmFirst),
        SLOT(kmLast),
        SLOT(kmParent),
        SLOT(kmSelect),
        SLOT(kmHeadingLevelDown),
        SLOT(kmEntryInfo),
        SLOT(kmFreeSpace),
        SLOT(kmFind),
        SLOT(kmAddPlace),
        SLOT(kmFindFolder),
        SLOT(kmCopy),
        SLOT(kmCut),
        SLOT(kmPaste),
        SLOT(kmDelete),
        SLOT(kmMark),
        SLOT(kmReviewMarks),
        SLOT(kmRename),
        SLOT(kmBack),
        SLOT(kmCalibrateColours),
        SLOT(kmHelp),
        CODE(kStar),
        SLOT(kmYes),
    };
    // A copy, so the additions that follow don't reach the chooser, which starts from the same
    // common list.
    std::vector<Key> fileManager = fileManagerCommon;
    // Keys of the file manager alone. `kmNewFolder` is here because dots 2 4 7 8 make a new folder
    // in the file manager, while the chooser takes the same chord, through `kmTeachColour`, to
    // pick a file.
    for (const Key& key :
         {SLOT(kmMarkAll), SLOT(kmNewFolder), SLOT(kmNewNote), HELD(KEY_PAUSE), SLOT(kmOpenBook),
          CODE(kPauseKey), SLOT(kmReader), SLOT(kmConfirm), SLOT(kmMenu)})
        fileManager.push_back(key);
    // Copied from the common list and not from `fileManager`, which by now holds keys the chooser
    // does not list, such as `kmMarkAll` and the held pause key.
    std::vector<Key> chooser = fileManagerCommon;
    // This slot and `kmConfirm` both choose the current file; the rows give the two chords the
    // same action words, "wybierają plik".
    chooser.push_back(SLOT(kmTeachColour));
    chooser.push_back(SLOT(kmConfirm));
    // Filled on the first call, when the vectors above are copied into it. The keys are the help
    // files' names with the spelling they have on disk, "sheduler_help.txt" and
    // "metronom_help.txt" included; changing one here without the file makes the lookup by file
    // name fail.
    static const std::map<std::string, std::vector<Key>> keys = {
        {"main_menu_help.txt", mainMenu},
        {"file_manager_help.txt", fileManager},
        {"file_manager_select_help.txt", chooser},
        {"sheduler_help.txt",
         {SLOT(kmAdd), SLOT(kmPrevious), SLOT(kmNext), SLOT(kmToggle), SLOT(kmHelp),
          SLOT(kmConfirm), SLOT(kmSelect), SLOT(kmMenu), SLOT(kmBack), SLOT(kmYes), SLOT(kmDelete),
          SLOT(kmFinish)}},
        {"stop_watch_help.txt",
         {SLOT(kmNext), SLOT(kmPrevious), SLOT(kmSelect), SLOT(kmReset), SLOT(kmHelp), SLOT(kmBack),
          SLOT(kmStopwatchTime), SLOT(kmStopwatchStartStop), SLOT(kmQuickCountdown), SLOT(kmYes)}},
        {"chess_clock_help.txt",
         {SLOT(kmConfirm), SLOT(kmPlayerA), SLOT(kmPlayerB), SLOT(kmHelp), SLOT(kmSelect),
          SLOT(kmPrevious), SLOT(kmNext), SLOT(kmBack)}},
        {"metronom_help.txt",
         {SLOT(kmSpeedUp), SLOT(kmSpeedDown), SLOT(kmFineUp), SLOT(kmFineDown), SLOT(kmPitchDown),
          SLOT(kmPitchUp), SLOT(kmHelp), SLOT(kmBack)}},
        {"color_test_help.txt",
         {CODE(kDot5Quote), SLOT(kmTeachColour), SLOT(kmConfirm), SLOT(kmYes), CODE(kLetterS),
          SLOT(kmNext), SLOT(kmPrevious), SLOT(kmSelect), CODE(kLetterC), CODE(kLetterL),
          SLOT(kmFirst), SLOT(kmLast), SLOT(kmDelete), SLOT(kmCalibrateColours), CODE(kLetterD),
          SLOT(kmHelp), SLOT(kmMenu), SLOT(kmBack)}},
        {"bitwa_morska_help.txt",
         {SLOT(kmYes), SLOT(kmBack), SLOT(kmConfirm), SLOT(kmPrevious), SLOT(kmNext), SLOT(kmUp),
          CODE(kNextKey), SLOT(kmDown), CODE(kPreviousKey), CODE(kLetterI), SLOT(kmSelect),
          SLOT(kmHelp)}},
        {"sudoku_help.txt",
         {SLOT(kmYes),        SLOT(kmPrevious),    SLOT(kmNext),       SLOT(kmSelect),
          SLOT(kmConfirm),    SLOT(kmUp),          CODE(kNextKey),     SLOT(kmDown),
          CODE(kPreviousKey), SLOT(kmFirstColumn), SLOT(kmLastColumn), SLOT(kmFirstRow),
          SLOT(kmLastRow),    SLOT(kmFirst),       SLOT(kmLast),       SLOT(kmRowInfo),
          SLOT(kmColumnInfo), SLOT(kmBoxInfo),     SLOT(kmCheckAll),   SLOT(kmHelp),
          SLOT(kmBack)}},
        {"saper_help.txt",
         {SLOT(kmPrevious), SLOT(kmNext), SLOT(kmSelect), SLOT(kmUp), CODE(kNextKey), SLOT(kmDown),
          CODE(kPreviousKey), SLOT(kmFirstColumn), SLOT(kmLastColumn), SLOT(kmFirst), SLOT(kmLast),
          SLOT(kmAdd), CODE(kPauseKey), CODE(kLetterI), CODE(kLetterW), CODE(kLetterR),
          SLOT(kmConfirm), SLOT(kmHelp), SLOT(kmBack)}},
        {"ludo_help.txt",
         {SLOT(kmYes), SLOT(kmConfirm), SLOT(kmPrevious), SLOT(kmNext), SLOT(kmSelect),
          CODE(kLetterI), SLOT(kmHelp), SLOT(kmBack)}},
        {"odtwarzacz_wav_help.txt",
         {SLOT(kmSelect),
          CODE(kPauseKey),
          SLOT(kmNext),
          CODE(kNextKey),
          SLOT(kmPrevious),
          CODE(kPreviousKey),
          SLOT(kmFirst),
          SLOT(kmLast),
          CODE(kAllThree),
          SLOT(kmRewindStepUp),
          SLOT(kmRewindStepDown),
          CODE(kNextAndPrevious),
          CODE(kNextAndPause),
          CODE(kPreviousAndPause),
          SLOT(kmNewBookmark),
          SLOT(kmNextBookmark),
          SLOT(kmPreviousBookmark),
          SLOT(kmPlayToNextMark),
          SLOT(kmDeleteBookmark),
          SLOT(kmSelectionStart),
          SLOT(kmSelectionEnd),
          SLOT(kmPlaySelection),
          SLOT(kmLoopSelection),
          SLOT(kmCutSelection),
          SLOT(kmCopySelectionHere),
          SLOT(kmUndoEdit),
          SLOT(kmBack),
          SLOT(kmYes),
          SLOT(kmConfirm),
          SLOT(kmSaveAndReopen),
          SLOT(kmHelp)}},
        {"bluetooth_help.txt",
         {SLOT(kmNext),
          SLOT(kmPrevious),
          SLOT(kmSelect),
          CODE(kModeKeyboard),
          CODE(kModeAudio),
          CODE(kModeAudioKeyboard),
          CODE(kModeHandsFree),
          CODE(kModeHandsFreeKeyboard),
          CODE(kModeSerialKeyboard),
          SLOT(kmAdd),
          SLOT(kmYes),
          SLOT(kmConfirm),
          SLOT(kmDelete),
          SLOT(kmFmReturnCode),
          CODE(kCloseDevice),
          CODE(kNextHidDevice),
          CODE(kPhone),
          SLOT(kmMenu),
          SLOT(kmHelp),
          SLOT(kmBack)}},
        {"document_reader_help.txt",
         {SLOT(kmPauseResume),
          SLOT(kmReaderPrevious),
          SLOT(kmReaderNext),
          SLOT(kmReaderPreviousPage),
          SLOT(kmReaderNextPage),
          SLOT(kmReaderBegin),
          SLOT(kmReaderEnd),
          SLOT(kmReaderPreviousWord),
          SLOT(kmReaderNextWord),
          SLOT(kmReaderPreviousSentence),
          SLOT(kmReaderNextSentence),
          SLOT(kmDocSayPosition),
          SLOT(kmGoToPercent),
          SLOT(kmGoToPage),
          SLOT(kmConfirm),
          SLOT(kmNewBookmark),
          SLOT(kmNextBookmark),
          SLOT(kmPreviousBookmark),
          SLOT(kmDeleteBookmark),
          SLOT(kmDocBackToPrevious),
          SLOT(kmMenu),
          SLOT(kmPrevious),
          SLOT(kmNext),
          HELD(KEY_PAUSE),
          SLOT(kmHelp),
          SLOT(kmBack)}},
        {"book_reader_help.txt",
         {SLOT(kmPauseResume),
          SLOT(kmConfirm),
          CODE(kPauseKey),
          SLOT(kmPrevious),
          SLOT(kmNext),
          SLOT(kmReaderPreviousWord),
          SLOT(kmReaderNextWord),
          SLOT(kmReaderPreviousSentence),
          SLOT(kmReaderNextSentence),
          SLOT(kmPreviousFiveSentences),
          SLOT(kmNextFiveSentences),
          SLOT(kmPreviousParagraph),
          SLOT(kmNextParagraph),
          SLOT(kmPreviousFiveParagraphs),
          SLOT(kmNextFiveParagraphs),
          SLOT(kmReaderPreviousPage),
          SLOT(kmReaderNextPage),
          SLOT(kmReaderBegin),
          SLOT(kmReaderEnd),
          CODE(kNextAndPrevious),
          CODE(kNextKey),
          CODE(kPreviousKey),
          CODE(kPauseAndDot8),
          SLOT(kmHeadingLevelDown),
          SLOT(kmHeadingLevelUp),
          SLOT(kmPreviousHeadingAtLevel),
          SLOT(kmNextHeadingAtLevel),
          SLOT(kmCurrentHeading),
          SLOT(kmPreviousHeading),
          SLOT(kmNextHeading),
          SLOT(kmHeadingInfo),
          SLOT(kmGoToHeading),
          SLOT(kmGoToPage),
          SLOT(kmGoToTime),
          SLOT(kmGoToPercent),
          SLOT(kmGoToBookmark),
          SLOT(kmMarkPosition),
          SLOT(kmReturnToMarkedPosition),
          SLOT(kmTimeInfo),
          SLOT(kmStructureInfo),
          SLOT(kmBookTitle),
          SLOT(kmRewindBackward),
          SLOT(kmRewindForward),
          SLOT(kmRewindStepDown),
          SLOT(kmRewindStepUp),
          SLOT(kmFind),
          SLOT(kmFindAgain),
          SLOT(kmFindOnExact),
          SLOT(kmFindOnAnyCase),
          SLOT(kmFindBackExact),
          SLOT(kmFindBackAnyCase),
          SLOT(kmBack),
          SLOT(kmNewBookmark),
          SLOT(kmNewLabelledBookmark),
          SLOT(kmSetHighlightEnd),
          SLOT(kmBookmarkNote),
          SLOT(kmBookmarkClip),
          SLOT(kmEditBookmark),
          SLOT(kmDeleteBookmark),
          SLOT(kmBackspace),
          SLOT(kmPreviousBookmark),
          SLOT(kmNextBookmark),
          SLOT(kmPreviousBookmarkAny),
          SLOT(kmNextBookmarkAny),
          SLOT(kmNearestBookmarkInfo),
          SLOT(kmBrowseBookmarks),
          SLOT(kmBrowseBookmarkLists),
          SLOT(kmNewBookmarkList),
          SLOT(kmBookmarksAnnouncement),
          SLOT(kmSpeedDown),
          SLOT(kmSpeedUp),
          SLOT(kmPitchDown),
          SLOT(kmPitchUp),
          SLOT(kmNextReadingVoice),
          SLOT(kmPunctuationLevel),
          SLOT(kmCapitalsAnnouncement),
          SLOT(kmChangePlayingMode),
          SLOT(kmVolumeUp),
          CODE(kNextAndPause),
          SLOT(kmVolumeDown),
          CODE(kPreviousAndPause),
          SLOT(kmToneUpperUp),
          SLOT(kmToneUpperDown),
          SLOT(kmToneLowerUp),
          SLOT(kmToneLowerDown),
          SLOT(kmToneSwitch),
          SLOT(kmMenu),
          HELD(kmKeyLock),
          SLOT(kmHelp),
          SLOT(kmCloseBook),
          CODE(kPauseAndDot7),
          CODE(kAllThree),
          SLOT(kmSleep)}},
        {"editor_help.txt",
         {ENTRY(kEdEnter),
          ENTRY(kEdDeleteBackward),
          CODE(kEditorBackspace),
          ENTRY(kEdDeleteForward),
          ENTRY(kEdInsertMode),
          CODE(kEditorDate),
          CODE(kEditorTypingLock),
          ENTRY(kEdNextChar),
          ENTRY(kEdPreviousChar),
          ENTRY(kEdPreviousWord),
          ENTRY(kEdNextWord),
          ENTRY(kEdPreviousSentence),
          ENTRY(kEdNextSentence),
          ENTRY(kEdPreviousLine),
          ENTRY(kEdNextLine),
          ENTRY(kEdLineStart),
          ENTRY(kEdLineEnd),
          ENTRY(kEdPreviousParagraph),
          ENTRY(kEdNextParagraph),
          ENTRY(kEdPreviousPage),
          ENTRY(kEdNextPage),
          ENTRY(kEdDocumentStart),
          ENTRY(kEdDocumentEnd),
          ENTRY(kEdCurrentWord),
          ENTRY(kEdSpellWord),
          ENTRY(kEdCurrentSentence),
          ENTRY(kEdDescribeChar),
          ENTRY(kEdSayAllFromCursor),
          ENTRY(kEdSayAll),
          ENTRY(kEdSayAllKeepCursor),
          ENTRY(kEdPositionReport),
          ENTRY(kEdGoTo),
          ENTRY(kEdBlockStart),
          ENTRY(kEdBlockEnd),
          ENTRY(kEdCopy),
          ENTRY(kEdCut),
          ENTRY(kEdDeleteBlock),
          ENTRY(kEdReadBlock),
          ENTRY(kEdPaste),
          ENTRY(kEdCalculate),
          ENTRY(kEdUndo),
          ENTRY(kEdSearch),
          ENTRY(kEdSearchAgain),
          ENTRY(kEdReplace),
          ENTRY(kEdCaseSensitive),
          ENTRY(kEdYes),
          CODE(kSpace),
          ENTRY(kEdSave),
          ENTRY(kEdSaveAs),
          ENTRY(kEdSpellFileName),
          ENTRY(kEdBack),
          ENTRY(kEdLeaveWithoutSaving),
          ENTRY(kEdSecondDocument),
          CODE(kEditorSend),
          HELD(KEY_PAUSE),  // read as entry 12's code, the editor's kEdRecorder
          CODE(kEditorQuickSettings),
          ENTRY(kEdGrade),
          ENTRY(kEdTypingEcho),
          ENTRY(kEdNextVoice),
          ENTRY(kEdMenu),
          ENTRY(kEdHelp)}},
    };
    // Each call returns the same map. The tests need that: they compare the result of `find` from
    // one call with `end()` from another, which is valid only for iterators of one container.
    return keys;
}

// The table: every chord each help text names, the key it is there and what it does.
const std::vector<Row>& rows() {
    // One chord may have several rows in a file, with different slots or different words. In the
    // book reader "punkt 3" is `kmPreviousHeadingAtLevel` for headings and `kmFindBackAnyCase`
    // after a search; both slots must have the same default code, and the action words tell the
    // clauses apart. The extra keys are listed by what they do: in the file managers "klawisz
    // poprzedni" goes with the next position, and in Sudoku "klawisz następny" goes with moving
    // up.
    static const std::vector<Row> table = {
        // The main menu and the keys that work everywhere.
        {"main_menu_help.txt", "punkt 7", SLOT(kmPrevious), "poprzedniej pozycji menu"},
        {"main_menu_help.txt", "punkt 8", SLOT(kmNext), "następnej pozycji menu"},
        {"main_menu_help.txt", "spacja", SLOT(kmSelect), "wybiera pozycję"},
        {"main_menu_help.txt", "punkty 6 7", SLOT(kmMenu), "bieżącą pozycję menu"},
        {"main_menu_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "wracają do menu głównego"},
        {"main_menu_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"main_menu_help.txt", "klawisz zasilania", CODE(kPowerKey), "wraca do menu głównego"},
        {"main_menu_help.txt", "przytrzymanie klawisza zasilania", HELD_CODE(kPowerKey),
         "usypia urządzenie"},
        {"main_menu_help.txt", "przytrzymanie klawisza zasilania", HELD_CODE(kPowerKey),
         "wyłącza urządzenie"},
        {"main_menu_help.txt", "klawisz pauzy", CODE(kPauseKey), "wznawia ostatnią książkę"},
        {"main_menu_help.txt", "klawisz następny", CODE(kNextKey), "folder książek"},
        {"main_menu_help.txt", "klawisz poprzedni", CODE(kPreviousKey), "folder książek"},
        {"main_menu_help.txt", "przytrzymanie punktu 7", HELD(kmPrevious), "zamyka otwartą"},
        {"main_menu_help.txt", "przytrzymanie klawisza pauzy", HELD(KEY_PAUSE), "dyktafon"},
        {"main_menu_help.txt", "przytrzymanie punktu 1", HELD(kmKeyLock), "blokuje klawiaturę"},
        {"main_menu_help.txt", "punkty 1 2 3 6 8", CODE(kQuickSleepToggle), "szybkie usypianie"},
        {"main_menu_help.txt", "przytrzymanie punktów 1 3 5 6 7 8", HELD(kmBack),
         "usypia urządzenie"},
        {"main_menu_help.txt", "spacja", SLOT(kmSelect), "budzi"},
        {"main_menu_help.txt", "klawisz następny z punktem 2", SLOT(kmSpeedUp), "przyspiesza mowę"},
        {"main_menu_help.txt", "klawisz poprzedni z punktem 2", SLOT(kmSpeedDown),
         "spowalnia mowę"},
        {"main_menu_help.txt", "klawisz następny z punktem 3", SLOT(kmPitchUp), "podwyższa głos"},
        {"main_menu_help.txt", "klawisz poprzedni z punktem 3", SLOT(kmPitchDown), "obniża głos"},
        {"main_menu_help.txt", "klawisz następny z punktem 1", SLOT(kmVolumeUp),
         "zwiększa głośność mowy"},
        {"main_menu_help.txt", "klawisz poprzedni z punktem 1", SLOT(kmVolumeDown),
         "zmniejsza głośność mowy"},
        {"main_menu_help.txt", "klawisz następny z punktami 1 2 3", SLOT(kmLouderOutput),
         "zwiększa głośność całego"},
        {"main_menu_help.txt", "klawisz poprzedni z punktami 1 2 3", SLOT(kmQuieterOutput),
         "zmniejsza głośność całego"},
        {"main_menu_help.txt", "przytrzymanie klawisza poprzedniego z punktami 1 2 3",
         HELD(kmQuieterOutput), "wycisza dźwięk"},
        {"main_menu_help.txt", "klawisz pauzy z punktami 1 2 3", SLOT(kmResetOutput),
         "przywraca dźwięk"},
        {"main_menu_help.txt", "punkty 2 3 4 5 7 8", SLOT(kmSayTime), "godzinę"},
        {"main_menu_help.txt", "punkty 2 3 6 7", SLOT(kmSayDate), "datę"},
        {"main_menu_help.txt", "punkty 4 5 8", SLOT(kmBatteryStatus), "stan baterii"},
        {"main_menu_help.txt", "punkty 4 6 7", SLOT(kmStopwatchTime), "czas stopera"},
        {"main_menu_help.txt", "punkty 4 8", SLOT(kmStopwatchStartStop),
         "uruchamiają i zatrzymują stoper"},
        {"main_menu_help.txt", "punkty 1 2 3 8", SLOT(kmQuickCountdown), "minutnik"},
        {"main_menu_help.txt", "punkty 1 2 6 7 8", SLOT(kmCapitalsAnnouncement), "wielkich liter"},
        {"main_menu_help.txt", "punkty 1 2 6 8", SLOT(kmPunctuationLevel), "interpunkcji"},
        {"main_menu_help.txt", "punkty 1 5 6 8", SLOT(kmAngleUnit), "kąty"},
        {"main_menu_help.txt", "klawisz pauzy z punktem 3", CODE(kPhone), "telefon"},
        {"main_menu_help.txt", "klawisz pauzy z punktami 1 2", CODE(kBluetoothOff),
         "wyłącza bluetooth"},
        {"main_menu_help.txt", "klawisz następny z punktami 1 2", CODE(kBluetoothLouder),
         "zwiększa głośność bluetooth"},
        {"main_menu_help.txt", "klawisz poprzedni z punktami 1 2", CODE(kBluetoothQuieter),
         "zmniejsza głośność bluetooth"},

        // The file manager.
        {"file_manager_help.txt", "punkt 8", SLOT(kmNext), "następnej pozycji"},
        {"file_manager_help.txt", "punkt 7", SLOT(kmPrevious), "poprzedniej pozycji"},
        {"file_manager_help.txt", "klawisz poprzedni", CODE(kPreviousKey), "następnej pozycji"},
        {"file_manager_help.txt", "klawisz następny", CODE(kNextKey), "do poprzedniej"},
        {"file_manager_help.txt", "punkty 1 2 3 7 8", SLOT(kmFirst), "pierwsze"},
        {"file_manager_help.txt", "punkty 4 5 6 7 8", SLOT(kmLast), "ostatni"},
        {"file_manager_help.txt", "spacja", SLOT(kmSelect), "otwiera"},
        {"file_manager_help.txt", "punkty 4 5 7", SLOT(kmParent), "nadrzędnego"},
        {"file_manager_help.txt", "punkt 8", SLOT(kmNext), "wybierają dysk"},
        {"file_manager_help.txt", "punkt 7", SLOT(kmPrevious), "wybierają dysk"},
        {"file_manager_help.txt", "punkty 3 5", CODE(kStar), "pełną listę"},
        {"file_manager_help.txt", "punkty 2 3", SLOT(kmHeadingLevelDown), "kolejność"},
        {"file_manager_help.txt", "punkt 8", SLOT(kmNext), "zmieniają kolejność"},
        {"file_manager_help.txt", "punkt 7", SLOT(kmPrevious), "zmieniają kolejność"},
        {"file_manager_help.txt", "spacja", SLOT(kmSelect), "zapisuje"},
        {"file_manager_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "zostawiają poprzednią"},
        {"file_manager_help.txt", "spacja", SLOT(kmSelect), "czyta go"},
        {"file_manager_help.txt", "spacja", SLOT(kmSelect), "odtwarza"},
        {"file_manager_help.txt", "spacja", SLOT(kmSelect), "archiwum"},
        {"file_manager_help.txt", "punkty 1 3 5 7 8", SLOT(kmOpenBook), "książek"},
        {"file_manager_help.txt", "klawisz pauzy", CODE(kPauseKey), "książek"},
        {"file_manager_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "w edytorze"},
        {"file_manager_help.txt", "punkty 1 3 4 5 7 8", SLOT(kmNewNote), "nową notatkę"},
        {"file_manager_help.txt", "punkty 1 2 3 4 7 8", SLOT(kmReader), "czytniku dokumentów"},
        {"file_manager_help.txt", "punkty 5 6 8", SLOT(kmAddPlace), "zapamiętanych miejsc"},
        {"file_manager_help.txt", "przytrzymanie klawisza pauzy", HELD(KEY_PAUSE), "dyktafon"},
        {"file_manager_help.txt", "punkty 2 3 4 5 8", SLOT(kmMark), "zaznacz"},
        {"file_manager_help.txt", "punkty 1 7 8", SLOT(kmMarkAll), "wszystkie pozycje"},
        {"file_manager_help.txt", "punkty 1 3 4 7 8", SLOT(kmReviewMarks), "przejrzeć"},
        {"file_manager_help.txt", "punkt 8", SLOT(kmNext), "przechodzą po nich"},
        {"file_manager_help.txt", "punkt 7", SLOT(kmPrevious), "przechodzą po nich"},
        {"file_manager_help.txt", "punkty 1 2 3 7 8", SLOT(kmFirst), "pierwszego zaznaczenia"},
        {"file_manager_help.txt", "punkty 4 5 6 7 8", SLOT(kmLast), "ostatniego"},
        {"file_manager_help.txt", "punkty 1 4 5 7 8", SLOT(kmDelete), "wszystkie zaznaczenia"},
        {"file_manager_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą przeglądanie"},
        {"file_manager_help.txt", "punkty 1 4 7 8", SLOT(kmCopy), "skopiowania"},
        {"file_manager_help.txt", "punkty 1 3 4 6 7 8", SLOT(kmCut), "przeniesienia"},
        {"file_manager_help.txt", "punkty 1 2 3 6 7 8", SLOT(kmPaste), "wklejają"},
        {"file_manager_help.txt", "punkty 1 2 3 6 7 8", SLOT(kmPaste), "kopiują wszystkie"},
        {"file_manager_help.txt", "punkty 1 3 4 6 7 8", SLOT(kmCut), "przenoszą je"},
        {"file_manager_help.txt", "litera t", SLOT(kmYes), "odpowiada"},
        {"file_manager_help.txt", "punkty 1 4 5 7 8", SLOT(kmDelete), "usuwają pozycję"},
        {"file_manager_help.txt", "litera t", SLOT(kmYes), "potwierdzeniu"},
        {"file_manager_help.txt", "punkty 2 3 5 7", SLOT(kmRename), "nazwę"},
        {"file_manager_help.txt", "punkty 2 4 7 8", SLOT(kmNewFolder), "nowy folder"},
        {"file_manager_help.txt", "punktami 1 5 7 8", SLOT(kmConfirm), "nową nazwę"},
        {"file_manager_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "rezygnują z nazwy"},
        {"file_manager_help.txt", "cyfra 9", SLOT(kmEntryInfo), "podaje datę"},
        {"file_manager_help.txt", "punkty 2 4 7", SLOT(kmFreeSpace), "wolne miejsce"},
        {"file_manager_help.txt", "punkty 1 2 4 7 8", SLOT(kmFind), "nazwę bieżącego folderu"},
        {"file_manager_help.txt", "punkty 1 2 4 5 7 8", SLOT(kmFindFolder), "szukają folderu"},
        {"file_manager_help.txt", "punkty 6 7", SLOT(kmMenu), "menu"},
        {"file_manager_help.txt", "punkt 8", SLOT(kmNext), "jego pozycjach"},
        {"file_manager_help.txt", "punkt 7", SLOT(kmPrevious), "jego pozycjach"},
        {"file_manager_help.txt", "spacja", SLOT(kmSelect), "wybiera pozycję"},
        {"file_manager_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "zamykają menu"},
        {"file_manager_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"file_manager_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą menedżer"},
        {"file_manager_help.txt", "punkty 1 2 3 4 5 7 8", SLOT(kmCalibrateColours),
         "kończą menedżer"},

        // The file chooser.
        {"file_manager_select_help.txt", "punkt 8", SLOT(kmNext), "następnej pozycji"},
        {"file_manager_select_help.txt", "punkt 7", SLOT(kmPrevious), "poprzedniej pozycji"},
        {"file_manager_select_help.txt", "klawisz poprzedni", CODE(kPreviousKey),
         "następnej pozycji"},
        {"file_manager_select_help.txt", "klawisz następny", CODE(kNextKey), "do poprzedniej"},
        {"file_manager_select_help.txt", "punkty 1 2 3 7 8", SLOT(kmFirst), "pierwszej"},
        {"file_manager_select_help.txt", "punkty 4 5 6 7 8", SLOT(kmLast), "ostatniej"},
        {"file_manager_select_help.txt", "spacja", SLOT(kmSelect), "otwiera folder"},
        {"file_manager_select_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "wybierają plik"},
        {"file_manager_select_help.txt", "punkty 2 4 7 8", SLOT(kmTeachColour), "wybierają plik"},
        {"file_manager_select_help.txt", "punkty 4 5 7", SLOT(kmParent), "nadrzędnego"},
        {"file_manager_select_help.txt", "punkt 8", SLOT(kmNext), "wybierają dysk"},
        {"file_manager_select_help.txt", "punkt 7", SLOT(kmPrevious), "wybierają dysk"},
        {"file_manager_select_help.txt", "spacja", SLOT(kmSelect), "otwiera"},
        {"file_manager_select_help.txt", "punkty 3 5", CODE(kStar), "pełną listę"},
        {"file_manager_select_help.txt", "punkty 2 3", SLOT(kmHeadingLevelDown), "kolejność"},
        {"file_manager_select_help.txt", "cyfra 9", SLOT(kmEntryInfo), "rozmiar"},
        {"file_manager_select_help.txt", "punkty 2 4 7", SLOT(kmFreeSpace), "wolne miejsce"},
        {"file_manager_select_help.txt", "punkty 1 2 4 7 8", SLOT(kmFind), "nazwę bieżącego"},
        {"file_manager_select_help.txt", "punkty 1 2 4 5 7 8", SLOT(kmFindFolder),
         "szukają folderu"},
        {"file_manager_select_help.txt", "punkty 5 6 8", SLOT(kmAddPlace), "zapamiętanych"},
        {"file_manager_select_help.txt", "punkty 1 4 7 8", SLOT(kmCopy), "skopiowania"},
        {"file_manager_select_help.txt", "punkty 1 3 4 6 7 8", SLOT(kmCut), "przeniesienia"},
        {"file_manager_select_help.txt", "punkty 1 2 3 6 7 8", SLOT(kmPaste), "wklejają"},
        {"file_manager_select_help.txt", "punkty 1 4 5 7 8", SLOT(kmDelete), "usuwają"},
        {"file_manager_select_help.txt", "litera t", SLOT(kmYes), "usuwają"},
        {"file_manager_select_help.txt", "punkty 2 3 4 5 8", SLOT(kmMark), "zaznaczają"},
        {"file_manager_select_help.txt", "punkty 1 3 4 7 8", SLOT(kmReviewMarks), "przejrzeć"},
        {"file_manager_select_help.txt", "punkty 2 3 5 7", SLOT(kmRename), "nazwę"},
        {"file_manager_select_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"file_manager_select_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą wybór"},
        {"file_manager_select_help.txt", "punkty 1 2 3 4 5 7 8", SLOT(kmCalibrateColours),
         "kończą wybór"},

        // The scheduler.
        {"sheduler_help.txt", "punkty 2 4 7 8", SLOT(kmAdd), "dodają wydarzenie"},
        {"sheduler_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "dzisiejszą wartość"},
        {"sheduler_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "znaczą tak"},
        {"sheduler_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "obecną wartość"},
        {"sheduler_help.txt", "punkt 7", SLOT(kmPrevious), "po możliwościach"},
        {"sheduler_help.txt", "punkt 8", SLOT(kmNext), "po możliwościach"},
        {"sheduler_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "wybierają"},
        {"sheduler_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "zatwierdź"},
        {"sheduler_help.txt", "punkty 2 3 4 8", SLOT(kmFinish), "zatwierdź"},
        {"sheduler_help.txt", "punkt 8", SLOT(kmNext), "przechodzi dalej"},
        {"sheduler_help.txt", "punkt 7", SLOT(kmPrevious), "wraca"},
        {"sheduler_help.txt", "spacja", SLOT(kmSelect), "wybierają"},
        {"sheduler_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "anulują dodawanie"},
        {"sheduler_help.txt", "punkt 7", SLOT(kmPrevious), "poprzedniego dnia"},
        {"sheduler_help.txt", "punkt 8", SLOT(kmNext), "do następnego"},
        {"sheduler_help.txt", "spacja", SLOT(kmSelect), "przeglądanie wydarzeń"},
        {"sheduler_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "przeglądanie wydarzeń"},
        {"sheduler_help.txt", "punkt 7", SLOT(kmPrevious), "po wydarzeniach"},
        {"sheduler_help.txt", "punkt 8", SLOT(kmNext), "po wydarzeniach"},
        {"sheduler_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "zmieniają bieżące"},
        {"sheduler_help.txt", "punkty 1 4 5 7 8", SLOT(kmDelete), "usuwają"},
        {"sheduler_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą przeglądanie"},
        {"sheduler_help.txt", "punkty 1 2 3 4", SLOT(kmToggle), "wyciszają przypomnienia"},
        {"sheduler_help.txt", "punkty 6 7", SLOT(kmMenu), "otwierają menu"},
        {"sheduler_help.txt", "punkt 7", SLOT(kmPrevious), "po menu"},
        {"sheduler_help.txt", "punkt 8", SLOT(kmNext), "po menu"},
        {"sheduler_help.txt", "spacja", SLOT(kmSelect), "wybiera"},
        {"sheduler_help.txt", "punkty 6 7", SLOT(kmMenu), "zamykają menu"},
        {"sheduler_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"sheduler_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "zamykają terminarz"},

        // The stopwatch and the countdown timer.
        {"stop_watch_help.txt", "punkt 8", SLOT(kmNext), "uruchamia stoper"},
        {"stop_watch_help.txt", "spacja", SLOT(kmSelect), "czas zmierzony"},
        {"stop_watch_help.txt", "punkt 7", SLOT(kmPrevious), "czas okrążenia"},
        {"stop_watch_help.txt", "punkty 1 4", SLOT(kmReset), "zerują stoper"},
        {"stop_watch_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"stop_watch_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "wychodzą ze stopera"},
        {"stop_watch_help.txt", "punkty 4 6 7", SLOT(kmStopwatchTime), "zmierzony czas"},
        {"stop_watch_help.txt", "punkty 4 8", SLOT(kmStopwatchStartStop), "uruchamiają go"},
        {"stop_watch_help.txt", "punkty 1 2 3 8", SLOT(kmQuickCountdown), "uruchamiają minutnik"},
        {"stop_watch_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "rezygnują z minutnika"},
        {"stop_watch_help.txt", "punkty 1 2 3 8", SLOT(kmQuickCountdown), "wyłączają dzwonienie"},
        {"stop_watch_help.txt", "punkty 1 2 3 8", SLOT(kmQuickCountdown), "pozostały czas"},
        {"stop_watch_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "zatrzymują minutnik"},

        // The chess clock.
        {"chess_clock_help.txt", "punktami 1 5 7 8", SLOT(kmConfirm), "zatwierdź"},
        {"chess_clock_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "oznaczają zero"},
        {"chess_clock_help.txt", "punkt 3", SLOT(kmPlayerA), "pierwszego gracza"},
        {"chess_clock_help.txt", "punkt 6", SLOT(kmPlayerB), "drugiego gracza"},
        {"chess_clock_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"chess_clock_help.txt", "spacja", SLOT(kmSelect), "wstrzymuje grę"},
        {"chess_clock_help.txt", "punkt 7", SLOT(kmPrevious), "pierwszego gracza"},
        {"chess_clock_help.txt", "punkt 8", SLOT(kmNext), "drugiego gracza"},
        {"chess_clock_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą pracę zegara"},

        // The metronome.
        {"metronom_help.txt", "klawisz następny z punktem 2", SLOT(kmSpeedUp), "o 10"},
        {"metronom_help.txt", "klawisz poprzedni z punktem 2", SLOT(kmSpeedDown), "o 10"},
        {"metronom_help.txt", "klawisz następny z punktem 5", SLOT(kmFineUp), "o jedno"},
        {"metronom_help.txt", "klawisz poprzedni z punktem 5", SLOT(kmFineDown), "o jedno"},
        {"metronom_help.txt", "klawisz poprzedni z punktem 3", SLOT(kmPitchDown), "wydłuża"},
        {"metronom_help.txt", "klawisz następny z punktem 3", SLOT(kmPitchUp), "skraca"},
        {"metronom_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"metronom_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą pracę"},

        // The colour tester.
        {"color_test_help.txt", "punkt 5", CODE(kDot5Quote), "uczą"},
        {"color_test_help.txt", "punkty 2 4 7 8", SLOT(kmTeachColour), "uczą"},
        {"color_test_help.txt", "punktami 1 5 7 8", SLOT(kmConfirm), "zatwierdź"},
        {"color_test_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "odpowiadają tak"},
        {"color_test_help.txt", "litera s", CODE(kLetterS), "dokładność"},
        {"color_test_help.txt", "punkt 8", SLOT(kmNext), "zmieniają ją"},
        {"color_test_help.txt", "punkt 7", SLOT(kmPrevious), "zmieniają ją"},
        {"color_test_help.txt", "spacja", SLOT(kmSelect), "zatwierdzają"},
        {"color_test_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "zatwierdzają"},
        {"color_test_help.txt", "litera c", CODE(kLetterC), "porównuje"},
        {"color_test_help.txt", "litera l", CODE(kLetterL), "listę"},
        {"color_test_help.txt", "punkt 8", SLOT(kmNext), "po liście"},
        {"color_test_help.txt", "punkt 7", SLOT(kmPrevious), "po liście"},
        {"color_test_help.txt", "punkty 1 2 3 7 8", SLOT(kmFirst), "pierwszego koloru"},
        {"color_test_help.txt", "punkty 4 5 6 7 8", SLOT(kmLast), "ostatniego"},
        {"color_test_help.txt", "punkty 1 4 5 7 8", SLOT(kmDelete), "usuwają kolor"},
        {"color_test_help.txt", "punkty 1 2 3 4 5 7 8", SLOT(kmCalibrateColours), "mierzą na nowo"},
        {"color_test_help.txt", "punktami 2 3 4 5", SLOT(kmYes), "potwierdzisz"},
        {"color_test_help.txt", "litera d", CODE(kLetterD), "wartości pomiaru"},
        {"color_test_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"color_test_help.txt", "punkty 6 7", SLOT(kmMenu), "otwierają menu"},
        {"color_test_help.txt", "punkt 8", SLOT(kmNext), "jego pozycjach"},
        {"color_test_help.txt", "punkt 7", SLOT(kmPrevious), "jego pozycjach"},
        {"color_test_help.txt", "spacja", SLOT(kmSelect), "wybierają pozycję"},
        {"color_test_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "wybierają pozycję"},
        {"color_test_help.txt", "punkty 6 7", SLOT(kmMenu), "zamykają menu"},
        {"color_test_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą pracę"},

        // Battleship.
        {"bitwa_morska_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "z urządzeniem"},
        {"bitwa_morska_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą grę"},
        {"bitwa_morska_help.txt", "punktami 1 5 7 8", SLOT(kmConfirm), "zatwierdź"},
        {"bitwa_morska_help.txt", "punkt 7", SLOT(kmPrevious), "zmniejsza liczbę"},
        {"bitwa_morska_help.txt", "punkt 8", SLOT(kmNext), "zwiększa liczbę"},
        {"bitwa_morska_help.txt", "punkty 1 5 6 7 8", SLOT(kmUp), "na poprzednią"},
        {"bitwa_morska_help.txt", "klawisz następny", CODE(kNextKey), "na poprzednią"},
        {"bitwa_morska_help.txt", "punkty 2 4 6 7 8", SLOT(kmDown), "na następną"},
        {"bitwa_morska_help.txt", "klawisz poprzedni", CODE(kPreviousKey), "na następną"},
        {"bitwa_morska_help.txt", "litera i", CODE(kLetterI), "dźwięk pola"},
        {"bitwa_morska_help.txt", "spacja", SLOT(kmSelect), "strzał"},
        {"bitwa_morska_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},

        // Sudoku.
        {"sudoku_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "odpowiadają tak"},
        {"sudoku_help.txt", "punkt 7", SLOT(kmPrevious), "zmieniają poziom"},
        {"sudoku_help.txt", "punkt 8", SLOT(kmNext), "zmieniają poziom"},
        {"sudoku_help.txt", "spacja", SLOT(kmSelect), "zatwierdzają"},
        {"sudoku_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "zatwierdzają"},
        {"sudoku_help.txt", "punkt 7", SLOT(kmPrevious), "w lewo"},
        {"sudoku_help.txt", "punkt 8", SLOT(kmNext), "w prawo"},
        {"sudoku_help.txt", "punkty 1 5 6 7 8", SLOT(kmUp), "w górę"},
        {"sudoku_help.txt", "klawisz następny", CODE(kNextKey), "w górę"},
        {"sudoku_help.txt", "punkty 2 4 6 7 8", SLOT(kmDown), "w dół"},
        {"sudoku_help.txt", "klawisz poprzedni", CODE(kPreviousKey), "w dół"},
        {"sudoku_help.txt", "punkty 1 7 8", SLOT(kmFirstColumn), "pierwszej kolumny"},
        {"sudoku_help.txt", "punkty 4 7 8", SLOT(kmLastColumn), "ostatniej kolumny"},
        {"sudoku_help.txt", "punkty 1 4 6 7 8", SLOT(kmFirstRow), "pierwszego wiersza"},
        {"sudoku_help.txt", "punkty 2 3 5 6 7", SLOT(kmLastRow), "ostatniego wiersza"},
        {"sudoku_help.txt", "punkty 1 2 3 7 8", SLOT(kmFirst), "pierwszego pola"},
        {"sudoku_help.txt", "punkty 4 5 6 7 8", SLOT(kmLast), "ostatniego pola"},
        {"sudoku_help.txt", "spacja", SLOT(kmSelect), "czyści"},
        {"sudoku_help.txt", "litera w", SLOT(kmRowInfo), "podaje cyfry"},
        {"sudoku_help.txt", "litera k", SLOT(kmColumnInfo), "kolumnie"},
        {"sudoku_help.txt", "litera b", SLOT(kmBoxInfo), "bloku"},
        {"sudoku_help.txt", "litera s", SLOT(kmCheckAll), "sprawdza"},
        {"sudoku_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"sudoku_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą grę"},
        {"sudoku_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "zapisują"},
        {"sudoku_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "zaczynają"},

        // Minesweeper.
        {"saper_help.txt", "punkt 7", SLOT(kmPrevious), "zmieniają rozmiar"},
        {"saper_help.txt", "punkt 8", SLOT(kmNext), "zmieniają rozmiar"},
        {"saper_help.txt", "spacja", SLOT(kmSelect), "zatwierdza"},
        {"saper_help.txt", "punkt 7", SLOT(kmPrevious), "w lewo"},
        {"saper_help.txt", "punkt 8", SLOT(kmNext), "w prawo"},
        {"saper_help.txt", "punkty 1 5 6 7 8", SLOT(kmUp), "w górę"},
        {"saper_help.txt", "klawisz następny", CODE(kNextKey), "w górę"},
        {"saper_help.txt", "punkty 2 4 6 7 8", SLOT(kmDown), "w dół"},
        {"saper_help.txt", "klawisz poprzedni", CODE(kPreviousKey), "w dół"},
        {"saper_help.txt", "punkty 1 7 8", SLOT(kmFirstColumn), "pierwszej kolumny"},
        {"saper_help.txt", "punkty 4 7 8", SLOT(kmLastColumn), "ostatniej kolumny"},
        {"saper_help.txt", "punkty 1 2 3 7 8", SLOT(kmFirst), "pierwszego pola"},
        {"saper_help.txt", "punkty 4 5 6 7 8", SLOT(kmLast), "ostatniego pola"},
        {"saper_help.txt", "spacja", SLOT(kmSelect), "odkrywa"},
        {"saper_help.txt", "punkty 2 4 7 8", SLOT(kmAdd), "flagę"},
        {"saper_help.txt", "klawisz pauzy", CODE(kPauseKey), "flagę"},
        {"saper_help.txt", "litera i", CODE(kLetterI), "liczbę min"},
        {"saper_help.txt", "litera w", CODE(kLetterW), "numer kolumny"},
        {"saper_help.txt", "litera r", CODE(kLetterR), "od nowa"},
        {"saper_help.txt", "punkt 7", SLOT(kmPrevious), "zmieniają wybór"},
        {"saper_help.txt", "punkt 8", SLOT(kmNext), "zmieniają wybór"},
        {"saper_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "bez wyboru"},
        {"saper_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "bez wyboru"},
        {"saper_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"saper_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą grę"},

        // Ludo.
        {"ludo_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "odpowiadają tak"},
        {"ludo_help.txt", "punktami 1 5 7 8", SLOT(kmConfirm), "zatwierdza"},
        {"ludo_help.txt", "punkt 7", SLOT(kmPrevious), "po pionkach"},
        {"ludo_help.txt", "punkt 8", SLOT(kmNext), "po pionkach"},
        {"ludo_help.txt", "spacja", SLOT(kmSelect), "przesuwają"},
        {"ludo_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "przesuwają"},
        {"ludo_help.txt", "litera i", CODE(kLetterI), "podaje"},
        {"ludo_help.txt", "litera i", CODE(kLetterI), "mówi"},
        {"ludo_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"ludo_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą grę"},
        {"ludo_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "zapisują"},

        // The recordings player.
        {"odtwarzacz_wav_help.txt", "spacja", SLOT(kmSelect), "wznawia"},
        {"odtwarzacz_wav_help.txt", "klawisz pauzy", CODE(kPauseKey), "wznawia"},
        {"odtwarzacz_wav_help.txt", "spacja", SLOT(kmSelect), "zatrzymuje"},
        {"odtwarzacz_wav_help.txt", "punkt 8", SLOT(kmNext), "do przodu"},
        {"odtwarzacz_wav_help.txt", "klawisz następny", CODE(kNextKey), "do przodu"},
        {"odtwarzacz_wav_help.txt", "punkt 7", SLOT(kmPrevious), "cofa"},
        {"odtwarzacz_wav_help.txt", "klawisz poprzedni", CODE(kPreviousKey), "cofa"},
        {"odtwarzacz_wav_help.txt", "punkty 1 2 3 7 8", SLOT(kmFirst), "na początek"},
        {"odtwarzacz_wav_help.txt", "punkty 4 5 6 7 8", SLOT(kmLast), "na jego koniec"},
        {"odtwarzacz_wav_help.txt", "klawisze następny, poprzedni i pauzy", CODE(kAllThree),
         "na początek"},
        {"odtwarzacz_wav_help.txt", "punkty 5 7 8", SLOT(kmRewindStepUp), "wydłużają krok"},
        {"odtwarzacz_wav_help.txt", "punkty 1 7", SLOT(kmRewindStepDown), "skracają krok"},
        {"odtwarzacz_wav_help.txt", "klawisze następny i poprzedni", CODE(kNextAndPrevious),
         "wydłużają krok"},
        {"odtwarzacz_wav_help.txt", "klawisze następny i pauzy", CODE(kNextAndPause),
         "zwiększają głośność"},
        {"odtwarzacz_wav_help.txt", "klawisze poprzedni i pauzy", CODE(kPreviousAndPause),
         "zmniejszają głośność"},
        {"odtwarzacz_wav_help.txt", "punkty 2 4 5 6", SLOT(kmNewBookmark), "wstawiają znacznik"},
        {"odtwarzacz_wav_help.txt", "punkty 1 2 4 6 8", SLOT(kmNextBookmark),
         "następnego znacznika"},
        {"odtwarzacz_wav_help.txt", "punkty 5 6 8", SLOT(kmPreviousBookmark),
         "od poprzedniego znacznika"},
        {"odtwarzacz_wav_help.txt", "punkty 3 4 6 7 8", SLOT(kmPlayToNextMark),
         "do następnego znacznika"},
        {"odtwarzacz_wav_help.txt", "punkty 1 4 5 7 8", SLOT(kmDeleteBookmark),
         "usuwają najbliższy znacznik"},
        {"odtwarzacz_wav_help.txt", "punkty 2 3 4 5 8", SLOT(kmSelectionStart), "początek"},
        {"odtwarzacz_wav_help.txt", "punkty 1 3 4 5 6 8", SLOT(kmSelectionEnd), "koniec"},
        {"odtwarzacz_wav_help.txt", "punkty 1 3 4 7 8", SLOT(kmPlaySelection), "grają"},
        {"odtwarzacz_wav_help.txt", "punkty 1 3 4 7", SLOT(kmLoopSelection), "w kółko"},
        {"odtwarzacz_wav_help.txt", "punkty 1 3 4 6 7 8", SLOT(kmCutSelection), "wycinają"},
        {"odtwarzacz_wav_help.txt", "punkty 1 2 3 6 7 8", SLOT(kmCopySelectionHere), "kopiują"},
        {"odtwarzacz_wav_help.txt", "punkty 1 2 3 6 8", SLOT(kmUndoEdit), "cofają"},
        {"odtwarzacz_wav_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą odtwarzanie"},
        {"odtwarzacz_wav_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "odpowiadają tak"},
        {"odtwarzacz_wav_help.txt", "punktami 1 5 7 8", SLOT(kmConfirm), "zatwierdzasz"},
        {"odtwarzacz_wav_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "rezygnują z zapisu"},
        {"odtwarzacz_wav_help.txt", "punkty 2 3 4 7 8", SLOT(kmSaveAndReopen), "zapisują"},
        {"odtwarzacz_wav_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},

        // Bluetooth.
        {"bluetooth_help.txt", "punkt 8", SLOT(kmNext), "następnego urządzenia"},
        {"bluetooth_help.txt", "punkt 7", SLOT(kmPrevious), "poprzedniego urządzenia"},
        {"bluetooth_help.txt", "spacja", SLOT(kmSelect), "wybiera bieżące"},
        {"bluetooth_help.txt", "klawisz następny z punktami 1 2 7", CODE(kModeKeyboard),
         "jako klawiatura"},
        {"bluetooth_help.txt", "klawisz pauzy z punktami 1 2 7", CODE(kModeAudio),
         "odbiornik dźwięku"},
        {"bluetooth_help.txt", "klawisze następny i pauzy z punktami 1 2 7",
         CODE(kModeAudioKeyboard), "dźwięk z klawiaturą"},
        {"bluetooth_help.txt", "klawisz poprzedni z punktami 1 2 7", CODE(kModeHandsFree),
         "jako zestaw głośnomówiący"},
        {"bluetooth_help.txt", "klawisze następny i poprzedni z punktami 1 2 7",
         CODE(kModeHandsFreeKeyboard), "zestaw głośnomówiący z klawiaturą"},
        {"bluetooth_help.txt", "klawisze następny, poprzedni i pauzy z punktami 1 2 7",
         CODE(kModeSerialKeyboard), "łączem szeregowym"},
        {"bluetooth_help.txt", "punkty 2 4 7 8", SLOT(kmAdd), "parują"},
        {"bluetooth_help.txt", "punktami 2 3 4 5", SLOT(kmYes), "potwierdzeniu"},
        {"bluetooth_help.txt", "punkt 8", SLOT(kmNext), "przechodzą po trybach"},
        {"bluetooth_help.txt", "punkt 7", SLOT(kmPrevious), "przechodzą po trybach"},
        {"bluetooth_help.txt", "spacja", SLOT(kmSelect), "wybierają"},
        {"bluetooth_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "wybierają"},
        {"bluetooth_help.txt", "punkt 8", SLOT(kmNext), "między nimi"},
        {"bluetooth_help.txt", "punkt 7", SLOT(kmPrevious), "między nimi"},
        {"bluetooth_help.txt", "spacja", SLOT(kmSelect), "wybiera"},
        {"bluetooth_help.txt", "punkty 1 4 5 7 8", SLOT(kmDelete), "usuwają"},
        {"bluetooth_help.txt", "punktami 2 3 4 5", SLOT(kmYes), "usuwają"},
        {"bluetooth_help.txt", "punkty 1 5", SLOT(kmFmReturnCode), "zmieniają nazwę"},
        {"bluetooth_help.txt", "klawisz poprzedni z punktami 7 8", CODE(kCloseDevice), "rozłącza"},
        {"bluetooth_help.txt", "klawisz następny z punktami 7 8", CODE(kNextHidDevice),
         "przełącza klawiaturę"},
        {"bluetooth_help.txt", "klawisz pauzy z punktem 3", CODE(kPhone), "telefon"},
        {"bluetooth_help.txt", "punkty 6 7", SLOT(kmMenu), "otwierają menu"},
        {"bluetooth_help.txt", "punkt 8", SLOT(kmNext), "jego pozycjami"},
        {"bluetooth_help.txt", "punkt 7", SLOT(kmPrevious), "jego pozycjami"},
        {"bluetooth_help.txt", "spacja", SLOT(kmSelect), "wykonują pozycję"},
        {"bluetooth_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "wykonują pozycję"},
        {"bluetooth_help.txt", "punktów 6 7", SLOT(kmMenu), "pyta"},
        {"bluetooth_help.txt", "punkty 2 3 4 5", SLOT(kmYes), "zamykają"},
        {"bluetooth_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"bluetooth_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "zamykają aplikację"},

        // The document reader.
        {"document_reader_help.txt", "spacja", SLOT(kmPauseResume), "czyta dalej"},
        {"document_reader_help.txt", "punkt 7", SLOT(kmReaderPrevious), "poprzedni znak"},
        {"document_reader_help.txt", "punkt 8", SLOT(kmReaderNext), "następny znak"},
        {"document_reader_help.txt", "punkty 1 5 6 7 8", SLOT(kmReaderPreviousPage),
         "poprzedniej strony"},
        {"document_reader_help.txt", "punkty 2 4 6 7 8", SLOT(kmReaderNextPage),
         "następnej strony"},
        {"document_reader_help.txt", "punkty 1 2 3 7 8", SLOT(kmReaderBegin), "na początek"},
        {"document_reader_help.txt", "punkty 4 5 6 7 8", SLOT(kmReaderEnd), "na koniec"},
        {"document_reader_help.txt", "punkty 1 7 8", SLOT(kmReaderPreviousWord),
         "poprzedniego słowa"},
        {"document_reader_help.txt", "punkty 4 7 8", SLOT(kmReaderNextWord), "następnego słowa"},
        {"document_reader_help.txt", "punkty 1 4 6 7 8", SLOT(kmReaderPreviousSentence),
         "poprzedniego zdania"},
        {"document_reader_help.txt", "punkty 2 3 5 6 7", SLOT(kmReaderNextSentence),
         "następnego zdania"},
        {"document_reader_help.txt", "punkty 2 4", SLOT(kmDocSayPosition), "numer znaku"},
        {"document_reader_help.txt", "punkty 1 2 3 4 7", SLOT(kmGoToPercent), "procentu"},
        {"document_reader_help.txt", "punkty 2 3 4 7", SLOT(kmGoToPage), "do strony"},
        {"document_reader_help.txt", "punktami 1 5 7 8", SLOT(kmConfirm), "potwierdź"},
        {"document_reader_help.txt", "punkty 2 4 5 6", SLOT(kmNewBookmark), "ustawiają znacznik"},
        {"document_reader_help.txt", "punkty 1 2 4 6 8", SLOT(kmNextBookmark),
         "następnego znacznika"},
        {"document_reader_help.txt", "punkty 5 6 8", SLOT(kmPreviousBookmark),
         "poprzedniego znacznika"},
        {"document_reader_help.txt", "punkty 1 4 5 7 8", SLOT(kmDeleteBookmark),
         "usuwają znacznik"},
        {"document_reader_help.txt", "punkt 3", SLOT(kmDocBackToPrevious), "wraca"},
        {"document_reader_help.txt", "punkty 6 7", SLOT(kmMenu), "otwierają menu"},
        {"document_reader_help.txt", "punkt 7", SLOT(kmPrevious), "po pozycjach"},
        {"document_reader_help.txt", "punkt 8", SLOT(kmNext), "po pozycjach"},
        {"document_reader_help.txt", "spacja", SLOT(kmPauseResume), "wybiera"},
        {"document_reader_help.txt", "punkty 6 7", SLOT(kmMenu), "zamykają menu"},
        {"document_reader_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "zamykają menu"},
        {"document_reader_help.txt", "przytrzymanie klawisza pauzy", HELD(KEY_PAUSE), "dyktafon"},
        {"document_reader_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"document_reader_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "kończą czytanie"},

        // The book reader.
        {"book_reader_help.txt", "spacja", SLOT(kmPauseResume), "wstrzymuje i wznawia"},
        {"book_reader_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "wstrzymują i wznawiają"},
        {"book_reader_help.txt", "klawisz pauzy", CODE(kPauseKey), "wstrzymuje i wznawia"},
        {"book_reader_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "odtwarzają ją ponownie"},
        {"book_reader_help.txt", "punkt 7", SLOT(kmPrevious), "na jej początek"},
        {"book_reader_help.txt", "punkt 8", SLOT(kmNext), "czyta dalej"},
        {"book_reader_help.txt", "punkt 7", SLOT(kmPrevious), "o znak wstecz"},
        {"book_reader_help.txt", "punkt 8", SLOT(kmNext), "o znak dalej"},
        {"book_reader_help.txt", "punkty 1 7 8", SLOT(kmReaderPreviousWord), "poprzedniego słowa"},
        {"book_reader_help.txt", "punkty 4 7 8", SLOT(kmReaderNextWord), "następnego słowa"},
        {"book_reader_help.txt", "punkty 1 4 6 7 8", SLOT(kmReaderPreviousSentence),
         "poprzedniego zdania"},
        {"book_reader_help.txt", "punkty 2 3 5 6 7", SLOT(kmReaderNextSentence),
         "następnego zdania"},
        {"book_reader_help.txt", "punkt 2", SLOT(kmPreviousFiveSentences), "cofa o pięć zdań"},
        {"book_reader_help.txt", "punkt 5", SLOT(kmNextFiveSentences), "o pięć zdań dalej"},
        {"book_reader_help.txt", "punkty 4 7", SLOT(kmPreviousParagraph), "poprzedniego akapitu"},
        {"book_reader_help.txt", "punkty 4 5 7 8", SLOT(kmNextParagraph), "następnego akapitu"},
        {"book_reader_help.txt", "punkty 1 2", SLOT(kmPreviousFiveParagraphs),
         "cofają o pięć akapitów"},
        {"book_reader_help.txt", "punkty 4 5", SLOT(kmNextFiveParagraphs), "o pięć akapitów dalej"},
        {"book_reader_help.txt", "punkty 1 5 6 7 8", SLOT(kmReaderPreviousPage),
         "poprzedniej strony"},
        {"book_reader_help.txt", "punkty 2 4 6 7 8", SLOT(kmReaderNextPage), "następnej strony"},
        {"book_reader_help.txt", "punkty 1 2 3 7 8", SLOT(kmReaderBegin), "na początek"},
        {"book_reader_help.txt", "punkty 4 5 6 7 8", SLOT(kmReaderEnd), "na koniec"},
        {"book_reader_help.txt", "klawisze następny i poprzedni", CODE(kNextAndPrevious),
         "element nawigacji"},
        {"book_reader_help.txt", "klawisz następny", CODE(kNextKey), "następnego elementu"},
        {"book_reader_help.txt", "klawisz poprzedni", CODE(kPreviousKey), "poprzedniego elementu"},
        {"book_reader_help.txt", "klawisz pauzy z punktem 8", CODE(kPauseAndDot8),
         "tryb nawigacji"},
        {"book_reader_help.txt", "punkty 2 3", SLOT(kmHeadingLevelDown), "zmniejszają poziom"},
        {"book_reader_help.txt", "punkty 5 6", SLOT(kmHeadingLevelUp), "zwiększają poziom"},
        {"book_reader_help.txt", "punkt 3", SLOT(kmPreviousHeadingAtLevel),
         "poprzedniego nagłówka na wybranym"},
        {"book_reader_help.txt", "punkt 6", SLOT(kmNextHeadingAtLevel),
         "następnego nagłówka na wybranym"},
        {"book_reader_help.txt", "punkt 3", SLOT(kmPreviousHeadingAtLevel), "sekcji"},
        {"book_reader_help.txt", "punkt 6", SLOT(kmNextHeadingAtLevel), "sekcji"},
        {"book_reader_help.txt", "punkty 3 6", SLOT(kmCurrentHeading), "bieżącego nagłówka"},
        {"book_reader_help.txt", "punkty 3 4", SLOT(kmPreviousHeading), "poprzedniego nagłówka"},
        {"book_reader_help.txt", "punkty 1 6", SLOT(kmNextHeading), "następnego nagłówka"},
        {"book_reader_help.txt", "punkty 3 4 6 7 8", SLOT(kmHeadingInfo), "informację o nagłówku"},
        {"book_reader_help.txt", "punkty 1 3 4 5 7", SLOT(kmGoToHeading), "nagłówka o numerze"},
        {"book_reader_help.txt", "punkty 2 3 4 7", SLOT(kmGoToPage), "do strony"},
        {"book_reader_help.txt", "punkty 1 4 7", SLOT(kmGoToTime), "do czasu"},
        {"book_reader_help.txt", "punkty 1 2 3 4 7", SLOT(kmGoToPercent), "do procentu"},
        {"book_reader_help.txt", "punkty 1 2 7", SLOT(kmGoToBookmark), "do zakładki"},
        {"book_reader_help.txt", "punktami 1 5 7 8", SLOT(kmConfirm), "potwierdź"},
        {"book_reader_help.txt", "punkty 1 2 3 4", SLOT(kmMarkPosition), "zapamiętują"},
        {"book_reader_help.txt", "punkty 4 6 8", SLOT(kmReturnToMarkedPosition),
         "wracają do zapamiętanego"},
        {"book_reader_help.txt", "punkty 1 4 8", SLOT(kmTimeInfo), "informację o czasie"},
        {"book_reader_help.txt", "punkty 2 4 8", SLOT(kmStructureInfo), "informację o strukturze"},
        {"book_reader_help.txt", "punkty 1 2 8", SLOT(kmBookTitle), "tytuł"},
        {"book_reader_help.txt", "punkt 1", SLOT(kmRewindBackward), "przewija wstecz"},
        {"book_reader_help.txt", "punkt 4", SLOT(kmRewindForward), "przewija do przodu"},
        {"book_reader_help.txt", "punkty 1 7", SLOT(kmRewindStepDown), "zmniejszają krok"},
        {"book_reader_help.txt", "punkty 5 7 8", SLOT(kmRewindStepUp), "zwiększają krok"},
        {"book_reader_help.txt", "punkty 1 2 4 7 8", SLOT(kmFind), "pytają o tekst"},
        {"book_reader_help.txt", "punkty 1 2 5 6", SLOT(kmFindAgain), "szukają dalej"},
        {"book_reader_help.txt", "spacja", SLOT(kmPauseResume), "czyta znalezione"},
        {"book_reader_help.txt", "punkt 8", SLOT(kmFindOnExact), "dalej z rozróżnianiem"},
        {"book_reader_help.txt", "punkt 6", SLOT(kmFindOnAnyCase), "dalej bez rozróżniania"},
        {"book_reader_help.txt", "punkt 7", SLOT(kmFindBackExact), "wstecz z rozróżnianiem"},
        {"book_reader_help.txt", "punkt 3", SLOT(kmFindBackAnyCase), "wstecz bez rozróżniania"},
        {"book_reader_help.txt", "punkty 1 2 4 7 8", SLOT(kmFind), "nowy tekst"},
        {"book_reader_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "zostają w znalezionym"},
        {"book_reader_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "wracają do czytania"},
        {"book_reader_help.txt", "punkty 2 4 5 6", SLOT(kmNewBookmark), "nową zakładkę"},
        {"book_reader_help.txt", "punkty 2 4 5 6 7 8", SLOT(kmNewLabelledBookmark),
         "zakładkę z opisem"},
        {"book_reader_help.txt", "punkty 1 3 7", SLOT(kmSetHighlightEnd), "koniec wyróżnienia"},
        {"book_reader_help.txt", "punkty 2 4 5 6 7", SLOT(kmBookmarkNote), "notatkę"},
        {"book_reader_help.txt", "punkty 1 2 5 6 8", SLOT(kmBookmarkClip), "nagranie"},
        {"book_reader_help.txt", "punkty 1 5", SLOT(kmEditBookmark), "zmieniają zakładkę"},
        {"book_reader_help.txt", "punkty 1 4 5 7 8", SLOT(kmDeleteBookmark), "usuwają zakładkę"},
        {"book_reader_help.txt", "punkty 4 5 7", SLOT(kmBackspace), "części zakładki"},
        {"book_reader_help.txt", "punkty 5 6 8", SLOT(kmPreviousBookmark), "poprzedniej zakładki"},
        {"book_reader_help.txt", "punkty 1 2 4 6 8", SLOT(kmNextBookmark), "następnej zakładki"},
        {"book_reader_help.txt", "punkty 1 2 3", SLOT(kmPreviousBookmarkAny),
         "poprzedniej zakładki dowolnego"},
        {"book_reader_help.txt", "punkty 4 5 6", SLOT(kmNextBookmarkAny),
         "następnej zakładki dowolnego"},
        {"book_reader_help.txt", "punkty 1 3 5 6 7", SLOT(kmNearestBookmarkInfo),
         "najbliższą zakładkę"},
        {"book_reader_help.txt", "punkty 1 3 5 6", SLOT(kmBrowseBookmarks), "przeglądają zakładki"},
        {"book_reader_help.txt", "punkty 1 3 4", SLOT(kmBrowseBookmarkLists), "listy zakładek"},
        {"book_reader_help.txt", "punkty 1 3 4 5 7 8", SLOT(kmNewBookmarkList), "nową listę"},
        {"book_reader_help.txt", "punkty 1 2 3 6 8", SLOT(kmBookmarksAnnouncement),
         "ogłaszanie zakładek"},
        {"book_reader_help.txt", "klawisz poprzedni z punktem 2", SLOT(kmSpeedDown), "spowalnia"},
        {"book_reader_help.txt", "klawisz następny z punktem 2", SLOT(kmSpeedUp), "przyspiesza"},
        {"book_reader_help.txt", "klawisz poprzedni z punktem 3", SLOT(kmPitchDown), "obniża"},
        {"book_reader_help.txt", "klawisz następny z punktem 3", SLOT(kmPitchUp), "podwyższa"},
        {"book_reader_help.txt", "punkty 2 3 8", SLOT(kmNextReadingVoice), "następny głos"},
        {"book_reader_help.txt", "punkty 1 2 6 8", SLOT(kmPunctuationLevel), "interpunkcji"},
        {"book_reader_help.txt", "punkty 1 2 6 7 8", SLOT(kmCapitalsAnnouncement),
         "wielkich liter"},
        {"book_reader_help.txt", "punkty 2 3 4 5", SLOT(kmChangePlayingMode), "tryb odtwarzania"},
        {"book_reader_help.txt", "klawisz następny z punktem 1", SLOT(kmVolumeUp),
         "zwiększa głośność"},
        {"book_reader_help.txt", "klawisze następny i pauzy", CODE(kNextAndPause),
         "zwiększają głośność"},
        {"book_reader_help.txt", "klawisz poprzedni z punktem 1", SLOT(kmVolumeDown),
         "zmniejsza głośność"},
        {"book_reader_help.txt", "klawisze poprzedni i pauzy", CODE(kPreviousAndPause),
         "zmniejszają głośność"},
        {"book_reader_help.txt", "klawisz następny z punktami 1 2", SLOT(kmToneUpperUp),
         "podwyższa wysokie"},
        {"book_reader_help.txt", "klawisz poprzedni z punktami 1 2", SLOT(kmToneUpperDown),
         "obniża wysokie"},
        {"book_reader_help.txt", "klawisz następny z punktami 2 3", SLOT(kmToneLowerUp),
         "podwyższa niskie"},
        {"book_reader_help.txt", "klawisz poprzedni z punktami 2 3", SLOT(kmToneLowerDown),
         "obniża niskie"},
        {"book_reader_help.txt", "klawisz pauzy z punktami 2 3", SLOT(kmToneSwitch),
         "barwę dźwięku"},
        {"book_reader_help.txt", "punkty 6 7", SLOT(kmMenu), "otwierają menu"},
        {"book_reader_help.txt", "punkt 7", SLOT(kmPrevious), "po pozycjach"},
        {"book_reader_help.txt", "punkt 8", SLOT(kmNext), "po pozycjach"},
        {"book_reader_help.txt", "spacja", SLOT(kmPauseResume), "wybierają pozycję"},
        {"book_reader_help.txt", "punkty 1 5 7 8", SLOT(kmConfirm), "wybierają pozycję"},
        {"book_reader_help.txt", "punkty 6 7", SLOT(kmMenu), "zamykają menu"},
        {"book_reader_help.txt", "przytrzymanie punktu 1", HELD(kmKeyLock),
         "blokuje i odblokowuje"},
        {"book_reader_help.txt", "punkty 3 4 7 8", SLOT(kmHelp), "pomoc"},
        {"book_reader_help.txt", "punkty 1 2 3 4 5 7 8", SLOT(kmCloseBook), "zamykają książkę"},
        {"book_reader_help.txt", "punkty 1 3 5 6 7 8", SLOT(kmBack), "wychodzą z czytnika"},
        {"book_reader_help.txt", "klawisz pauzy z punktem 7", CODE(kPauseAndDot7),
         "wychodzi z czytnika"},
        {"book_reader_help.txt", "klawisze następny, poprzedni i pauzy", CODE(kAllThree),
         "wychodzą z czytnika"},
        {"book_reader_help.txt", "klawisz zasilania", SLOT(kmSleep), "usypia"},

        // The notes editor.
        {"editor_help.txt", "punktami 1 5 7 8", ENTRY(kEdEnter), "zatwierdź"},
        {"editor_help.txt", "punkty 1 5 7 8", ENTRY(kEdEnter), "nowy akapit"},
        {"editor_help.txt", "punkty 4 5 7", ENTRY(kEdDeleteBackward), "przed kursorem"},
        {"editor_help.txt", "punkty 1 2 3 4 5 6 7 8", CODE(kEditorBackspace), "przed kursorem"},
        {"editor_help.txt", "punkty 1 4 5 7 8", ENTRY(kEdDeleteForward), "pod kursorem"},
        {"editor_help.txt", "punkty 2 4 7 8", ENTRY(kEdInsertMode), "wstawianiem"},
        {"editor_help.txt", "punkty 2 4 5 6 7 8", CODE(kEditorDate), "datę"},
        {"editor_help.txt", "klawisz pauzy z punktami 7 8", CODE(kEditorTypingLock),
         "blokadę pisania"},
        {"editor_help.txt", "punkt 8", ENTRY(kEdNextChar), "wpisuje odstęp"},
        {"editor_help.txt", "punkt 7", ENTRY(kEdPreviousChar), "znak wstecz"},
        {"editor_help.txt", "punkt 8", ENTRY(kEdNextChar), "znak dalej"},
        {"editor_help.txt", "punkty 1 7 8", ENTRY(kEdPreviousWord), "poprzedniego słowa"},
        {"editor_help.txt", "punkty 4 7 8", ENTRY(kEdNextWord), "następnego słowa"},
        {"editor_help.txt", "punkty 1 4 6 7 8", ENTRY(kEdPreviousSentence), "poprzedniego zdania"},
        {"editor_help.txt", "punkty 2 3 5 6 7", ENTRY(kEdNextSentence), "następnego zdania"},
        {"editor_help.txt", "punkty 3 7", ENTRY(kEdPreviousLine), "poprzedniego wiersza"},
        {"editor_help.txt", "punkty 1 3 4 8", ENTRY(kEdNextLine), "następnego wiersza"},
        {"editor_help.txt", "punkty 5 6 8", ENTRY(kEdLineStart), "początek wiersza"},
        {"editor_help.txt", "punkty 1 2 4 6 8", ENTRY(kEdLineEnd), "koniec wiersza"},
        {"editor_help.txt", "punkty 4 7", ENTRY(kEdPreviousParagraph), "poprzedniego akapitu"},
        {"editor_help.txt", "punkty 4 5 7 8", ENTRY(kEdNextParagraph), "następnego akapitu"},
        {"editor_help.txt", "punkty 1 5 6 7 8", ENTRY(kEdPreviousPage), "poprzedniej strony"},
        {"editor_help.txt", "punkty 2 4 6 7 8", ENTRY(kEdNextPage), "następnej strony"},
        {"editor_help.txt", "punkty 1 2 3 7 8", ENTRY(kEdDocumentStart), "początek dokumentu"},
        {"editor_help.txt", "punkty 4 5 6 7 8", ENTRY(kEdDocumentEnd), "koniec dokumentu"},
        {"editor_help.txt", "punkty 1 3 7 8", ENTRY(kEdCurrentWord), "czytają bieżące słowo"},
        {"editor_help.txt", "punkty 1 2 5 6 8", ENTRY(kEdSpellWord), "literują bieżące słowo"},
        {"editor_help.txt", "punkty 2 3 5 6 8", ENTRY(kEdCurrentSentence), "bieżące zdanie"},
        {"editor_help.txt", "punkty 4 6 8", ENTRY(kEdDescribeChar), "opisują znak"},
        {"editor_help.txt", "punkty 3 4 6 7 8", ENTRY(kEdSayAllFromCursor), "od kursora"},
        {"editor_help.txt", "punkty 3 5 6 7 8", ENTRY(kEdSayAll), "przesuwają kursor"},
        {"editor_help.txt", "punkty 3 4 5 6 7 8", ENTRY(kEdSayAllKeepCursor), "zostawiają kursor"},
        {"editor_help.txt", "punkty 1 4 5 6 7 8", ENTRY(kEdPositionReport), "podają stronę"},
        {"editor_help.txt", "punkty 1 2 4 5 6 7 8", ENTRY(kEdGoTo), "przejdź do"},
        {"editor_help.txt", "punkty 2 3 4 5 8", ENTRY(kEdBlockStart), "początek bloku"},
        {"editor_help.txt", "punkty 1 3 4 5 6 8", ENTRY(kEdBlockEnd), "koniec bloku"},
        {"editor_help.txt", "punkty 1 4 7 8", ENTRY(kEdCopy), "kopiują"},
        {"editor_help.txt", "punkty 1 3 4 6 7 8", ENTRY(kEdCut), "wycinają"},
        {"editor_help.txt", "punkty 1 3 4 5 6 7 8", ENTRY(kEdDeleteBlock), "usuwają zaznaczony"},
        {"editor_help.txt", "punkty 1 3 4 7 8", ENTRY(kEdReadBlock), "odczytują zaznaczony"},
        {"editor_help.txt", "punkty 1 2 3 6 7 8", ENTRY(kEdPaste), "wklejają"},
        {"editor_help.txt", "punkty 2 7", ENTRY(kEdCalculate), "obliczają"},
        {"editor_help.txt", "punkty 1 2 3 6 8", ENTRY(kEdUndo), "cofają"},
        {"editor_help.txt", "punkty 1 2 4 7 8", ENTRY(kEdSearch), "szukają tekstu"},
        {"editor_help.txt", "punkty 1 2 5 6", ENTRY(kEdSearchAgain), "szukają dalej"},
        {"editor_help.txt", "punkty 1 2 5 7 8", ENTRY(kEdReplace), "zastępują"},
        {"editor_help.txt", "punkty 1 2 3 4 5 8", ENTRY(kEdCaseSensitive), "wielkości liter"},
        {"editor_help.txt", "punkt 7", ENTRY(kEdPreviousChar), "wybierają odpowiedź"},
        {"editor_help.txt", "punkt 8", ENTRY(kEdNextChar), "wybierają odpowiedź"},
        {"editor_help.txt", "punkty 2 3 4 5", ENTRY(kEdYes), "zatwierdzają"},
        {"editor_help.txt", "spacja", CODE(kSpace), "zatwierdzają"},
        {"editor_help.txt", "punkty 1 3 5 6 7 8", ENTRY(kEdBack), "kończą zastępowanie"},
        {"editor_help.txt", "punkty 2 3 4 7 8", ENTRY(kEdSave), "zapisują notatkę"},
        {"editor_help.txt", "punkty 2 3 4 5", ENTRY(kEdYes), "odpowiadają tak"},
        {"editor_help.txt", "punkty 2 3 5 7", ENTRY(kEdSaveAs), "nową nazwą"},
        {"editor_help.txt", "punkty 1 3 4 5 7 8", ENTRY(kEdSpellFileName), "nazwę pliku"},
        {"editor_help.txt", "punkty 1 3 5 6 7 8", ENTRY(kEdBack), "zamykają edytor"},
        {"editor_help.txt", "punkty 2 3 4 5", ENTRY(kEdYes), "zapisują zmiany"},
        {"editor_help.txt", "punkty 1 2 3 4 5 7 8", ENTRY(kEdLeaveWithoutSaving),
         "bez zapisywania"},
        {"editor_help.txt", "punktami 2 3 4 5", ENTRY(kEdYes), "potwierdzisz"},
        {"editor_help.txt", "punkty 1 2 4 5 7 8", ENTRY(kEdSecondDocument), "drugi dokument"},
        {"editor_help.txt", "punkty 1 2 3 4 7 8", CODE(kEditorSend), "przez sieć"},
        {"editor_help.txt", "przytrzymanie klawisza pauzy", HELD(KEY_PAUSE), "dyktafon"},
        {"editor_help.txt", "punkty 1 3 6 7 8", CODE(kEditorQuickSettings), "szybkie ustawienia"},
        {"editor_help.txt", "spacja", CODE(kSpace), "zmienia wybraną"},
        {"editor_help.txt", "punkty 3 6 8", ENTRY(kEdGrade), "tabelę brajla"},
        {"editor_help.txt", "punkty 1 2 4 6 7 8", ENTRY(kEdTypingEcho), "echo pisania"},
        {"editor_help.txt", "punkty 2 3 8", ENTRY(kEdNextVoice), "następny głos"},
        {"editor_help.txt", "punkty 6 7", ENTRY(kEdMenu), "menu"},
        {"editor_help.txt", "punkt 8", ENTRY(kEdNextChar), "jego pozycjach"},
        {"editor_help.txt", "punkt 7", ENTRY(kEdPreviousChar), "jego pozycjach"},
        {"editor_help.txt", "spacja", CODE(kSpace), "wykonuje"},
        {"editor_help.txt", "punkty 1 3 5 6 7 8", ENTRY(kEdBack), "zamykają menu"},
        {"editor_help.txt", "punkty 3 4 7 8", ENTRY(kEdHelp), "pomoc"},
    };
    // The vector is never changed after it is built, so the address of a row stays good for the
    // whole run. `EveryChordNamedDoesWhatItsClauseSays` collects such addresses to tell rows with
    // equal contents in some fields apart.
    return table;
}

// --- Reading the texts ----------------------------------------------------------------------

// One chord named in a text: its code through the chord table, whether it is held, and the
// clause around it (lower-case ASCII; the Polish letters stay as they are).
struct Mention {
    // Can be compared with `codeOf` directly: the extra keys' bits and the chord's code are
    // already joined. Whether the key is held is not in it.
    uint16_t code;
    // Set by a form of "przytrzymanie" straight before the chord. If another word stands between
    // them, the chord counts as a short press.
    bool held;
    // The matched words only, including the "przytrzymanie" before them. `chordOf` compares it
    // with its whole input to see whether anything was left over.
    std::string text;
    // Where the action words are looked for. Two chords named in one clause both carry the whole
    // of it, which is how "punkt 7" and "punkt 8" can share an action such as "zmieniają poziom".
    std::string clause;
};

// Works byte by byte. In UTF-8 the bytes of a letter such as "ś" all lie outside the range A to Z,
// so they pass unchanged and the length stays the same. That lets a "Punkt" or "Zatwierdź" at the
// start of a sentence match the lower-case patterns, while a capital "Ś" remains a capital.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Maps a set of dots to a key code with the parser the keyboard driver supplies, so the tests
// follow the shipped table instead of a copy of it. The table has 256 entries, one for each
// combination of eight dots, indexed by the mask that `code` builds. It is read once in the
// constructor and only looked up afterwards.
class ChordTable {
public:
    // Does not throw or stop the tests if the table can't be read. The outcome is kept in
    // `m_loads`, and the first test reports it; without that result, failures of the chord checks
    // would be hard to trace to the table.
    ChordTable() {
        // Opened in binary so that the parser gets the bytes of the file unchanged on platforms
        // that translate line ends. The Polish table serves for the help texts of every language
        // folder.
        std::ifstream in(fs::path(SOURCE_ROOT) / "data/languages/Polish/braille_table.vdl",
                         std::ios::binary);
        std::stringstream bytes;
        // If the file did not open, nothing is copied and the parser is given an empty string.
        bytes << in.rdbuf();
        // `m_table` has no initialiser, so it is cleared before parsing. `code` and `reaches` then
        // read defined values even for entries the parser leaves untouched.
        std::fill(std::begin(m_table), std::end(m_table), int16_t{0});
        // The parser fills the array in place and returns 0 for success.
        m_loads = gorsen::parseChordTable(bytes.str(), m_table) == 0;
    }
    bool loads() const { return m_loads; }
    // The code of a chord of dots ("1 4 5"), as the keyboard reads it.
    uint16_t code(const std::string& dots) const {
        // One bit per dot, collected with or, so the order of the digits and repeated digits do
        // not matter. Eight dots fill the byte exactly, which keeps the index between 0 and 255,
        // within the table.
        uint8_t mask = 0;
        // Characters other than 1 to 8 are skipped, so the spaces that the pattern captures need
        // no trimming: " 1 4 5" and "145" give the same mask. Dot 1 uses index 0 of `kDotBits` and
        // dot 8 index 7. An empty string leaves the mask at 0, the chord without dots.
        for (char c : dots)
            if (c >= '1' && c <= '8')
                mask |= gorsen::kDotBits[c - '1'];
        // Entries are signed 16-bit numbers and key codes are unsigned. The cast keeps the bits,
        // so an entry with its top bit set becomes a code from 0x8000 up and not a negative
        // number.
        return static_cast<uint16_t>(m_table[mask]);
    }
    // True when some chord gives this code.
    bool reaches(uint16_t code) const {
        // The code is turned into the table's signed type before the search. Without the cast a
        // code from 0x8000 up would be compared as a positive number with a negative entry and
        // never be found.
        return std::find(std::begin(m_table), std::end(m_table), static_cast<int16_t>(code)) !=
               std::end(m_table);
    }

private:
    // Indexed by the dot mask, holding the key code for that chord. The size must stay 256, since
    // a byte-wide mask can reach any of these entries.
    int16_t m_table[256];
    bool m_loads = false;
};

const ChordTable& chordTable() {
    // Created on the first call and shared by the tests, so the file is read and parsed once for
    // the whole run.
    static const ChordTable table;
    return table;
}

// The forms the texts use: "punkt 8", "punkty 1 4", "punktami 1 5 7 8", "klawisz następny",
// "klawisze następny i pauzy", "klawisz pauzy z punktem 3", "spacja", "litera i", "cyfra 9",
// each one held when "przytrzymanie" (or a form of it) comes right before it.
const std::regex& mentionPattern() {
    // The rest of a word: whatever follows the stem up to a space or one of , . ; : and possibly
    // nothing. It takes in the Polish case endings, so "punkt" with it covers "punkt", "punkty",
    // "punktem" and "punktami". The pattern works on bytes, so endings with Polish letters are
    // covered as well.
    static const std::string word = "[^\\s,.;:]*";
    // The extra keys by stem, in a group that does not capture. A capturing group here would shift
    // the numbers 2 to 7 that `mentionsIn` uses. A new extra key must be added both here and in
    // `extraBits`, or it would match without adding its bit.
    static const std::string extra =
        "(?:następn" + word + "|poprzedni" + word + "|pauzy|zasilania)";
    // The check after the dots refuses a number of two digits: "punkt 12" does not match at all,
    // and "punkty 1 25" matches only as "punkty 1". The endings of "spacja" are alternatives, not
    // a character class, because "ę" and "ą" are two bytes each in UTF-8 and a class would match
    // single bytes. The last check in the space, letter and digit forms wants the word to end
    // there, so "litera i" matches but "litera ile" does not.
    static const std::regex pattern("(przytrzym" + word + "\\s+)?(?:" +
                                    // 2: the extra keys, 3: the dots pressed with them
                                    "klawisz" + word + "\\s+(" + extra +
                                    "(?:(?:\\s*,\\s*|\\s+i\\s+)" + extra + ")*)(?:\\s+z\\s+punkt" +
                                    word + "((?:\\s+[1-8])+)(?![0-9]))?" +
                                    // 4: dots
                                    "|punkt" + word + "((?:\\s+[1-8])+)(?![0-9])" +
                                    // 5: space
                                    "|(spacj)(?:a|ę|ą|i)(?![^\\s,.;:])" +
                                    // 6: a letter, 7: a digit
                                    "|liter(?:a|ą|ę)\\s+([a-z])(?![^\\s,.;:])" +
                                    "|cyfr(?:a|ą|ę)\\s+([0-9])(?![^\\s,.;:])" + ")");
    // The pattern has to outlive the iterators that walk a text with it, since they keep a pointer
    // to it. Being static, it does, and it is compiled only once.
    return pattern;
}

// Expects only the list of extra keys, group 2 of the pattern, already lowered. It searches by
// stem so that "następny" and "następnego" count alike. For "następny, poprzedni i pauzy" the bits
// of the three keys are joined, which is `kAllThree`; names with none of the stems would give 0.
uint16_t extraBits(const std::string& names) {
    uint16_t bits = 0;
    if (names.find("następn") != std::string::npos)
        bits |= kExtraKeyNext;
    if (names.find("poprzedni") != std::string::npos)
        bits |= kExtraKeyPrevious;
    if (names.find("pauzy") != std::string::npos)
        bits |= kExtraKeyPause;
    // The power key is handled like the others, although no constant here combines it with another
    // key: "klawisz zasilania" gives `kPowerKey` alone.
    if (names.find("zasilania") != std::string::npos)
        bits |= kExtraKeyPower;
    return bits;
}

// Compares single bytes with ASCII punctuation. No byte of a multi-byte UTF-8 letter has such a
// value, so a clause is never cut in the middle of a Polish letter. A line end counts as well: a
// sentence that runs on to the next line is two clauses, and the chord and its action words must
// share one.
bool isClauseEnd(char c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '\n' || c == '?' || c == '!';
}

// The clause a match stands in: from the punctuation before it to the punctuation after it.
std::string clauseAround(const std::string& text, const std::smatch& match) {
    // The search starts from the edges of the match and goes outwards, so punctuation inside the
    // match does not cut it. "klawisze następny, poprzedni i pauzy" keeps its comma and stays in
    // one clause. The position counts bytes from the start of the searched text, so `text` must be
    // the same string the match came from.
    std::size_t start = static_cast<std::size_t>(match.position(0));
    std::size_t end = start + static_cast<std::size_t>(match.length(0));
    // Stops with `start` just after the punctuation, or at 0 at the beginning of the text. The
    // test for 0 comes first, so the character before the first one is never read.
    while (start > 0 && !isClauseEnd(text[start - 1]))
        --start;
    // Stops on the punctuation itself, which is left out of the clause, or at the end of the text.
    while (end < text.size() && !isClauseEnd(text[end]))
        ++end;
    return text.substr(start, end - start);
}

// Turns a text into the chords it names, in the order they stand there. The tests run it over
// whole help files, over single clauses and, through `chordOf`, over the chords of the table, so
// the texts and the rows are read by the same rules. A text without a chord gives an empty list.
std::vector<Mention> mentionsIn(const std::string& original) {
    // Kept in a named variable because the iterator and its matches point into it; a temporary
    // string would be gone before the loop ran. The text and the clause of each mention are copied
    // out of it as strings, so they outlast this function.
    const std::string text = lowerAscii(original);
    std::vector<Mention> found;
    const ChordTable& table = chordTable();
    // Matches don't overlap: the search goes on after the end of the previous one. An iterator
    // built without arguments marks the end.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), mentionPattern());
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // Group 1 is the optional "przytrzymanie", so whether it took part in the match is the
        // held flag. The code and the clause are filled in below.
        Mention mention{0, m[1].matched, m.str(0), ""};
        // Exactly one of groups 2, 4, 5, 6 and 7 takes part in a match, and the branches try them
        // in that order. Group 3 belongs to group 2: in "klawisz pauzy z punktem 3" the extra key
        // gives the pause bit and " 3" goes through the table, which must make 0x802E, `kPhone`. A
        // letter or a digit is its own character code, so "cyfra 9" is 0x39 without a look at the
        // table; `EachRowsChordIsItsKeyInItsApplication` checks that some chord can type it.
        if (m[2].matched)
            mention.code = static_cast<uint16_t>(
                extraBits(m.str(2)) | (m[3].matched ? table.code(m.str(3)) : table.code("")));
        else if (m[4].matched)
            mention.code = table.code(m.str(4));
        else if (m[5].matched)
            mention.code = table.code("78");
        else if (m[6].matched)
            mention.code = static_cast<uint16_t>(m.str(6)[0]);
        else
            mention.code = static_cast<uint16_t>(m.str(7)[0]);
        // Taken from the lowered text, the one the match positions refer to, and not from
        // `original`.
        mention.clause = clauseAround(text, m);
        found.push_back(mention);
    }
    return found;
}

// Reads a chord of the table and accepts it only if it is one mention and nothing else. "punkty 1
// 2 i 3" would be read as "punkty 1 2" with words left over, so it gives no value instead of a
// wrong code. The input is lowered before comparing because the mention's text is.
std::optional<Mention> chordOf(const std::string& chord) {
    const std::vector<Mention> found = mentionsIn(chord);
    if (found.size() != 1 || found[0].text != lowerAscii(chord))
        return std::nullopt;
    return found[0];
}

// Returns the bytes unchanged. A file that can't be opened gives an empty string and no error, so
// for a help file it shows up later, as rows that the text never names.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The help files of a language folder, by the name the device opens ("x.txt").
std::map<std::string, std::string> helpTexts(const fs::path& folder) {
    // Keyed by name without the ".utf8" ending: "main_menu_help.txt.utf8" is stored as
    // "main_menu_help.txt", the form used by `Row::file` and `applicationKeys`. If two files lead
    // to one name, a single text remains. The map also gives the tests a fixed, alphabetical order
    // of files.
    std::map<std::string, std::string> texts;
    // Throws if the folder can't be opened. The callers pass only folders that `helpFolders` has
    // found to exist.
    for (const auto& item : fs::directory_iterator(folder)) {
        std::string name = item.path().filename().string();
        const std::string suffix = ".utf8";
        // A name must be longer than the suffix, which keeps the subtraction from going below zero
        // and never leaves an empty name.
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.resize(name.size() - suffix.size());
        // Reads by the path of the directory entry, since `name` may have lost its ending by now.
        texts[name] = readText(item.path());
    }
    return texts;
}

// Every language folder with help texts.
std::vector<fs::path> helpFolders() {
    std::vector<fs::path> folders;
    // Language folders without a "Pomoc" folder are passed over silently, as a language need not
    // have help texts. That is why the first test asks for the Polish one by name.
    for (const auto& item : fs::directory_iterator(fs::path(SOURCE_ROOT) / "data/languages"))
        if (fs::is_directory(item.path() / "Pomoc"))
            folders.push_back(item.path() / "Pomoc");
    // A directory is listed in no promised order, so the folders are sorted to make the order of
    // the failure messages repeatable.
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string hex(uint16_t code) {
    // Holds "0x", four digits and the closing zero, seven characters in all. A 16-bit code never
    // needs more than four hexadecimal digits, and `snprintf` is bound by the size in any case.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", code);
    return text;
}

// Guards the tests below against passing for want of data. They loop over the folders found, so
// with no folder at all their loops would do nothing and report success.
TEST(HelpTexts, TheChordTableLoadsAndThePolishFolderHasHelp) {
    EXPECT_TRUE(chordTable().loads());
    const std::vector<fs::path> folders = helpFolders();
    // Both paths start from SOURCE_ROOT and are compared part by part as text, so the folder found
    // by listing equals the one spelt out here.
    EXPECT_NE(std::find(folders.begin(), folders.end(),
                        fs::path(SOURCE_ROOT) / "data/languages/Polish/Pomoc"),
              folders.end());
}

// A new help file fails here until its keys are added to `applicationKeys`. The names must be the
// same in each language folder, because one table serves them all.
TEST(HelpTexts, EveryHelpFileHasItsApplicationsKeys) {
    for (const fs::path& folder : helpFolders())
        for (const auto& [name, text] : helpTexts(folder))
            EXPECT_EQ(applicationKeys().count(name), 1u)
                << folder << ": " << name << " has no table of its application's keys";
}

// Each row's chord is the key it names, in the default key map, and a key of its application.
TEST(HelpTexts, EachRowsChordIsItsKeyInItsApplication) {
    for (const Row& row : rows()) {
        // Read with the same pattern as the help texts. A row that passes here is therefore
        // written in a form that would also be recognised in a text.
        const std::optional<Mention> chord = chordOf(row.chord);
        // ASSERT and not EXPECT, because the lines below read the value and there is none if the
        // chord was not understood. It ends the whole test at that row; the EXPECT checks let the
        // loop go on and report more rows.
        ASSERT_TRUE(chord.has_value()) << row.file << ": \"" << row.chord << "\" is no chord";
        // Compared as text only so that a failure shows codes such as 0x1062 instead of decimal
        // numbers. This check ties three things together: the wording, the shipped chord table and
        // the default key map. Changing a default key or an entry of the table fails here for each
        // row concerned.
        EXPECT_EQ(hex(chord->code), hex(codeOf(row.key)))
            << row.file << ": \"" << row.chord << "\" is not " << row.key.name;
        // Checked separately because the code is the same either way: "klawisz pauzy" and
        // "przytrzymanie klawisza pauzy" differ only in this flag.
        EXPECT_EQ(chord->held, row.key.held) << row.file << ": \"" << row.chord << "\"";
        // Matters for "litera i" and "cyfra 9", whose codes come from the character and not from
        // the table, so nothing has yet shown that a chord can type them. Codes from 0x100 up,
        // such as 0x1062, are joined from an extra key and a table entry and are let through.
        EXPECT_TRUE(chord->code < 0x100 ? chordTable().reaches(chord->code) : true)
            << row.file << ": no chord gives \"" << row.chord << "\"";
        // `keys` points to a name and its list. The ASSERT below must come before `keys->second`
        // is used, as there is nothing behind `end()` to read.
        const auto keys = applicationKeys().find(row.file);
        ASSERT_NE(keys, applicationKeys().end()) << row.file;
        // Uses `Key::operator==`, so a row with the right code but another kind fails too:
        // `CODE(kPauseKey)` in a row is not met by a slot with the same code in the application's
        // list.
        EXPECT_NE(std::find(keys->second.begin(), keys->second.end(), row.key), keys->second.end())
            << row.file << ": " << row.key.name << " is no key of its application";
    }
}

// Each chord a help text names does what its clause says: a row of the table has its code and
// the words of the clause. Each row is named so in the text.
TEST(HelpTexts, EveryChordNamedDoesWhatItsClauseSays) {
    // Goes both ways for each file. First each chord in the text must find a row, then each row
    // must have been found by some chord. Every language folder that has help is held to the same
    // rows, the Polish action words included.
    for (const fs::path& folder : helpFolders()) {
        for (const auto& [name, text] : helpTexts(folder)) {
            // Starts empty for each file of each folder, so a chord named in one language's help
            // does not count for another's. Addresses serve as identity, since rows may share the
            // file, the chord and the key and differ only in the action, as the two for the held
            // power key do.
            std::set<const Row*> named;
            for (const Mention& mention : mentionsIn(text)) {
                bool found = false;
                for (const Row& row : rows()) {
                    // The spelling of the chord plays no part here, only its code. In the file
                    // manager "litera t" and "punkty 2 3 4 5" would match the same row, since both
                    // must give the code of `kmYes`. The file name is tested first, so the rows of
                    // other applications are dropped before any code is looked up.
                    if (name != row.file || codeOf(row.key) != mention.code ||
                        row.key.held != mention.held ||
                        mention.clause.find(row.action) == std::string::npos)
                        continue;
                    found = true;
                    // The loop goes on after a hit, because one clause can satisfy several rows.
                    // In the Bluetooth help a clause with the space key and "wybierają" also
                    // contains "wybiera", so it names both rows; stopping at the first would leave
                    // the other to be reported as never named.
                    named.insert(&row);
                }
                // Fails if the chord is no key of this file's rows, if it is held in the text and
                // not in the row or the other way round, or if the clause lacks the action words.
                // The message gives the code and the clause, which is usually enough to tell these
                // cases apart.
                EXPECT_TRUE(found)
                    << folder.parent_path().filename() << "/" << name << ": \"" << mention.text
                    << "\" (" << hex(mention.code) << (mention.held ? ", held" : "")
                    << ") does not do what it says: \"" << mention.clause << "\"";
            }
            for (const Row& row : rows()) {
                if (name == row.file) {
                    // Catches a help that has lost a chord, or the words that describe it, while
                    // its row is still in the table. The parent folder's name in the message is
                    // the language, since the folder itself is "Pomoc".
                    EXPECT_EQ(named.count(&row), 1u)
                        << folder.parent_path().filename() << "/" << name << " never names \""
                        << row.chord << "\" for \"" << row.action << "\"";
                }
            }
        }
    }
}

// Every key an application answers to is named by a chord in its help.
TEST(HelpTexts, EveryKeyOfAnApplicationIsNamed) {
    // Looks at the rows, not at the texts. That is enough together with the test above, which
    // makes sure that each row of an existing help file is named in it: the key leads to a row,
    // and the row to the text.
    for (const auto& [file, keys] : applicationKeys()) {
        for (const Key& key : keys) {
            // Compares whole keys, so a row for the short press does not cover the held key. A key
            // listed for two applications needs a row in each file.
            const bool named = std::any_of(rows().begin(), rows().end(), [&](const Row& row) {
                return file == row.file && row.key == key;
            });
            EXPECT_TRUE(named) << file << " names no chord for " << key.name;
        }
    }
}

// A key named only by its function ("klawisz wstecz", "potwierdź") leaves the user guessing:
// its clause names the chord as well.
TEST(HelpTexts, NoKeyIsNamedByItsFunctionAlone) {
    // The names after "klawisz" are beginnings of words, so "potwierdz" also covers
    // "potwierdzenia" and "zatwierdz" covers "zatwierdzania". "potwierdź" and "zatwierdź" are
    // looked for on their own as well, without "klawisz" before them.
    static const std::regex byFunction(
        "klawisz[^\\s,.;:]*\\s+(wstecz|menu|tak|potwierdz|zatwierdz|dodawania|usuwania|"
        "kasowania|enter|wyboru|pomocy|minutnika|tabeli|wstawiania|kalibracji)|potwierdź|"
        "zatwierdź");
    for (const fs::path& folder : helpFolders()) {
        for (const auto& [name, original] : helpTexts(folder)) {
            // A named copy, because the iterator and `clauseAround` both refer to it during the
            // loop. Lowering it lets "Zatwierdź" at the start of a sentence be found.
            const std::string text = lowerAscii(original);
            for (auto it = std::sregex_iterator(text.begin(), text.end(), byFunction);
                 it != std::sregex_iterator(); ++it) {
                const std::string clause = clauseAround(text, *it);
                // Any chord in the same clause is enough. "zatwierdź punktami 1 5 7 8" passes,
                // while "naciśnij klawisz wstecz" followed by a full stop fails, even if the next
                // sentence names the dots.
                EXPECT_FALSE(mentionsIn(clause).empty())
                    << folder.parent_path().filename() << "/" << name << ": \"" << it->str(0)
                    << "\" without its chord: \"" << clause << "\"";
            }
        }
    }
}

// The viewer reads at most kHelpMaxChars of a help: a chord past them is never heard.
TEST(HelpTexts, EveryHelpIsReadToItsEnd) {
    for (const fs::path& folder : helpFolders()) {
        for (const auto& [name, text] : helpTexts(folder)) {
            // Counts the text in UTF-16 units and not in bytes, so a Polish letter counts once
            // although it takes two bytes in the file.
            std::size_t units = 0;
            // Counts the bytes that begin a character; continuation bytes have 10 as their top two
            // bits and are left out. For "ą", the bytes 0xC4 0x85, the first counts 1 and the
            // second 0.
            for (unsigned char c : text)
                units += (c & 0xC0) != 0x80 ? 1 : 0;
            // Adds one more for each character of four bytes, whose first byte has the top bits
            // 11110. Such a character takes two units in UTF-16: one was counted in the loop
            // above, the other is counted here.
            units += static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xF8) == 0xF0;
            }));
            // A text of exactly the limit passes.
            EXPECT_LE(units, shell::kHelpMaxChars) << folder << "/" << name;
        }
    }
}

// The texts write dots as digits ("punkty 1 4"); a chord spelt another way ("punkty jeden,
// cztery", "kropki 1 4") would escape every check above.
TEST(HelpTexts, DotsAreWrittenAsDigits) {
    // Finds a number word straight after a form of "punkt", or a digit from 1 to 8 straight after
    // a form of "kropka". The number words are in the basic form only. Dots written as digits
    // after "punkt" don't match, so they pass.
    static const std::regex otherForm(
        "punkt[^\\s,.;:]*\\s+(jeden|dwa|trzy|cztery|pięć|sześć|siedem|osiem)|kropk[^\\s,.;:]*\\s+"
        "[1-8]");
    for (const fs::path& folder : helpFolders()) {
        for (const auto& [name, original] : helpTexts(folder)) {
            // `regex_search` takes no temporary string when it fills a match, because the match
            // points into the text. The lowered text therefore needs a name.
            const std::string text = lowerAscii(original);
            std::smatch found;
            // The search runs while the condition is evaluated, and the message is put together
            // only if it found something, so `found` holds a match whenever it is printed. Only
            // the first such place in a file is shown; the next appears once that one is gone.
            EXPECT_FALSE(std::regex_search(text, found, otherForm))
                << folder.parent_path().filename() << "/" << name << ": \"" << found.str(0) << "\"";
        }
    }
}

}  // namespace
