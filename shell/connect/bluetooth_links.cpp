// Link ids from "LIST" and the closes.

#include "shell/connect/bluetooth_links.h"

#include <array>
#include <cstring>

#include "platform/base/clock.h"
#include "shell/connect/bluetooth_commands.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// Rebuilds the table's link ids from the module's LIST report and closes links by those ids.
// Fetching a report rewrites the ids of all slots; the closes send one command per stored id, kill
// the device and read the list again, so their result rests on what the module reports and not on
// the commands sent. Command mode is entered before each batch of commands. The active links and
// the selected device live in shared state and are reset beside the closes.
constexpr uint32_t kListWaitMs = 1000;
constexpr uint32_t kCloseWaitMs = 200;
constexpr uint32_t kSetWaitMs = 100;
constexpr int kClosePasses = 5;
constexpr std::size_t kLongestListLine = 99;
constexpr int kIdAt = 5;  // "LIST <id> ..."

enum class Profile { A2dp, Hid, Hfp, Rfcomm };

char* linkPair(BluetoothDevice& d, Profile profile) {
    switch (profile) {
        case Profile::A2dp:
            return d.a2dpLinks;
        case Profile::Hid:
            return d.hidLinks;
        case Profile::Hfp:
            return d.hfpLinks;
        case Profile::Rfcomm:
            break;
    }
    return d.rfcommLinks;
}

struct ReportedProfile {
    const char* text;
    Profile profile;
};
const ReportedProfile kReported[] = {{"CONNECTED A2DP", Profile::A2dp},
                                     {"CONNECTED HID", Profile::Hid},
                                     {"CONNECTED HFP", Profile::Hfp},
                                     {"CONNECTED RFCOMM", Profile::Rfcomm}};

// The order every close walks a device's ids in: each profile's first, then each second.
struct CloseStep {
    Profile profile;
    int index;
};
const CloseStep kCloseOrder[] = {{Profile::Hfp, 0},    {Profile::Hid, 0},   {Profile::A2dp, 0},
                                 {Profile::Rfcomm, 0}, {Profile::Hfp, 1},   {Profile::Hid, 1},
                                 {Profile::A2dp, 1},   {Profile::Rfcomm, 1}};

BluetoothDevice& device(int slot) {
    return bluetoothState().devices[static_cast<std::size_t>(slot)];
}

bool validSlot(int slot) {
    return slot >= 0 && slot < kBluetoothDeviceCount;
}

void audioPowerOn() {
    const auto powerOn = shellState().boundFunctions.keyboard.audio_power_on;
    if (powerOn != nullptr)
        powerOn();
}

void hangUpActiveCall() {
    ShellState& state = shellState();
    if (state.globalKeys.bluetooth.callActive && state.neighbours.connect.hangUpCall)
        state.neighbours.connect.hangUpCall();
}

void closeLink(char id) {
    sendLinkCommand(kCloseCommand, kCloseIdAt, id);
    platform::sleep(kCloseWaitMs);
}

// Closing the active HID link: the first hands it to the last other slot with a first HID link,
// the second clears it; either way the selected device follows.
void handOverActiveHid(int slot, int index) {
    BluetoothSession& session = shellState().globalKeys.bluetooth;
    const char id = device(slot).hidLinks[index];
    if (session.hidLink == 0 || session.hidLink != id)
        return;
    session.hidLink = 0;
    session.selectedDevice = kNoBluetoothDevice;
    if (index != 0)
        return;
    // The loop runs on after a match: with first HID links in slots 2 and 5, slot 5 ends up
    // selected. With no match the link and selection stay cleared from above.
    for (int other = 0; other < kBluetoothDeviceCount; ++other) {
        if (other != slot && device(other).hidLinks[0] != 0) {
            session.hidLink = device(other).hidLinks[0];
            session.selectedDevice = other;
            bluetoothState().hostKind = device(other).hostKind;
        }
    }
}

// The shared shape of the per-profile closes: in command mode, `first`, both ids closed, the
// device killed, `afterKill`, then the refresh; 1 when both ids are clear.
template <typename First, typename BeforeEach, typename AfterKill>
int closeProfile(int slot, Profile profile, First first, BeforeEach beforeEach,
                 AfterKill afterKill) {
    // The slot is checked before the module is touched, and the first callback may send commands
    // because command mode is already on.
    if (!validSlot(slot) || !enterCommandMode())
        return 0;
    first();
    // This points into the table itself, so the refresh below shows through it and the return
    // tests the newly reported ids, not the ones just closed.
    char* pair = linkPair(device(slot), profile);
    for (int index = 0; index < 2; ++index) {
        if (pair[index] == 0)
            continue;
        beforeEach(index);
        sendLinkCommand(kCloseCommand, kCloseIdAt, pair[index]);
        platform::sleep(kCloseWaitMs);
    }
    // The kill is sent even when both ids were 0 and no close went out.
    killDevice(slot);
    afterKill();
    parseBluetoothList(slot);
    return pair[0] == 0 && pair[1] == 0 ? 1 : 0;
}

void nothing() {}

}  // namespace

int applyLinkReport(std::string_view report, int slot) {
    // Tested before the clear, so an empty or unrelated reply cannot wipe the ids of the last
    // usable report.
    std::size_t at = report.find("LIST");
    if (at == std::string_view::npos)
        return -1;
    clearAllLinks();
    std::array<std::string, kBluetoothDeviceCount> addresses;
    for (int s = 0; s < kBluetoothDeviceCount; ++s)
        addresses[static_cast<std::size_t>(s)] = slotAddress(s);
    int found = 0;
    while (at != std::string_view::npos) {
        const std::size_t end = report.find('\r', at);
        // A line cut off before its CR is dropped rather than read in part. A CR 99 characters
        // after LIST is accepted; at 100 the whole walk stops.
        if (end == std::string_view::npos || end - at > kLongestListLine)
            break;
        const std::string_view line = report.substr(at, end - at);
        // In "LIST 3 ..." the id 3 stands at offset 5; a line of five characters or fewer has none
        // and gives 0.
        const char id = line.size() > kIdAt ? line[kIdAt] : 0;
        for (int s = 0; s < kBluetoothDeviceCount; ++s) {
            const std::string& address = addresses[static_cast<std::size_t>(s)];
            // An empty string is found in any line, so without the first test an unused slot would
            // collect the ids of other devices.
            if (address.empty() || line.find(address) == std::string_view::npos)
                continue;
            // Set before the id is checked, so a line naming the slot counts even when its id is
            // unusable.
            if (s == slot)
                found = 1;
            if (id < '0' || id > '9')
                continue;  // no id a command could carry
            for (const ReportedProfile& reported : kReported) {
                if (line.find(reported.text) == std::string_view::npos)
                    continue;
                char* pair = linkPair(device(s), reported.profile);
                // The first id fills the first place and later ones go to the second: ids 1, 4 and
                // 6 for one profile end as 1 and 6.
                pair[pair[0] == 0 ? 0 : 1] = id;
            }
        }
        at = report.find("LIST", at + 1);
    }
    return found;
}

int parseBluetoothList(int slot) {
    if (!moduleReachable())
        return 0;
    std::fill(bluetoothState().reply.begin(), bluetoothState().reply.end(), '\0');
    std::array<char, kBluetoothBufferBytes> report{};
    if (!enterCommandMode())
        return 0;
    sendModuleCommand(kListCommand);
    // The report is read once, so the module needs this time to send it.
    platform::sleep(kListWaitMs);
    const int got = receiveModuleBytes(report.data(), kBluetoothBufferBytes);
    const int found =
        applyLinkReport(std::string_view(report.data(), static_cast<std::size_t>(got)), slot);
    // The caller gets 0 here, the same as for a slot that is not listed; only the ids, left as
    // they were, show that no report came.
    if (found < 0)
        return 0;
    sendBluetoothVolume();
    return found;
}

int closeBluetoothLinks() {
    ShellState& state = shellState();
    audioPowerOn();
    // An unavailable module counts as a failure, while one that is merely off has no links to
    // close and counts as success.
    if (state.parameters.bluetoothUnavailable)
        return 0;
    BluetoothSession& session = state.globalKeys.bluetooth;
    if (!session.moduleOn)
        return 1;
    // The call is ended first, while the link that carries it still stands.
    hangUpActiveCall();
    if (!enterCommandMode())
        return 0;
    session.hidLink = 0;
    session.hfpLink = 0;
    session.selectedDevice = kNoBluetoothDevice;
    for (int slot = 0; slot < kBluetoothDeviceCount; ++slot) {
        for (const CloseStep& step : kCloseOrder) {
            const char id = linkPair(device(slot), step.profile)[step.index];
            if (id == 0)
                continue;
            closeLink(id);
            killDevice(slot);
        }
    }
    platform::sleep(kCloseWaitMs);
    parseBluetoothList(kNoBluetoothDevice);
    return anyLinkOpen() ? 0 : 1;
}

int closeDeviceLinks(int slot) {
    if (!validSlot(slot) || shellState().parameters.bluetoothUnavailable)
        return 0;
    // The passes start from fresh ids. A device reported without links skips the loop and succeeds
    // with no close sent.
    parseBluetoothList(slot);
    // Each pass ends with a refresh, so the next one closes only what the module still lists.
    for (int pass = 0; pass < kClosePasses && deviceHasLink(slot); ++pass) {
        if (!enterCommandMode())
            return 0;
        for (const CloseStep& step : kCloseOrder) {
            const char id = linkPair(device(slot), step.profile)[step.index];
            if (id == 0)
                continue;
            if (step.profile == Profile::Hid)
                handOverActiveHid(slot, step.index);
            if (step.profile == Profile::A2dp && step.index == 0)
                audioPowerOn();
            closeLink(id);
        }
        killDevice(slot);
        parseBluetoothList(slot);
    }
    if (deviceHasLink(slot))
        return 0;
    clearDeviceLinkIds(slot);
    return 1;
}

int closeHidLinks(int slot) {
    return closeProfile(
        slot, Profile::Hid, nothing,
        [slot](int index) {
            // No other device takes over here, unlike in closeDeviceLinks: losing the active link
            // simply leaves no device selected.
            BluetoothSession& session = shellState().globalKeys.bluetooth;
            if (session.hidLink != 0 && session.hidLink == device(slot).hidLinks[index]) {
                session.hidLink = 0;
                session.selectedDevice = kNoBluetoothDevice;
            }
        },
        [] { sendModuleCommand("SET PROFILE SPP OLM-TOLU\n"); });
}

int closeA2dpLinks(int slot) {
    const int closed = closeProfile(
        slot, Profile::A2dp, nothing, [](int) {}, nothing);
    if (closed)
        bluetoothState().a2dpStreaming = 0;
    return closed;
}

int closeA2dpSourceLinks(int slot) {
    const auto quietSource = [] {
        sendModuleCommand("SET CONTROL PREAMP 0 0\n");
        platform::sleep(kSetWaitMs);
        sendModuleCommand("SET CONTROL GAIN F F\n");
        platform::sleep(kSetWaitMs);
    };
    // The two settings go out through the first callback, after command mode is entered and before
    // any link is closed.
    const int closed = closeProfile(
        slot, Profile::A2dp, quietSource, [](int) {}, nothing);
    if (closed) {
        bluetoothState().a2dpStreaming = 0;
        audioPowerOn();
    }
    return closed;
}

int closeHfpLinks(int slot) {
    // Checked here as well as in closeProfile, because the call is hung up before closeProfile
    // runs and a bad slot must not end it.
    if (!validSlot(slot) || shellState().parameters.bluetoothUnavailable)
        return 0;
    hangUpActiveCall();
    const int closed = closeProfile(
        slot, Profile::Hfp, nothing, [](int) {}, nothing);
    if (closed)
        shellState().globalKeys.bluetooth.hfpLink = 0;
    return closed;
}

int closeSppLinks(int slot) {
    const int closed = closeProfile(
        slot, Profile::Rfcomm, nothing, [](int) {}, nothing);
    if (closed)
        bluetoothState().rfcommLink = 0;
    return closed;
}

}  // namespace shell
