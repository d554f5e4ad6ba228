// The Bluetooth application's device list and menu.

#include "shell/connect/bluetooth_menu.h"

#include <algorithm>
#include <array>

#include "shell/connect/bluetooth_choosers.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_dialog.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/connect/bluetooth_pairing.h"
#include "shell/connect/bluetooth_pairing_replies.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Runs the list of paired devices with a menu laid over it, and returns the slot the user chose.
// Each turn of runBluetoothMenu takes one key: an open menu moves through its items or turns the
// picked one into the key that does the same job in the list, then the hot keys may take it, and
// handle acts on what is left. The Menu struct carries the current slot and the result between
// these steps. Pairing and unpairing load the table again, so the paired count follows the file.
constexpr int kConnectedMessage = 546;
constexpr int kCloseMenuQuestion = 413;
constexpr int kPairQuestion = 520;
constexpr int kStillConnectedMessage = 555;
constexpr int kPairingFailedMessage = 518;
constexpr int kUnpairQuestion = 519;
constexpr int kRenameMessage = 28;
constexpr int kNoOtherHidMessage = 533;
constexpr int kClosedMessage = 534;
constexpr int kNotClosedMessage = 535;
constexpr int kNameClasses = 131;
constexpr int kNoSlot = kNoBluetoothDevice;
constexpr char16_t kHelpFile[] = u"bluetooth_help.txt";

BluetoothDevice& device(int slot) {
    return bluetoothState().devices[static_cast<std::size_t>(slot)];
}

int keyOf(KeySlot entry) {
    return static_cast<int>(shellState().keyMap.slot(entry));
}

int pairedCount() {
    // The count serves as the range of slot indexes, so it is held within the table whatever the
    // stored value.
    return std::clamp(static_cast<int>(bluetoothState().pairedCount), 0, kBluetoothDeviceCount);
}

// The current device's name, and "connected" after it when it has links.
void announce(int slot) {
    if (!slotInUse(slot))
        return;
    if (deviceHasLink(slot))
        sayBluetoothNameWithMessage(device(slot).name, kConnectedMessage);
    else
        sayBluetoothDeviceName(device(slot).name);
}

struct Menu {
    int current = 0;
    bool open = false;
    bool done = false;
    int chosen = kNoSlot;
};

// The next (or previous) used slot, wrapping within the paired count.
int step(int current, int by) {
    const int count = pairedCount();
    if (count == 0)
        return 0;
    // The remainder of a negative number is negative in C++, hence the added count: with 3
    // devices, back from 0 gives (-1 + 3) % 3 = 2. Used slots must come first in the table, which
    // the save ensures by compacting.
    return ((current + by) % count + count) % count;
}

// Asks to pair and pairs: false when the user declined (the application ends).
bool pairDevice(Menu& menu) {
    if (pairedCount() == 0)
        forgetAllPairings();
    if (deviceHasLink(0)) {
        sayBluetoothMessageAndWait(kStillConnectedMessage);
        return pairedCount() > 0;  // an empty list would only ask again
    }
    sayBluetoothMessage(kPairQuestion);
    if (!isEntryKey(readBluetoothKey(), KeySlot::kmYes))
        return false;
    // A failed pairing still returns true, so the list goes on, and an empty one asks again.
    if (pairNewDevice() == kNoSlot) {
        sayBluetoothMessageAndWait(kPairingFailedMessage);
        return true;
    }
    loadBluetoothDevices();
    // The new device is taken to be the last used slot: with 4 paired, current becomes 3. The max
    // keeps a count of 0 from giving -1.
    menu.current = std::max(pairedCount() - 1, 0);
    return true;
}

void unpairDevice(Menu& menu) {
    const int slot = menu.current;
    if (!slotInUse(slot))
        return;
    sayBluetoothMessage(kUnpairQuestion);
    if (!isEntryKey(readBluetoothKey(), KeySlot::kmYes))
        return;
    if (deviceHasLink(slot))
        closeDeviceLinks(slot);  // no link is left behind a forgotten slot
    // The address must be read before clearBluetoothDevice empties the slot.
    sendModuleCommand("SET BT PAIR " + slotAddress(slot) + "\n");
    std::fill(bluetoothState().reply.begin(), bluetoothState().reply.end(), '\0');
    sendModuleCommand("SET\n");
    std::array<char, kBluetoothBufferBytes> reply{};
    // The reply is taken in but not examined; the slot is cleared whatever the module answered.
    readModuleReply(reply.data(), kBluetoothBufferBytes, 0);
    clearBluetoothDevice(slot);
    saveBluetoothDevices();
    // The count as the file holds it: a failed save keeps the old table in both. With no device
    // left, the list's next pass forgets every pairing before it offers to pair.
    loadBluetoothDevices();
    // Compacting moves later slots down, so the old index may now name another device or none.
    menu.current = 0;
}

void renameDevice(int slot) {
    if (!slotInUse(slot))
        return;
    BluetoothDevice& d = device(slot);
    sayBluetoothMessageWithName(kRenameMessage, d.name);
    std::array<char16_t, kEntryUnits> text{};
    // Copies the 14 name units without the end; the zero-filled buffer supplies it.
    std::copy(std::begin(d.name), std::end(d.name) - 1, text.begin());
    // The slot's name is untouched up to here, so a cancelled edit or an ended session keeps the
    // old one.
    if (editTextLine(text.data(), kNameClasses, 0) < 0 || !bluetoothSessionGoesOn())
        return;
    // The stored field holds 14 characters and its end.
    std::fill(std::begin(d.name), std::end(d.name), u'\0');
    // The field was emptied first because a shorter name would keep the old tail: "TV" over
    // "Speaker" would read "TVeaker".
    for (int i = 0; i < kDeviceNameLength && text[static_cast<std::size_t>(i)] != 0; ++i)
        d.name[i] = text[static_cast<std::size_t>(i)];
    // The tests run in order, so the host kind is asked only after a mode was chosen, and by the
    // mode the slot then holds. The save below runs in either case, which keeps the new name when
    // these questions are left.
    if (d.profileMode != kSearchedAudioSourceMode && chooseProfileMode(slot) &&
        profileModeAsksHostKind(d.profileMode))
        chooseHostKind(slot);
    saveBluetoothDevices();
}

void closeConnectedDevice(Menu& menu) {
    const auto choose = shellState().neighbours.connect.chooseConnectedDevice;
    if (choose == nullptr) {
        applicationNotBuilt("chooseConnectedDevice");
        return;
    }
    const int slot = choose();
    if (slot == kNoSlot)
        return;  // left without a choice: nothing was closed
    sayBluetoothMessageAndWait(closeDeviceLinks(slot) ? kClosedMessage : kNotClosedMessage);
    // The test is on the current device, which need not be the one closed. Without links it is
    // passed over for the next; a single device steps back to itself.
    if (!deviceHasLink(menu.current))
        menu.current = step(menu.current, 1);
}

void selectNextHid(Menu& menu) {
    const auto next = shellState().neighbours.connect.selectNextHidDevice;
    if (next == nullptr) {
        applicationNotBuilt("selectNextHidDevice");
        return;
    }
    const int slot = next();
    if (slot == kNoSlot) {
        sayBluetoothMessageAndWait(kNoOtherHidMessage);
        menu.current = 0;
        return;
    }
    // The device found becomes the menu's result at once, with no further key.
    menu.current = slot;
    menu.chosen = slot;
    menu.done = true;
}

void setModeAndChoose(Menu& menu, int mode) {
    if (!slotInUse(menu.current))
        return;
    device(menu.current).profileMode = mode;
    saveBluetoothDevices();
    menu.chosen = menu.current;
    menu.done = true;
}

// One key of the list (the menu's result among them).
void handle(Menu& menu, int key) {
    // A key's place in kModeKeys is the mode number itself: the key at index 2 stores profileMode
    // 2, so reordering the keys changes what is saved.
    for (int mode = 0; mode < static_cast<int>(std::size(kModeKeys)); ++mode) {
        if (isBluetoothKeyCode(key, kModeKeys[mode])) {
            setModeAndChoose(menu, mode);
            return;
        }
    }
    if (key == kSpaceKey) {
        menu.chosen = menu.current;
        // On an unused slot done stays false and the list goes on.
        menu.done = slotInUse(menu.current);
    } else if (isBluetoothKeyCode(key, kCloseDeviceKey)) {
        closeConnectedDevice(menu);
    } else if (isBluetoothKeyCode(key, kNextHidDeviceKey)) {
        selectNextHid(menu);
    } else if (isEntryKey(key, KeySlot::kmNext)) {
        menu.current = step(menu.current, 1);
    } else if (isEntryKey(key, KeySlot::kmPrevious)) {
        menu.current = step(menu.current, -1);
    } else if (isEntryKey(key, KeySlot::kmBack)) {
        menu.chosen = kNoSlot;
        menu.done = true;
    } else if (isEntryKey(key, KeySlot::kmAdd)) {
        if (!pairDevice(menu)) {
            menu.chosen = kNoSlot;
            menu.done = true;
        }
    } else if (isEntryKey(key, KeySlot::kmDelete)) {
        unpairDevice(menu);
    } else if (isEntryKey(key, KeySlot::kmFmReturnCode)) {
        renameDevice(menu.current);
    } else if (isEntryKey(key, KeySlot::kmHelp)) {
        showHelp(kHelpFile);
        menu.open = false;
    }
}

// The menu key: the menu opens at its first item, or closes when the user says so.
void menuKey(Menu& menu) {
    if (!menu.open) {
        menu.open = true;
        shellState().applications.bluetoothMenuIndex = 0;
        speakMessage(shellState().speech.systemStream, shellState().menuTexts.bluetoothMenu.get(),
                     0);
        return;
    }
    sayBluetoothMessage(kCloseMenuQuestion);
    if (isEntryKey(readBluetoothKey(), KeySlot::kmYes))
        menu.open = false;
}

}  // namespace

int bluetoothMenuKey(int key) {
    // Negative entries stand for keys that come from the key map at run time and so cannot be
    // constants here; the switch below looks them up. The order must match the items of the spoken
    // menu text, since one index serves both.
    static constexpr int kItemKeys[kBluetoothMenuItems] = {-1,
                                                           kSpaceKey,
                                                           -2,
                                                           -3,
                                                           kModeKeys[0],
                                                           kModeKeys[1],
                                                           kModeKeys[2],
                                                           kModeKeys[3],
                                                           kModeKeys[4],
                                                           kModeKeys[5],
                                                           kNextHidDeviceKey,
                                                           kCloseDeviceKey,
                                                           kPhoneKey,
                                                           -4};
    ShellState& state = shellState();
    int16_t& index = state.applications.bluetoothMenuIndex;
    // The index is kept in shared state between keys, so it is brought into range before it
    // selects an item.
    index = static_cast<int16_t>(std::clamp<int>(index, 0, kBluetoothMenuItems - 1));
    // Back goes out unchanged and closes the menu; unless a hot key takes it, handle then ends the
    // list with no slot chosen.
    if (isEntryKey(key, KeySlot::kmBack))
        return key;
    // Both directions wrap. Adding the count before the remainder keeps the step back from item 0
    // from going negative; it lands on the last item.
    if (isEntryKey(key, KeySlot::kmNext))
        index = static_cast<int16_t>((index + 1) % kBluetoothMenuItems);
    else if (isEntryKey(key, KeySlot::kmPrevious))
        index = static_cast<int16_t>((index + kBluetoothMenuItems - 1) % kBluetoothMenuItems);
    // Any key but Back speaks the item, so a key with no meaning here repeats it.
    speakMessage(state.speech.systemStream, state.menuTexts.bluetoothMenu.get(), index);
    if (key != kSpaceKey && !isEntryKey(key, KeySlot::kmConfirm))
        return 0;
    switch (kItemKeys[index]) {
        case -1:
            return keyOf(KeySlot::kmAdd);
        case -2:
            return keyOf(KeySlot::kmFmReturnCode);
        case -3:
            return keyOf(KeySlot::kmDelete);
        case -4:
            return keyOf(KeySlot::kmHelp);
        default:
            // The cast gives the signed form in which keys are read: code 0x8001 returns as
            // -32767, which isBluetoothKeyCode turns back into 0x8001.
            return static_cast<int16_t>(kItemKeys[index]);
    }
}

int runBluetoothMenu() {
    ShellState& state = shellState();
    if (!state.parameters.bluetoothConfigured || state.parameters.bluetoothUnavailable)
        return kNoSlot;
    if (!bluetoothState().tableLoaded)
        loadBluetoothDevices();
    // No slot is asked about; the call refreshes the link ids that decide whether a device is
    // announced as connected.
    parseBluetoothList(kNoSlot);
    Menu menu;
    bool speak = true;
    while (!menu.done && bluetoothSessionGoesOn()) {
        if (pairedCount() == 0) {
            menu.open = false;
            if (!pairDevice(menu))
                return kNoSlot;
            speak = true;
            continue;
        }
        if (speak && !menu.open)
            announce(menu.current);
        int key = getKey(kKeyWaitMs);
        // A wait that ends without a key must not speak the device name again.
        speak = key != 0;
        if (key == 0)
            continue;
        if (isEntryKey(key, KeySlot::kmMenu)) {
            menuKey(menu);
            // Closing the menu returns to the list, so the current device is announced; an open
            // menu has already spoken.
            speak = !menu.open;
            continue;
        }
        if (menu.open) {
            key = bluetoothMenuKey(key);
            if (key == 0)
                continue;
            menu.open = false;
        }
        // The hot keys come first; the menu's phone item is one of them.
        key = offerGlobalKey(key);
        // A key taken by the hot keys is 0 by now, yet speak stays true, so the device is
        // announced again after the hot key's work.
        if (key != 0)
            handle(menu, key);
    }
    // A choice is dropped when the module has lost power by the time the loop ends.
    return state.globalKeys.bluetooth.moduleOn ? menu.chosen : kNoSlot;
}

}  // namespace shell
