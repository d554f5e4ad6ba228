// The hands-free link's commands and its life around the phone-book import.

#include "shell/connect/phone_link.h"

#include <string>

#include "platform/base/clock.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_connect.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"

namespace shell {

namespace {

// Brings up the phone's hands-free link for the phone-book import, closes it afterwards and points
// the module back at the HID link. The functions share the device table and the link ids kept in
// the session: bringUpPhoneLink stores the HFP id, and sendHandsFree uses it for as long as it is
// not 0. closePhoneLinks clears it once no device lists that link.
constexpr uint32_t kSelectWaitMs = 100;

// Makes no check of its own; slot must be a valid index, which bringUpPhoneLink establishes with
// slotInUse first.
BluetoothDevice& device(int slot) {
    return bluetoothState().devices[static_cast<std::size_t>(slot)];
}

}  // namespace

// The shared reply buffer is overwritten by the next read, so the bytes are handed out as a copy.
std::string readModuleOnce() {
    auto& reply = bluetoothState().reply;
    const int got = receiveModuleBytes(reply.data(), kBluetoothBufferBytes);
    return std::string(reply.data(), static_cast<std::size_t>(got));
}

void sendHandsFree(const char* command) {
    const char hfpId = static_cast<char>(shellState().globalKeys.bluetooth.hfpLink);
    if (hfpId != 0)
        sendModuleCommand(std::string("@") + hfpId + " " + command);
}

bool bringUpPhoneLink(int slot) {
    if (!slotInUse(slot) || !moduleReachable()) {
        logError(__FILE_NAME__, __LINE__, "phone book: slot %d has no module to reach it", slot);
        playWarningSound();
        return false;
    }
    flushBluetoothInput();
    parseBluetoothList(slot);
    // A phone already connected keeps its link: connecting it again would be refused, as only
    // one hands-free link may be up.
    bool up = device(slot).hfpLinks[0] != 0;
    if (!up && connectHfp(slot)) {
        static_cast<void>(readModuleOnce());
        parseBluetoothList(slot);
        // The phone's audio link would carry the call's sound apart from the hands-free one.
        up = device(slot).a2dpLinks[0] == 0 || (closeA2dpLinks(slot) && connectHfp(slot));
    }
    // A connection reported as made is not enough: without an id in the table there is nothing to
    // address commands to, and the attempt counts as failed.
    const char id = device(slot).hfpLinks[0];
    if (up && id != 0) {
        shellState().globalKeys.bluetooth.hfpLink = static_cast<uint8_t>(id);
        return true;
    }
    logError(__FILE_NAME__, __LINE__, "phone book: slot %d has no hands-free link", slot);
    playWarningSound();
    return false;
}

void closePhoneLinks(int slot) {
    static_cast<void>(closeDeviceLinks(slot));
    BluetoothSession& session = shellState().globalKeys.bluetooth;
    // All devices are searched, not just this slot, because the session's link may belong to
    // another phone; its id is then kept.
    for (const BluetoothDevice& d : bluetoothState().devices) {
        if (session.hfpLink != 0 && (d.hfpLinks[0] == static_cast<char>(session.hfpLink) ||
                                     d.hfpLinks[1] == static_cast<char>(session.hfpLink)))
            return;
    }
    session.hfpLink = 0;
}

void reselectHidLink() {
    const char hid = static_cast<char>(shellState().globalKeys.bluetooth.hidLink);
    // Without an HID link the module's mode is left as it is.
    if (hid == 0 || !enterCommandMode())
        return;
    sendLinkCommand(kSelectCommand, kSelectIdAt, hid);
    platform::sleep(kSelectWaitMs);
}

}  // namespace shell
