// The mode and host-kind choosers.

#include "shell/connect/bluetooth_choosers.h"

#include <algorithm>

#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_dialog.h"
#include "shell/core/app_keys.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

constexpr int kModePrompt = 523;
// Indexed by mode, so the top value must stay the index of the last entry; the host-kind messages
// below follow the same rule.
constexpr int kModeMessages[] = {524, 525, 526, 527, 544, 545};
constexpr int kTopMode = 5;
constexpr int kHostKindPrompt = 528;
constexpr int kHostKindMessages[] = {529, 530, 531};
constexpr int kTopHostKind = 2;
constexpr int kNoHandsFreeAccessory = 1;

// Zeroed when a choice starts and overwritten by each key read; a call refused for its slot leaves
// the key of the choice before.
int g_lastKey = 0;

struct Chooser {
    int prompt;
    const int* messages;
    int top;
    bool skipHandsFree;  // modes 3 and 4 are not offered
};

// The value `step` (+1, -1, or 0 for the start) reaches from `value`, within 0..top and past
// the values not offered.
int stepTo(const Chooser& chooser, int value, int step) {
    // The clamp comes first, then the jump over 3 and 4 by direction: with both skipped, 2 and a
    // step of +1 gives 3 and so 5, 5 and -1 gives 4 and so 2, and a start on 3 falls back to 2.
    value = std::clamp(value + step, 0, chooser.top);
    if (chooser.skipHandsFree && (value == 3 || value == 4))
        value = step > 0 ? 5 : 2;
    return value;
}

// The value chosen, or -1 when the chooser was left.
int choose(const Chooser& chooser, int start) {
    g_lastKey = 0;
    sayBluetoothMessageAndWait(chooser.prompt);
    // A zero step brings the stored value into range before it indexes the messages: a slot in
    // mode 6 starts at 5.
    int value = stepTo(chooser, start, 0);
    sayBluetoothMessage(chooser.messages[value]);
    while (bluetoothSessionGoesOn()) {
        const int key = readBluetoothKey();
        g_lastKey = key;
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return -1;
        if (key == kSpaceKey || isEntryKey(key, KeySlot::kmConfirm))
            return value;
        if (isEntryKey(key, KeySlot::kmNext))
            value = stepTo(chooser, value, 1);
        else if (isEntryKey(key, KeySlot::kmPrevious))
            value = stepTo(chooser, value, -1);
        // Reached by any other key too, which repeats the current message; so does a step at
        // either end of the range.
        sayBluetoothMessage(chooser.messages[value]);
    }
    return -1;
}

// Points into the shared table, so a choice stored through it changes the slot in memory; nothing
// here writes the file.
BluetoothDevice* validDevice(int slot) {
    if (slot < 0 || slot >= kBluetoothDeviceCount)
        return nullptr;
    return &bluetoothState().devices[static_cast<std::size_t>(slot)];
}

}  // namespace

bool profileModeAsksHostKind(int mode) {
    return mode == 0 || mode == 2 || mode == 4 || mode == 5;
}

bool profileModeImportsPhoneBook(int mode) {
    return mode == 3 || mode == 4;
}

int chooseProfileMode(int slot) {
    BluetoothDevice* device = validDevice(slot);
    if (device == nullptr)
        return 0;
    const bool skip = shellState().speech.accessoryDetected == kNoHandsFreeAccessory;
    const int mode = choose({kModePrompt, kModeMessages, kTopMode, skip}, device->profileMode);
    if (mode < 0)
        return 0;
    device->profileMode = mode;
    return 1;
}

int chooseHostKind(int slot) {
    BluetoothDevice* device = validDevice(slot);
    if (device == nullptr)
        return 0;
    const int kind =
        choose({kHostKindPrompt, kHostKindMessages, kTopHostKind, false}, device->hostKind);
    if (kind < 0)
        return 0;
    device->hostKind = kind;
    return 1;
}

int lastChooserKey() {
    return g_lastKey;
}

}  // namespace shell
