// The HID keyboard: each key the user presses becomes key reports to the paired host, with
// sticky modifiers, function keys, the Insert and Caps Lock prefixes, the host's national
// letters and two consumer buttons; and typing a text file from the notes folder. Main thread
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/connect/hid_key_table.h"

namespace shell {

// The codes that end a keyboard run and are handled by the shell's Bluetooth key.
constexpr uint16_t kHidLeaveAgainKey = 0x8042;  // ends one run: the shell runs it again
constexpr uint16_t kHidNextDeviceKey = 0x1020;
constexpr uint16_t kHidMenuKey = 0x8020;
constexpr uint16_t kHidCloseDeviceKey = 0x4020;
constexpr uint16_t kHidModuleOffKey = 0x8062;

// One keyboard report pressed and released (sendHidKeyReport's arguments).
struct HidPress {
    uint8_t key1 = 0;
    uint8_t key2 = 0;
    uint8_t modifiers = 0;
    bool operator==(const HidPress& o) const {
        return key1 == o.key1 && key2 == o.key2 && modifiers == o.modifiers;
    }
};

// What one key does: the presses to send, in order, and the cue to play first.
struct HidKeyOutcome {
    enum class Cue { None, Latched, Released };
    std::vector<HidPress> presses;
    Cue cue = Cue::None;
};

// The keyboard's modifier and prefix state over a run of keys for one host kind and language.
class HidKeyboard {
public:
    HidKeyboard(int hostKind, HidLanguage language) : m_hostKind(hostKind), m_language(language) {}
    HidKeyOutcome press(int key);

private:
    enum Step : uint8_t { kOff, kLatched, kLocked };
    struct Modifier {
        uint8_t bit;
        Step step;
    };
    bool stepModifier(int key, HidKeyOutcome& out);
    uint8_t activeModifiers() const;
    void releaseLatched();
    HidKeyOutcome character(int key);

    int m_hostKind;
    HidLanguage m_language;
    Modifier m_modifiers[4] = {
        {kHidAlt, kOff}, {kHidControl, kOff}, {kHidShift, kOff}, {kHidGui, kOff}};
    bool m_functionPrefix = false;
    bool m_insertPrefix = false;
    bool m_capsPrefix = false;
    bool m_controlLatch = false;
};

// Runs the keyboard until a leaving key: the key that ended it (kHidLeaveAgainKey,
// kHidNextDeviceKey, kHidMenuKey, kHidCloseDeviceKey, kHidModuleOffKey, the sleep key, or the
// key read once the shell asked for sleep).
uint32_t runBluetoothKeyboard();

// Types a file on the host: the characters typed, or -1 when the file could not be read whole
// (an error entry and the warning are given) or the language has no table.
int typeTextFile(const char16_t* name, const char16_t* folder);
// typeTextFile, then message 769 ("typed") when it typed.
int typeNote(const char16_t* name, const char16_t* folder);
// The keyboard's type-file key: asks, lets the user choose a note, types it and says so.
void typeFileDialogue();

}  // namespace shell
