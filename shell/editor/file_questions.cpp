// Questions over the shell's speech buffer and key reading.

#include "shell/editor/file_questions.h"

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/message_lines.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

std::u16string systemMessageText(int message) {
    if (getMessageText(message) == 0)
        return missingLineWords(message);
    return shellState().spokenTexts.messageLineBuffer.data();
}

int askText(const std::u16string& text) {
    ShellState& state = shellState();
    // A key that cut an earlier notice short was meant for the list, never as this answer.
    if (hasPendingKey())
        (void)takePendingKey();
    speakText(state.speech.systemStream, text.c_str());
    int key = 0;
    while (key == 0 && state.keys.sleepRequested == 0)
        key = getKey(kKeyWaitMs);
    return key;
}

int askMessage(int message, const std::u16string& after) {
    std::u16string text = systemMessageText(message);
    if (!after.empty())
        text += u' ' + after;
    return askText(text);
}

int askAfterName(const std::u16string& before, int message) {
    return askText(before + u' ' + systemMessageText(message));
}

bool isYesKey(int key) {
    return isEntryKey(key, KeySlot::kmYes);
}

void noticeMessage(int message, const std::u16string& after) {
    std::u16string text = systemMessageText(message);
    if (!after.empty())
        text += u' ' + after;
    speakText(shellState().speech.systemStream, text.c_str());
    waitSpeechOrKey();
}

}  // namespace shell
