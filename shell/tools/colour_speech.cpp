// The colour recognizer's speaking and key reading over the shell's kit.

#include "shell/tools/colour_speech.h"

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/colour_files.h"
#include "shell/tools/colour_table.h"

namespace shell {

void sayColourMessage(int message) {
    ShellState& state = shellState();
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
}

void sayColourMessageAndWait(int message) {
    ShellState& state = shellState();
    speakMessageAndWait(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
}

void sayColourName(int record) {
    const ColourState& colours = colourState();
    // kNoColour (600) also ends here, since the table never holds more than 600 records. The test
    // for names comes before get(), because the text is released when the recognizer ends.
    if (record < 0 || record >= colours.table.count || !colours.names) {
        sayColourMessage(499);
        return;
    }
    speakMessage(shellState().speech.systemStream, colours.names.get(), record);
}

void sayNumberAndWait(int number) {
    // The text holds only ASCII digits, a possible minus and the full stop, so widening it
    // character by character gives correct UTF-16.
    const std::string text = std::to_string(number) + ".";
    speakText(shellState().speech.systemStream, std::u16string(text.begin(), text.end()).c_str());
    waitForSystemSilence();
}

int nextColourKey() {
    int key = 0;
    // A key the global handler took and a wait without a key both give 0 and go round again. The
    // sleep request is looked at only then, so a real key is still returned while one is pending.
    do {
        key = offerGlobalKey(getKey(kKeyWaitMs));
    } while (key == 0 && shellState().keys.sleepRequested == 0);
    return key;
}

bool isBackKey(int key) {
    return isEntryKey(key, KeySlot::kmBack);
}

}  // namespace shell
