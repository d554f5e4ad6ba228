// Pairing: the slot, the mode, the remote found or heard, its PIN and name, the save.

#include "shell/connect/bluetooth_pairing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/clock.h"
#include "shell/connect/bluetooth_busy.h"
#include "shell/connect/bluetooth_choosers.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_dialog.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/connect/bluetooth_pairing_replies.h"
#include "shell/core/app_keys.h"
#include "shell/core/background_threads.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Leads one free slot through a pairing: the profile mode first, then a remote's address by
// inquiry or by listening, the PIN when the remote wants it, its name, and the save. The mode goes
// into the shared device table before any address is known, so pairNewDevice clears an abandoned
// slot. The device counts as paired once keep has saved the table and found the address in it
// again. Key polling runs while the module is waited for and stops before the dialogue reads keys
// itself.
constexpr int kActiveSearchQuestion = 611;
constexpr int kSearchingMessage = 610;
constexpr int kWaitingMessage = 515;
constexpr int kAlreadyPairedMessage = 517;
constexpr int kPairedMessage = 516;
constexpr int kNoSlot = kNoBluetoothDevice;
constexpr char kInquiryCommand[] = "INQUIRY 5 NAME\n";
constexpr int kInquiryReads = 5;
constexpr uint32_t kInquiryRetryMs = 1000;
constexpr uint32_t kNameWaitMs = 1000;
constexpr int kNameReads = 5;
constexpr int kCloseTries = 5;

using Reply = std::array<char, kBluetoothBufferBytes>;

BluetoothDevice& device(int slot) {
    return bluetoothState().devices[static_cast<std::size_t>(slot)];
}

// The lowest free slot wins; with a full table the result is kNoSlot and pairing never starts.
int firstFreeSlot() {
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot)
        if (!slotInUse(slot))
            return slot;
    return kNoSlot;
}

int slotWithAddress(const std::string& address) {
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot) {
        const std::string held = slotAddress(slot);
        // Slots without an address are passed over, so an empty argument cannot match one. The
        // four-iterator std::equal also compares lengths, so a shorter address is no match for a
        // longer one that starts with it.
        if (!held.empty() && std::equal(held.begin(), held.end(), address.begin(), address.end(),
                                        [](char a, char b) {
                                            return std::tolower(static_cast<unsigned char>(a)) ==
                                                   std::tolower(static_cast<unsigned char>(b));
                                        }))
            return slot;
    }
    return kNoSlot;
}

// The view points into the caller's buffer and holds only until the next read into it. A negative
// result gives an empty view, while `got` keeps the raw value so that callers can tell a failure
// from silence.
std::string_view readReply(Reply& reply, int& got) {
    got = readModuleReply(reply.data(), kBluetoothBufferBytes, 1);
    return std::string_view(reply.data(), static_cast<std::size_t>(std::max(got, 0)));
}

// The remote the user picks of those an inquiry found, or none.
std::optional<FoundRemote> searchActively(KeyPollScope& poll) {
    sendModuleCommand(kInquiryCommand);
    sayBluetoothMessage(kSearchingMessage);
    Reply reply{};
    std::vector<FoundRemote> found;
    for (int read = 0; read < kInquiryReads && found.empty(); ++read) {
        int got = 0;
        const std::string_view text = readReply(reply, got);
        // Only a negative result ends the search here; an empty reply is followed by another
        // inquiry.
        if (got < 0)
            return std::nullopt;
        if (text.find("NAME ") != std::string_view::npos) {
            // The parser copies addresses and names into strings, so the list does not depend on
            // the reply buffer.
            found = parseInquiryNames(text);
            break;
        }
        sendModuleCommand(kInquiryCommand);
        platform::sleep(kInquiryRetryMs);
    }
    poll.stop();  // the user's keys are read directly now
    if (found.empty())
        return std::nullopt;
    // The list is never empty from here on, which both the indexing and the modulo steps below
    // rely on.
    std::size_t at = 0;
    sayBluetoothDeviceName(found[at].name.c_str());
    for (;;) {
        const int key = readBluetoothKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return std::nullopt;
        if (key == kSpaceKey || isEntryKey(key, KeySlot::kmConfirm))
            return found[at];
        // Both directions wrap. The size is added before 1 is taken away because `at` is unsigned:
        // with three remotes, previous from 0 gives (0 + 3 - 1) % 3 = 2. An unrelated key just
        // repeats the current name.
        if (isEntryKey(key, KeySlot::kmNext))
            at = (at + 1) % found.size();
        else if (isEntryKey(key, KeySlot::kmPrevious))
            at = (at + found.size() - 1) % found.size();
        sayBluetoothDeviceName(found[at].name.c_str());
    }
}

// The remote that asks to pair while the module is listened to once.
std::optional<PairingRequest> waitForRemote() {
    sayBluetoothMessage(kWaitingMessage);
    Reply reply{};
    int got = 0;
    const std::string_view text = readReply(reply, got);
    // A failed read gives empty text and so no request. The request owns its address, so it
    // outlives the local buffer.
    return findPairingRequest(text);
}

// The remote's name asked of the module.
std::optional<std::u16string> askName(const std::string& address) {
    if (!enterCommandMode())
        return std::nullopt;
    // Flushed before the command goes out, so that older input is not taken for the answer and the
    // answer itself is not lost.
    flushBluetoothInput();
    sendModuleCommand("NAME " + address + " \n");
    platform::sleep(kNameWaitMs);
    Reply reply{};
    for (int read = 0; read < kNameReads; ++read) {
        int got = 0;
        const std::string_view text = readReply(reply, got);
        // Silence or an error ends the wait at once; the further reads are for replies that hold
        // other text first. Each read is judged alone, so the name line has to be whole within one
        // of them.
        if (got <= 0 || text.find("ERROR") != std::string_view::npos)
            return std::nullopt;
        if (std::optional<std::u16string> name = parseRemoteName(text, address))
            return name;
    }
    return std::nullopt;
}

void importPhoneBook(int slot) {
    const auto import = shellState().neighbours.connect.importPhoneBook;
    // The import is an optional hook: without it the pairing still goes on to the save.
    if (import == nullptr) {
        logError(__FILE_NAME__, __LINE__,
                 "pairing: no phone book import, the phone book is skipped");
        return;
    }
    import(slot);
}

// The new device written into its slot: the phone-book import reaches the phone by its address.
void fill(int slot, const std::string& address, const std::u16string& name) {
    BluetoothDevice& d = device(slot);
    // Clearing the whole field and copying at most its size less one leaves a terminating zero,
    // with no rest of an earlier, longer address behind it. The name below is treated the same
    // way.
    std::memset(d.address, 0, sizeof d.address);
    std::memcpy(d.address, address.data(), std::min(address.size(), sizeof d.address - 1));
    std::fill(std::begin(d.name), std::end(d.name), u'\0');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), kBluetoothNameUnits - 1), d.name);
}

// The new device's links closed and the table saved: its slot after the save, or none.
int keep(int slot, const std::string& address) {
    // The work is done in the condition: it stops at the first success or after five tries. Links
    // that stay open do not prevent the save.
    for (int tries = 0; tries < kCloseTries && !closeDeviceLinks(slot); ++tries) {
    }
    if (!saveBluetoothDevices()) {
        // The file keeps the old table; so does the session.
        loadBluetoothDevices();
        return kNoSlot;
    }
    // Looked up by address, so the result does not depend on the device keeping its slot number
    // through the save.
    return slotWithAddress(address);
}

// The dialogue once the slot is found; the slot cleared again when it fails.
int pairInto(int slot) {
    ShellState& state = shellState();
    bool active = false;
    // Without a detected accessory the question is not asked and the pairing is passive.
    if (state.speech.accessoryDetected > 0) {
        sayBluetoothMessage(kActiveSearchQuestion);
        active = isEntryKey(readBluetoothKey(), KeySlot::kmYes);
    }
    // An active search fixes the mode itself; only the passive way asks the user, who can still
    // leave here before anything is sent to the module.
    if (active)
        device(slot).profileMode = kSearchedAudioSourceMode;
    else if (!chooseProfileMode(slot))
        return kNoSlot;

    flushBluetoothInput();
    KeyPollScope poll(state.backgroundThreads);
    std::string address;
    bool wantsPin = false;
    std::u16string name;
    if (active) {
        const std::optional<FoundRemote> remote = searchActively(poll);
        if (!remote)
            return kNoSlot;
        address = remote->address;
    } else {
        const std::optional<PairingRequest> request = waitForRemote();
        if (!request)
            return kNoSlot;
        address = request->address;
        wantsPin = request->wantsPin;
    }
    // Checked before the PIN and the name are dealt with, so one address never fills two slots.
    // The device already held only has its links closed.
    const int paired = slotWithAddress(address);
    if (paired != kNoSlot) {
        sayBluetoothMessageAndWait(kAlreadyPairedMessage);
        closeDeviceLinks(paired);
        return kNoSlot;
    }
    // The active search stopped polling to read the user's choice, while the passive wait left it
    // running. The exchanges with the module below want it on in both cases.
    if (!poll.running())
        poll.restart();
    if (wantsPin) {
        sendModuleCommand("AUTH " + address + " " + kPairingPin + "\n");
        Reply reply{};
        int got = 0;
        readReply(reply, got);
        // Any reply is enough to go on; its text is not examined.
        if (got <= 0)
            return kNoSlot;
    }
    const std::optional<std::u16string> asked = askName(address);
    if (!asked)
        return kNoSlot;
    poll.stop();
    const int mode = device(slot).profileMode;
    if (profileModeAsksHostKind(mode))
        chooseHostKind(slot);  // left, the kind stays the first
    fill(slot, address, *asked);
    if (profileModeImportsPhoneBook(mode))
        importPhoneBook(slot);
    // Comes after the phone book import because keep closes the device's links.
    const int kept = keep(slot, address);
    if (kept == kNoSlot)
        return kNoSlot;
    // The name is read through `kept`, not `slot`, as the table may have been rearranged by now.
    sayBluetoothMessageWithName(kPairedMessage, device(kept).name);
    waitForSystemSilence();
    return kept;
}

}  // namespace

int pairNewDevice() {
    // Loaded first, so that the free slot is chosen from the saved table.
    loadBluetoothDevices();
    const int slot = firstFreeSlot();
    if (slot == kNoSlot)
        return kNoSlot;
    const BluetoothBusy busy;
    const int paired = pairInto(slot);
    // A failed attempt may also have reloaded the table, so the slot is cleared only if it still
    // counts as unused.
    if (paired == kNoSlot && !slotInUse(slot))
        clearBluetoothDevice(slot);  // the mode chosen for it goes too
    return paired;
}

// Only the module is told; the device table is left as it is.
void forgetAllPairings() {
    if (moduleReachable())
        sendModuleCommand("SET BT PAIR *\n");
}

}  // namespace shell
