// The dictaphone's place choice: message 239 is the prompt the recorder says before it; a key
// picks the storage and the subfolder, and the file name follows.

#include <string>

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speech_buffer.h"
#include "shell/reading/recorder_settings.h"
#include "shell/reading/recording_place.h"

namespace shell {

namespace {

constexpr int kPlacePrompt = 239;
constexpr int kTimeLeft = 303;
constexpr int kHoursWord = 125;
constexpr int kMinutesWord = 126;

void sayTimeLeft(int64_t seconds) {
    clearSpeechBuffer();
    appendMessage(kTimeLeft);
    appendNumber(static_cast<int32_t>(seconds / 3600));
    appendMessage(kHoursWord);
    appendNumber(static_cast<int32_t>(seconds % 3600 / 60));
    appendMessage(kMinutesWord);
    speakComposed();
}

std::u16string currentFolder() {
    return pathFieldText(shellState().parameters.currentFolder);
}

}  // namespace

int64_t chooseRecordingPlace(uint32_t byteRate, const char16_t* folder, std::u16string& path) {
    if (folder != nullptr)
        return secondsOfRoom(folder, byteRate);
    if (!chooseRecordingsFolder(0))
        return 0;
    for (;;) {
        const int key = getKey(kKeyWaitMs);
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return -1;
        if (isEntryKey(key, KeySlot::kmMenu)) {
            runRecorderSettings();
            saySystemMessage(kPlacePrompt);
            continue;
        }
        if (!chooseRecordingsFolder(key))
            return 0;
        const int64_t seconds = secondsOfRoom(currentFolder(), byteRate);
        if (isEntryKey(key, KeySlot::kmPrevious)) {
            sayTimeLeft(seconds);
            continue;
        }
        path = nextRecordingPath(recordingsSubfolder(currentFolder(), key), recordingsWord());
        return seconds;
    }
}

}  // namespace shell
