// The dictaphone's place choice: message 239 is the prompt the recorder says before it; a key
// picks the storage and the subfolder, and the file name follows.

#include <algorithm>
#include <string>

#include "shell/core/app_keys.h"
#include "shell/core/count_words.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speech_buffer.h"
#include "shell/reading/recorder_settings.h"
#include "shell/reading/recording_place.h"

namespace shell {

namespace {

constexpr int kPlacePrompt = 239;
constexpr int kTimeLeft = 303;

void sayTimeLeft(int64_t seconds) {
    clearSpeechBuffer();
    appendMessage(kTimeLeft);
    appendToSpeechBuffer(countWords(seconds / 3600, kHoursUnit).c_str());
    appendToSpeechBuffer(countWords(seconds % 3600 / 60, kMinutesUnit).c_str());
    speakComposed();
}

std::u16string currentFolder() {
    return pathFieldText(shellState().parameters.currentFolder);
}

constexpr int kBuiltInDiskKey = 6;

// chooseRecordingsFolder, the built-in disk's folder made first when the choice would find none
// there (code 6) or anywhere.
bool chooseOrMakeRecordingsFolder(int key) {
    if (key == kBuiltInDiskKey && !makeBuiltInRecordingsFolder())
        return false;
    return chooseRecordingsFolder(key) ||
           (makeBuiltInRecordingsFolder() && chooseRecordingsFolder(key));
}

}  // namespace

int64_t chooseRecordingPlace(uint32_t byteRate, const char16_t* folder, std::u16string& path) {
    if (folder != nullptr)
        return secondsOfRoom(folder, byteRate);
    if (!chooseOrMakeRecordingsFolder(0))
        return kNoRecordingsFolder;
    for (;;) {
        const int key = getKey(kKeyWaitMs);
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return kPlaceEscaped;
        if (isEntryKey(key, KeySlot::kmMenu)) {
            runRecorderSettings();
            saySystemMessage(kPlacePrompt);
            continue;
        }
        if (!chooseOrMakeRecordingsFolder(key))
            return kNoRecordingsFolder;
        const int64_t seconds = secondsOfRoom(currentFolder(), byteRate);
        if (isEntryKey(key, KeySlot::kmPrevious)) {
            sayTimeLeft(std::max<int64_t>(seconds, 0));
            continue;
        }
        path = nextRecordingPath(recordingsSubfolder(currentFolder(), key), recordingsWord());
        return seconds;
    }
}

}  // namespace shell
