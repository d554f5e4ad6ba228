// The five profile connects. "Reached" is decided only from the refreshed "LIST", never from a
// "CONNECT" reply alone, and a connect that fails closes the links of its profile.

#include <string>
#include <string_view>

#include "platform/base/clock.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_connect.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/bluetooth_links.h"
#include "shell/connect/bluetooth_pairing_replies.h"
#include "shell/core/app_keys.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Opens HID, A2DP and HFP links to a paired device, and waits for the remote itself to open an
// RFCOMM link. Once mayConnect agrees, the last polled key is cleared, the profile commands go
// out, and parseBluetoothList is relied on to bring link ids into the device's entry. The back
// key, seen through the shared keyPollSlot, cuts the waits short. Success is recorded in the
// shared session or Bluetooth state for later use.
constexpr int kHidAttempts = 4;
constexpr int kHidReplyReads = 2;
constexpr uint32_t kHidReplyWaitMs = 100;
constexpr uint32_t kHidSettleMs = 300;
constexpr int kA2dpAttempts = 3;
constexpr int kA2dpRefreshes = 4;
constexpr uint32_t kA2dpSinkWaitMs = 500;
constexpr uint32_t kA2dpSourceWaitMs = 1000;
constexpr int kHfpRefreshes = 7;
constexpr uint32_t kHfpCallWaitMs = 500;
constexpr uint32_t kShortWaitMs = 100;
constexpr uint32_t kSinkProfileWaitMs = 200;
constexpr uint32_t kKeyWatchStepMs = 50;
constexpr int kSppWaitMessage = 539;
constexpr char kSppTestText[] = "Ala ma kota.";

BluetoothDevice& device(int slot) {
    return bluetoothState().devices[static_cast<std::size_t>(slot)];
}

BluetoothSession& session() {
    return shellState().globalKeys.bluetooth;
}

std::atomic<int16_t>& keyPollSlot() {
    return shellState().backgroundThreads.keyPollSlot;
}

// Only looks at the key and leaves it in place, so nested loops and the code after them all see
// the same back key.
bool backCaught() {
    return isEntryKey(keyPollSlot().load(), KeySlot::kmBack);
}

// What every connect needs first: a paired slot, two free link ids and no back key yet.
bool mayConnect(int slot) {
    return slotInUse(slot) && freeLinkCount() >= 2 && !backCaught();
}

// The view lies over the shared reply buffer, so the next read changes what it shows.
std::string_view replyText(int got) {
    return std::string_view(bluetoothState().reply.data(), static_cast<std::size_t>(got));
}

// One read of what the module said into the reply buffer.
std::string_view readOnce() {
    auto& reply = bluetoothState().reply;
    return replyText(receiveModuleBytes(reply.data(), kBluetoothBufferBytes));
}

// Up to a second for a key in KeyPollSlot: true for the back key; another key is dropped.
bool waitSecondForBack() {
    // Twenty steps of 50 ms. A key other than back ends the wait early, so the caller's next round
    // starts sooner; back stays in the slot.
    for (uint32_t waited = 0; waited < 1000; waited += kKeyWatchStepMs) {
        if (backCaught())
            return true;
        if (keyPollSlot().load() != 0) {
            keyPollSlot() = 0;
            return false;
        }
        platform::sleep(kKeyWatchStepMs);
    }
    return false;
}

// A2DP counts as connected only with both links, so a single id keeps the refreshes going.
bool bothA2dp(int slot) {
    return device(slot).a2dpLinks[0] != 0 && device(slot).a2dpLinks[1] != 0;
}

// The A2DP calls and refreshes shared by sink and source: 1 when both ids came.
int callA2dp(int slot, uint32_t waitMs) {
    const std::string call = "CALL " + slotAddress(slot) + " 19 A2DP\n";
    // At most three calls with four list refreshes each, twelve in all. The wait comes once per
    // call, before the first refresh. Ids found by a refresh count even if back is pressed during
    // it.
    for (int attempt = 0; attempt < kA2dpAttempts && !backCaught(); ++attempt) {
        sendModuleCommand(call);
        platform::sleep(waitMs);
        for (int refresh = 0; refresh < kA2dpRefreshes && !backCaught(); ++refresh) {
            parseBluetoothList(slot);
            if (bothA2dp(slot))
                return 1;
        }
    }
    return 0;
}

}  // namespace

int connectHid(int slot) {
    if (!mayConnect(slot))
        return 0;
    sendModuleCommand("SET PROFILE SPP\n");
    platform::sleep(kShortWaitMs);
    // Cleared only after mayConnect has looked at it: a back key already waiting refuses the
    // connect, while any other old key is forgotten.
    keyPollSlot() = 0;
    const std::string call = "CALL " + slotAddress(slot) + " 11 HID\n";
    BluetoothDevice& d = device(slot);
    // A device that already holds a HID link skips the calls and is simply selected below.
    for (int attempt = 0; attempt < kHidAttempts && d.hidLinks[0] == 0; ++attempt) {
        sendModuleCommand(call);
        bool connecting = false;
        for (int read = 0; read < kHidReplyReads && !connecting; ++read) {
            platform::sleep(kHidReplyWaitMs);
            connecting = readOnce().find("CONNECT ") != std::string_view::npos;
        }
        // Without a "CONNECT " in two reads, about 200 ms, no further call is tried.
        if (!connecting || backCaught())
            break;
        // From here the session names no active keyboard. It gets one again only when the
        // refreshed list shows the link, so a failed attempt leaves no stale id from before.
        session().hidLink = 0;
        session().selectedDevice = kNoBluetoothDevice;
        platform::sleep(kHidSettleMs);
        parseBluetoothList(slot);
    }
    if (d.hidLinks[0] == 0) {
        closeHidLinks(slot);
        return 0;
    }
    // Session link, slot, host kind and the module's selection are set together, so that they all
    // describe the same device.
    session().hidLink = d.hidLinks[0];
    session().selectedDevice = slot;
    bluetoothState().hostKind = d.hostKind;
    sendLinkCommand(kSelectCommand, kSelectIdAt, d.hidLinks[0]);
    return 1;
}

int connectA2dpSink(int slot) {
    if (!mayConnect(slot))
        return 0;
    keyPollSlot() = 0;
    // Nothing has been sent yet if this fails, so there are no links to close.
    if (!enterCommandMode())
        return 0;
    sendModuleCommand("SET PROFILE A2DP SINK\n");
    platform::sleep(kSinkProfileWaitMs);
    if (!callA2dp(slot, kA2dpSinkWaitMs)) {
        // Also needed after a partial success, when only one of the two links came.
        closeA2dpLinks(slot);
        return 0;
    }
    bluetoothState().a2dpStreaming = 1;
    return 1;
}

int connectA2dpSource(int slot) {
    // Unlike the sink, the source requires a detected accessory.
    if (shellState().speech.accessoryDetected == 0 || !mayConnect(slot))
        return 0;
    keyPollSlot() = 0;
    if (!enterCommandMode())
        return 0;
    for (const char* setting :
         {"SET CONTROL PREAMP 0 0\n", "SET CONTROL GAIN F F\n", "SET PROFILE A2DP SOURCE\n"}) {
        sendModuleCommand(setting);
        platform::sleep(kShortWaitMs);
    }
    if (!callA2dp(slot, kA2dpSourceWaitMs)) {
        closeA2dpSourceLinks(slot);
        return 0;
    }
    bluetoothState().a2dpStreaming = 1;
    // Done only after success: a failed connect leaves polling and the keyboard's audio power
    // untouched. The power hook may be absent.
    shellState().backgroundThreads.stopKeyPoll();
    if (const auto powerOff = shellState().boundFunctions.keyboard.audio_power_off)
        powerOff();
    return 1;
}

int connectHfp(int slot) {
    for (int other = 0; other < kBluetoothDeviceCount; ++other) {
        // The scan includes `slot` itself, so calling again for a device that is already connected
        // gives 0 too and leaves its link alone.
        if (device(other).hfpLinks[0] != 0)
            return 0;  // one hands-free device at a time
    }
    if (!mayConnect(slot))
        return 0;
    keyPollSlot() = 0;
    sendModuleCommand("SET PROFILE HFP OLM-TOLU\n");
    sendModuleCommand("SET CONTROL GAIN a 8\n");
    platform::sleep(kHfpCallWaitMs);
    sendModuleCommand("CALL " + slotAddress(slot) + " 111F HFP\n");
    bool reached = false;
    // Up to seven refreshes, ended early by success or by the back key.
    for (int refresh = 0; refresh < kHfpRefreshes && !reached && !backCaught(); ++refresh)
        reached = parseBluetoothList(slot) == 1;
    BluetoothDevice& d = device(slot);
    if (reached) {
        sendBluetoothVolume();
        platform::sleep(kShortWaitMs);
        // Takes the reply to the volume out of the way before the AT lines are sent; its text is
        // not needed.
        static_cast<void>(readOnce());
    }
    // The list's word is not enough by itself: one of the two ids must be there, or the links are
    // closed.
    if (!reached || (d.hfpLinks[0] == 0 && d.hfpLinks[1] == 0)) {
        closeHfpLinks(slot);
        return 0;
    }
    const char id = d.hfpLinks[0] != 0 ? d.hfpLinks[0] : d.hfpLinks[1];
    session().hfpLink = static_cast<uint8_t>(id);
    // The volume re-selected the keyboard's link: the AT lines are commands, not key reports.
    if (session().hidLink != 0)
        static_cast<void>(enterCommandMode());
    // Position 1 is the x, where the link id goes: id '2' makes "@2 AT+VGS=15". The two commands
    // set speaker and microphone gain, and 15 is the top of the hands-free range.
    for (const char* line : {"@x AT+VGS=15\n", "@x AT+VGM=15\n"}) {
        sendLinkCommand(line, 1, id);
        platform::sleep(kShortWaitMs);
        static_cast<void>(readOnce());
    }
    return 1;
}

int waitSppConnection(int slot) {
    if (!mayConnect(slot))
        return 0;
    ShellState& state = shellState();
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), kSppWaitMessage);
    keyPollSlot() = 0;
    const std::string address = slotAddress(slot);
    // No limit on the rounds: the wait ends with a ring, the back key, an unreachable module or a
    // sleep request. Each round plays the sound, so the user hears that it is still waiting.
    for (;;) {
        if (!moduleReachable() || state.keys.sleepRequested)
            return 0;
        playBookmarkSound();
        if (waitSecondForBack())
            return 0;
        // Only a ring from this device's address counts; rings from others are read and passed
        // over.
        if (findRingId(readOnce(), address) != 0)
            break;
    }
    parseBluetoothList(slot);
    const char id = device(slot).rfcommLinks[0];
    // A ring alone is no connection: the refreshed list must show the link as well.
    if (id == 0)
        return 0;
    bluetoothState().rfcommLink = id;
    sendLinkCommand(kSelectCommand, kSelectIdAt, id);
    // Follows the select, so that the text goes out over the link just chosen.
    sendModuleCommand(kSppTestText);
    return 1;
}

}  // namespace shell
