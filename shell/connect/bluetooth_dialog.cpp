// Messages, names and answer keys of the Bluetooth dialogues.

#include "shell/connect/bluetooth_dialog.h"

#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

// Speaks system messages and device names on one shared stream and reads answer keys. An utterance
// joining a message and a name is built in the shared speech buffer, which is cleared first so no
// earlier text is spoken with it. The key loop rechecks the session between waits, so a power-off
// or a sleep request ends it.
SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

}  // namespace

bool bluetoothSessionGoesOn() {
    const ShellState& state = shellState();
    return state.globalKeys.bluetooth.moduleOn != 0 && state.keys.sleepRequested == 0;
}

void sayBluetoothMessage(int message) {
    speakMessage(systemStream(), shellState().menuTexts.systemComments.get(), message);
}

void sayBluetoothMessageAndWait(int message) {
    speakMessageAndWait(systemStream(), shellState().menuTexts.systemComments.get(), message);
}

void sayBluetoothMessageWithName(int message, const char16_t* name) {
    clearSpeechBuffer();
    appendMessage(message);
    appendToSpeechBuffer(name);
    speakText(systemStream(), shellState().spokenTexts.speechBuffer.text.data());
}

void sayBluetoothNameWithMessage(const char16_t* name, int message) {
    clearSpeechBuffer();
    appendToSpeechBuffer(name);
    appendMessage(message);
    speakText(systemStream(), shellState().spokenTexts.speechBuffer.text.data());
}

void sayBluetoothDeviceName(const char16_t* name) {
    speakText(systemStream(), name);
}

int readBluetoothKey() {
    while (bluetoothSessionGoesOn()) {
        const int key = offerGlobalKey(getKey(kKeyWaitMs));
        if (key != 0)
            return key;
    }
    return 0;
}

// A code above 0x7FFF arrives as a negative int: key -2 casts to 0xFFFE and matches that code,
// where a plain comparison would fail.
bool isBluetoothKeyCode(int key, uint16_t code) {
    return key != 0 && static_cast<uint16_t>(key) == code;
}

}  // namespace shell
