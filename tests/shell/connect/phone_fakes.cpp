// The simulated module bound as the radio link of the application fakes.

#include "tests/shell/connect/phone_fakes.h"

#include <algorithm>
#include <cstring>

#include "shell/connect/bluetooth_devices.h"
#include "shell/core/shell_state.h"

namespace test {

namespace {

// Not owned: the fixture's constructor sets it and its destructor clears it. The link functions
// below use it unchecked, so they may run only while a fixture exists.
PhoneFixture* g_phone = nullptr;
std::string g_input;  // the module's bytes not yet read
std::vector<std::string> g_sent;

// The module answers at once: its reply is queued in g_input before this returns, ready for the
// next receive.
int moduleSend(const char* text) {
    g_sent.emplace_back(text);
    g_input += g_phone->module.receive(text, true, 0);
    return 1;
}

// Hands out at most size bytes and keeps the rest: ten queued bytes read four at a time come as 4,
// 4, 2, then 0.
int moduleReceive(void* buffer, int size) {
    const std::size_t count = std::min(g_input.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, g_input.data(), count);
    g_input.erase(0, count);
    return static_cast<int>(count);
}

void commandBack() {
    g_phone->module.commandBack(true);
}

}  // namespace

// Low byte first: U+0141 becomes 0x41, 0x01.
std::string utf16le(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

PhoneFixture::PhoneFixture() {
    g_phone = this;
    g_input.clear();
    g_sent.clear();
    root.makeFolder("FlashDisk/Vondrel_parametry");
    module.addDevice(kPhoneAddress, {"hfp"}, "Telefon");
    module.addLink(kPhoneAddress, "hfp", false, true);
    shell::ShellState& s = shell::shellState();
    s.boundFunctions.bluetooth.WT32i_send_data = moduleSend;
    s.boundFunctions.bluetooth.WT32i_receive_data = moduleReceive;
    s.boundFunctions.keyboard.BLUETOOTH_COMMAND_BACK = commandBack;
    // The whole session is replaced first; done after the next lines, it would wipe the module
    // flag and the link id.
    s.globalKeys.bluetooth = shell::BluetoothSession{};
    s.globalKeys.bluetooth.moduleOn = 1;
    // The character '0', a link id; a plain 0 here means no link.
    s.globalKeys.bluetooth.hfpLink = '0';
    s.speech.accessoryDetected = 0;
    shell::bluetoothState() = shell::BluetoothConnectState{};
    shell::BluetoothDevice& d = shell::bluetoothState().devices[0];
    std::strncpy(d.address, kPhoneAddress, sizeof d.address - 1);
    d.profileMode = 3;
    d.hfpLinks[0] = '0';
    shell::bluetoothState().tableLoaded = true;
}

PhoneFixture::~PhoneFixture() {
    shell::shellState().globalKeys.bluetooth = shell::BluetoothSession{};
    shell::bluetoothState() = shell::BluetoothConnectState{};
    g_phone = nullptr;
}

std::vector<std::string> PhoneFixture::commands() const {
    std::vector<std::string> out;
    for (const std::string& text : g_sent)
        if (text != "AT\n")
            out.push_back(text);
    return out;
}

// Queued behind whatever is still unread, so the order of arrival is kept.
void PhoneFixture::arrive(const std::string& bytes) {
    g_input += bytes;
}

PhoneFixture& phone() {
    return *g_phone;
}

}  // namespace test
