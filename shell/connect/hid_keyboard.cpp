// The keyboard's state over a run of keys, and the loop that reads the keys and sends them.

#include "shell/connect/hid_keyboard.h"

#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/hid_keyboard_keys.h"
#include "shell/connect/hid_reports.h"
#include "shell/core/app_keys.h"
#include "shell/core/global_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/polish_letters.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Turns key presses into HID reports in two layers. The loop in runBluetoothKeyboard reads a key
// and first lets the volume keys, the shell's global keys, file typing and the leaving keys claim
// it; what is left goes to HidKeyboard::press. That updates the sticky modifiers and prefixes, and
// returns a cue and a list of reports without sending anything itself; send then plays and
// transmits them. The modifier state belongs to one run and starts clear in the next.
constexpr uint32_t kAfterGlobalKeyMs = 100;
constexpr int kSpeechKeyPollMs = 10;
// The order must match m_modifiers in HidKeyboard, since stepModifier uses one index for both.
constexpr KeySlot kModifierSlots[] = {kHidAltSlot, kHidControlSlot, kHidShiftSlot, kHidGuiSlot};
constexpr uint16_t kLeavingKeys[] = {kHidLeaveAgainKey, kHidNextDeviceKey, kHidMenuKey,
                                     kHidCloseDeviceKey, kHidModuleOffKey};

bool is(int key, KeySlot slot) {
    return isEntryKey(key, slot);
}

// á é í ó ú and their capitals: a Spanish host makes them with its accent key first.
bool spanishAccented(int key) {
    const int code = key < 0x100 ? key : -1;
    switch (code) {
        case 0xE1:
        case 0xE9:
        case 0xED:
        case 0xF3:
        case 0xFA:
        case 0xC1:
        case 0xC9:
        case 0xCD:
        case 0xD3:
        case 0xDA:
            return true;
        default:
            return false;
    }
}

void playCue(HidKeyOutcome::Cue cue) {
    if (cue == HidKeyOutcome::Cue::None)
        return;
    const char16_t* path = cue == HidKeyOutcome::Cue::Latched
                               ? u"\\Flashdisk\\Vondrel\\Sounds\\changing_keyboard_section.wav"
                               : u"\\Flashdisk\\Vondrel\\Sounds\\release.wav";
    static_cast<void>(platform::playSound(path, platform::kSoundFileName));
}

bool leavingKey(int key) {
    for (const uint16_t leaving : kLeavingKeys) {
        if (static_cast<uint16_t>(key) == leaving)
            return true;
    }
    return is(key, KeySlot::kmSleep);
}

// After a global key spoke: a key pressed while it speaks cuts it and is read next.
void waitGlobalKeySpeech() {
    // Speech may not have started yet; without this pause the loop could see silence and end at
    // once.
    platform::sleep(kAfterGlobalKeyMs);
    while (isSystemSpeaking()) {
        if (const int key = readKeyNow(kSpeechKeyPollMs)) {
            stopSpeaking(shellState().speech.systemStream);
            // Put back as pending so that the main loop handles it as an ordinary key.
            setPendingKey(key);
            return;
        }
    }
}

void send(const HidKeyOutcome& outcome) {
    playCue(outcome.cue);
    for (const HidPress& p : outcome.presses)
        sendHidKeyReport(p.key1, p.key2, p.modifiers);
}

// Ties the shared flag to the scope of a run, so each return from the loop clears it.
class KeyboardActive {
public:
    KeyboardActive() { shellState().neighbours.flags.hidKeyboardActive = 1; }
    ~KeyboardActive() { shellState().neighbours.flags.hidKeyboardActive = 0; }
    KeyboardActive(const KeyboardActive&) = delete;
    KeyboardActive& operator=(const KeyboardActive&) = delete;
};

}  // namespace

bool HidKeyboard::stepModifier(int key, HidKeyOutcome& out) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (!is(key, kModifierSlots[i]))
            continue;
        Step& step = m_modifiers[i].step;
        // Repeated presses go off, latched, locked, off. Locking plays the same cue as latching;
        // only the step back to off plays the release cue.
        step = step == kOff ? kLatched : step == kLatched ? kLocked : kOff;
        out.cue = step == kOff ? HidKeyOutcome::Cue::Released : HidKeyOutcome::Cue::Latched;
        return true;
    }
    if (m_hostKind == 2 && (is(key, kHidLockShiftAltSlot) || is(key, kHidUnlockShiftAltSlot))) {
        const Step step = is(key, kHidLockShiftAltSlot) ? kLocked : kOff;
        // Indices 0 and 2 rely on the order of m_modifiers. Both are set outright, whatever step
        // they were on.
        m_modifiers[0].step = step;  // Alt
        m_modifiers[2].step = step;  // Shift
        out.cue = step == kOff ? HidKeyOutcome::Cue::Released : HidKeyOutcome::Cue::Latched;
        return true;
    }
    return false;
}

uint8_t HidKeyboard::activeModifiers() const {
    uint8_t bits = 0;
    for (const Modifier& m : m_modifiers)
        bits |= m.step != kOff ? m.bit : 0;
    return bits;
}

// A latched modifier serves one typed key; a locked one stays until its own key, or the unlock key
// on host kind 2, turns it off.
void HidKeyboard::releaseLatched() {
    for (Modifier& m : m_modifiers) {
        if (m.step == kLatched)
            m.step = kOff;
    }
}

HidKeyOutcome HidKeyboard::press(int key) {
    HidKeyOutcome out;
    if (key == 0)
        return out;
    // Host kind 1 has no sticky modifiers, so there these keys fall through to the checks below.
    if ((m_hostKind == 0 || m_hostKind == 2) && stepModifier(key, out))
        return out;
    if (is(key, kHidControlLatchSlot)) {
        m_controlLatch = !m_controlLatch;
        out.cue = m_controlLatch ? HidKeyOutcome::Cue::Latched : HidKeyOutcome::Cue::Released;
        return out;
    }
    // The latch lasts over a run of previous and next keys only.
    if (m_controlLatch && !is(key, KeySlot::kmPrevious) && !is(key, KeySlot::kmNext) &&
        key != kKeyPrevious && key != kKeyNext) {
        // The key that breaks the run is not used up: it goes on to be handled below, with the
        // release cue already set.
        m_controlLatch = false;
        out.cue = HidKeyOutcome::Cue::Released;
    }
    if (is(key, kHidFunctionSlot)) {
        m_functionPrefix = !m_functionPrefix;
        return out;
    }
    if (is(key, KeySlot::kmAdd)) {
        m_insertPrefix = !m_insertPrefix;
        return out;
    }
    if (is(key, kHidCapsPrefixSlot)) {
        m_capsPrefix = !m_capsPrefix;
        return out;
    }
    if (is(key, kHidCapsLockSlot) || is(key, kHidNumLockSlot)) {
        // Sent without modifiers and without reaching character, so latched modifiers and waiting
        // prefixes stay for the next key.
        out.presses.push_back(
            {is(key, kHidCapsLockSlot) ? kHidCapsLockUsage : kHidNumLockUsage, 0, 0});
        return out;
    }
    const HidKeyOutcome typed = character(key);
    // Only the presses are copied, because replacing the whole outcome would lose a release cue
    // set above.
    out.presses = typed.presses;
    return out;
}

HidKeyOutcome HidKeyboard::character(int key) {
    HidKeyOutcome out;
    HidKey entry = hidKeyFor(m_hostKind, m_language, key);
    uint8_t key1 = entry.usage;
    uint8_t key2 = 0;
    const uint8_t functionUsage = m_functionPrefix ? functionKeyUsage(key) : 0;
    // With the prefix on, 'c' gives 0x3A + 2 = 0x3C, which is F3. The letter's own modifiers are
    // dropped, but sticky ones still apply, and a waiting Insert or Caps prefix is kept for a
    // later key.
    if (functionUsage != 0) {
        key1 = functionUsage;
        entry.modifiers = 0;
    } else if (m_insertPrefix || m_controlLatch) {
        // The prefix key takes the first place and the typed key moves to the second, so the host
        // sees both held together. Insert wins when both prefixes wait, leaving Caps for the next
        // key.
        key2 = key1;
        key1 = kHidInsertUsage;
        m_insertPrefix = false;
    } else if (m_capsPrefix) {
        key2 = key1;
        key1 = kHidCapsLockUsage;
        m_capsPrefix = false;
    }
    // Cleared even when the key was not 'a' to 'l'; such a key is typed normally.
    m_functionPrefix = false;
    uint8_t modifiers = entry.modifiers | activeModifiers() | (m_controlLatch ? kHidControl : 0);
    const int code = key >= 0 && key <= 0xFFFF ? polishToCp1250(static_cast<char16_t>(key)) : key;
    if (m_hostKind == 0 && m_language == HidLanguage::Spanish && key2 == 0 &&
        spanishAccented(code)) {
        // For é (0xE9) the table gives usage 0x08, so the report carries the accent key 0x2F first
        // and 0x08 second. This needs the second place free, so a prefixed key skips it.
        key2 = key1;
        key1 = kHidAccentUsage;
    }
    const HidArrow arrow = hidArrowFor(m_hostKind, m_language, code);
    // On host kind 1 with English, code 236 puts Down (0x51) in the second place of the same
    // report; code 226 instead adds a second report holding Up (0x52) with Alt.
    if (arrow.usage != 0 && key2 == 0 && !arrow.withAlt) {
        key2 = arrow.usage;
    }
    out.presses.push_back({key1, key2, modifiers});
    if (arrow.usage != 0 && arrow.withAlt)
        out.presses.push_back({arrow.usage, 0, static_cast<uint8_t>(kHidAlt)});
    // Must follow the reading of activeModifiers above, or a latched modifier would never reach
    // the host.
    releaseLatched();
    return out;
}

uint32_t runBluetoothKeyboard() {
    ShellState& state = shellState();
    KeyboardActive active;
    // Host kind and language are fixed here for the whole run.
    HidKeyboard keyboard(bluetoothState().hostKind, hidLanguageOf(state.speech.languageFolder));
    for (;;) {
        if (!state.globalKeys.bluetooth.moduleOn)
            return kHidModuleOffKey;
        const int key =
            state.parameters.rawKeyMode == 1 ? getRawKey(kKeyWaitMs) : getKey(kKeyWaitMs);
        if (state.keys.sleepRequested)
            return static_cast<uint32_t>(key);
        if (key == 0 || is(key, KeySlot::kmKeyHold))
            continue;  // the key-hold key was answered by the key reader
        // Tested ahead of the global keys, so the volume keys act on the host.
        if (is(key, KeySlot::kmVolumeUp) || is(key, KeySlot::kmVolumeDown)) {
            if (is(key, KeySlot::kmVolumeUp))
                sendConsumerPress1();
            else
                sendConsumerPress2();
            continue;
        }
        // A nonzero low byte means the shell has used the key, so it must not be typed on the host
        // as well.
        if ((handleGlobalKey(key) & 0xFF) != 0) {
            waitGlobalKeySpeech();
            continue;
        }
        if (is(key, kHidTypeFileSlot)) {
            typeFileDialogue();
            continue;
        }
        // Checked again because the wait for a key and the global key handling ran since the check
        // at the top.
        if (!state.globalKeys.bluetooth.moduleOn)
            return kHidModuleOffKey;
        if (leavingKey(key))
            return static_cast<uint32_t>(key);
        send(keyboard.press(key));
    }
}

}  // namespace shell
