// The keyboard exports, the same in both libraries over each one's KeyboardFamily.

#include <Gorsen>

#include "drivers/keyboard/keyboard_core.h"

using namespace gorsen;

// Keyboard calls pass straight to the shared core with this library's KeyboardFamily, and
// Init_klaw comes first because it loads the chord table from which getc_klaw, getb_klaw and
// status_klaw take their codes.
void Init_klaw(const char16_t* folder) {
    loadChordTable(folder);
}

int getc_klaw(int limit, int mode) {
    return readChord(keyboardFamily(), limit, mode);
}

int getb_klaw(int limit, int mode) {
    return readBraille(keyboardFamily(), limit, mode);
}

int getc_klaw_press_time() {
    return pressTime();
}

int status_klaw() {
    return keyStatus(keyboardFamily());
}

int getc_audio(unsigned polls) {
    return readAudioKey(keyboardFamily(), polls);
}

int USB_POWER_OFF(int value) {
    return value;
}

int USB_POWER_ON(int value) {
    return value;
}
