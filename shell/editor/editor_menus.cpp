// The editor's two small menus: the command menu, whose items stand for command keys, and the
// quick settings of typing and reading.

#include "shell/core/app_keys.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/core/voice_settings.h"
#include "shell/editor/braille_translation.h"
#include "shell/editor/editor_app.h"
#include "shell/editor/editor_keys.h"
#include "shell/editor/editor_session.h"

namespace shell {

namespace {

// Turns keys into menu steps in two different ways. The command menu is a filter called once per
// key: it moves an index, speaks the item, or hands back the code of the chosen command for the
// caller to carry out. The quick settings run their own key loop until the back key or a sleep
// request, and write each change straight into the shared shell state. Both speak an item after
// moving to it, and both wrap around at the ends.
constexpr int kMenuItems = 22;
constexpr int kCapitalsName = 246;
constexpr int kEchoName = 252;
constexpr int kPunctuationName = 245;
constexpr int kLineLengthName = 652;
constexpr int kLineLengthPrompt = 653;
constexpr int kPageLengthName = 655;
constexpr int kPageLengthPrompt = 654;
constexpr int kAnglesName = 253;
// Quick settings are numbered from 1, unlike the command menu's index, which starts at 0. The
// number has to agree with the cases in both sayItem and changeItem.
constexpr int kQuickItems = 8;
constexpr int kMostLength = 499;

// The command each menu item stands for: a key-map entry, or a fixed code when negative.
constexpr int kMenuCommands[kMenuItems] = {kEdSave,
                                           kEdSpellFileName,
                                           kEdSaveAs,
                                           kEdSecondDocument,
                                           kEdSearch,
                                           kEdSearchAgain,
                                           kEdReplace,
                                           kEdBlockStart,
                                           kEdBlockEnd,
                                           kEdReadBlock,
                                           kEdCopy,
                                           kEdPaste,
                                           kEdDeleteBlock,
                                           kEdSayAllFromCursor,
                                           kEdLeaveWithoutSaving,
                                           kEdRecorder,
                                           kEdCalculate,
                                           -kEdQuickSettings,
                                           kEdNextVoice,
                                           kEdGrade,
                                           -kEdNetworkSend,
                                           kEdHelp};

Parameters& parameters() {
    return shellState().parameters;
}

// Both arguments are message numbers. The buffer is cleared first so that leftovers of an earlier
// announcement are not spoken with this one.
void sayNameAndMessage(int name, int value) {
    clearSpeechBuffer();
    appendMessage(name);
    appendMessage(value);
    speakComposed();
}

void sayNameAndNumber(int name, int value) {
    clearSpeechBuffer();
    appendMessage(name);
    appendNumber(value);
    appendToSpeechBuffer(u".");
    speakComposed();
}

// The range test guards the table of five; a grade outside it gets the message of grade 0.
// stepBrailleGrade itself picks only 0..3.
int gradeMessage(int grade) {
    constexpr int kMessages[] = {25, 24, 633, 776, 667};
    return grade >= 0 && grade < 5 ? kMessages[grade] : 25;
}

void sayItem(int item) {
    const Parameters& p = parameters();
    switch (item) {
        case 1:
            sayNameAndMessage(kCapitalsName, p.announceCapitals != 0 ? 22 : 23);
            break;
        case 2:
            // The low two bits pick one of four consecutive messages, 193..196; an option of 2
            // gives 195.
            sayNameAndMessage(kEchoName, 193 + (p.editorOption & 3));
            break;
        case 3:
            // Levels 0..3, the ones changeItem sets, map to messages 7..10.
            sayNameAndMessage(kPunctuationName, 7 + p.readingPunctuationLevel);
            break;
        case 4:
            // This item is spoken as a single message, without a separate name before it.
            saySystemMessage(gradeMessage(shellState().globalKeys.brailleGrade));
            break;
        case 5:
            sayNameAndNumber(kLineLengthName, p.editorLineLength);
            break;
        case 6:
            // The page length is kept in secondEditorOption, the same field changeItem lets the
            // user type over.
            sayNameAndNumber(kPageLengthName, p.secondEditorOption);
            break;
        case 7:
            announceVoiceName();
            break;
        case 8:
            sayNameAndMessage(kAnglesName, p.anglesInDegrees != 0 ? 176 : 177);
            break;
        default:
            break;
    }
}

// A typed length of 1..499 replaces the old one; anything else keeps it.
void askLength(int prompt, int32_t& length) {
    // The length is a reference to the setting itself, so an accepted number takes effect at once.
    saySystemMessage(prompt);
    const int32_t typed = readNumber();
    if (typed >= 1 && typed <= kMostLength)
        length = typed;
}

void changeItem(int item) {
    Parameters& p = parameters();
    switch (item) {
        case 1:
            p.announceCapitals = p.announceCapitals != 0 ? 0 : 1;
            break;
        case 2:
            // Masking first drops higher bits, so the stored value ends up in 0..3. From 3 the
            // step is (3 + 1) % 4 = 0.
            p.editorOption = static_cast<int16_t>(((p.editorOption & 3) + 1) % 4);
            break;
        case 3:
            // The step starts from the reading level and is then copied back, so the two levels
            // are equal afterwards even if they differed. With system 0 and reading 2, both become
            // 3.
            p.systemPunctuationLevel = static_cast<int16_t>((p.readingPunctuationLevel + 1) % 4);
            p.readingPunctuationLevel = p.systemPunctuationLevel;
            break;
        case 4:
            // The returned message number is not needed here, because sayItem below looks up the
            // new grade itself.
            stepBrailleGrade();
            break;
        case 5:
            askLength(kLineLengthPrompt, p.editorLineLength);
            break;
        case 6:
            askLength(kPageLengthPrompt, p.secondEditorOption);
            break;
        case 7:
            nextVoice();
            return;  // it names the voice itself
        case 8:
            p.anglesInDegrees = p.anglesInDegrees != 0 ? 0 : 1;
            break;
        default:
            break;
    }
    // Speaking after the change lets the user hear the value now in force, including an old length
    // kept because the typed one was refused.
    sayItem(item);
}

}  // namespace

// Moves to the next grade in 0..3 that has a table and returns the message number for the caller
// to speak. From grade 2 with no table for 3, it tries 3, then 0, and takes 0 if that has one. The
// fourth try comes back to the starting grade, and if no table is found the grade is left alone.
int stepBrailleGrade() {
    int32_t& grade = shellState().globalKeys.brailleGrade;
    for (int i = 1; i <= 4; ++i) {
        const int next = (grade + i) % 4;
        if (getBrailleTable(next) != nullptr) {
            grade = next;
            break;
        }
    }
    return gradeMessage(grade);
}

// Returns 0 when the key only moved through the menu, a command's key code when an item was
// selected, and the key itself when it means nothing here, so the caller can go on with the result
// as if it had been pressed.
int editorMenuKey(int key) {
    // Being the last index, 21 makes the first forward step wrap to item 0.
    static int outsideRun = 21;  // the index when no run is in progress
    EditorSession* session = currentEditorSession();
    // A reference, so a step is remembered for the next call, in the session or in the static.
    int& index = session != nullptr ? session->menuIndex : outsideRun;
    if (isEditorEntry(key, kEdMenu) || isEditorEntry(key, kEdNextChar)) {
        index = index >= kMenuItems - 1 ? 0 : index + 1;
    } else if (isEditorEntry(key, kEdPreviousChar)) {
        index = index <= 0 ? kMenuItems - 1 : index - 1;
    } else if ((key & 0xFFFF) == kEdSelectKey) {
        const int command = kMenuCommands[index];
        // An entry is looked up in the key map at the moment of selection, so the code follows the
        // current key assignment. Item 17 holds -0x15 and returns 0x15 directly; item 0 holds
        // entry 60 and returns whatever code that entry has.
        return command < 0 ? -command : editorEntryCode(command);
    } else {
        return key;
    }
    // The same index picks the spoken text and the command, so the texts in editorMenu must keep
    // the order of kMenuCommands.
    speakMessage(shellState().speech.systemStream, shellState().menuTexts.editorMenu.get(), index);
    return 0;
}

void runEditorQuickSettings() {
    ShellState& s = shellState();
    int item = 1;
    stopSpeaking(s.speech.readingStream);
    sayItem(item);
    // Waiting in limited steps lets the loop notice a sleep request even when no key comes.
    while (s.keys.sleepRequested == 0) {
        const int key = getKey(kKeyWaitMs);
        if (key == 0)
            continue;
        stopSpeaking(s.speech.systemStream);
        // Global keys are tried first, so a key handled there never moves or changes an item.
        if (handleGlobalKey(key) != 0) {
            // A volume or voice key said its own: the item follows it.
            waitForSystemSilence();
            sayItem(item);
            continue;
        }
        // Leaving needs no saving step here and undoes nothing, as changes were applied when they
        // were made.
        if (isEntryKey(key, KeySlot::kmBack))
            break;
        if (isEntryKey(key, KeySlot::kmNext))
            item = item >= kQuickItems ? 1 : item + 1;
        else if (isEntryKey(key, KeySlot::kmPrevious))
            item = item <= 1 ? kQuickItems : item - 1;
        // A select changes the item and lets changeItem do the speaking. Any other key speaks the
        // current item, so a key without a meaning here simply repeats it.
        if ((key & 0xFFFF) == kSelectKey)
            changeItem(item);
        else
            sayItem(item);
    }
}

}  // namespace shell
