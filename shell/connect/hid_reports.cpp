// HID keyboard and consumer reports over the module's raw data path.

#include "shell/connect/hid_reports.h"

#include "platform/base/clock.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

bool hidPathOpen() {
    const ShellState& state = shellState();
    return state.parameters.bluetoothUnavailable == 0 && state.globalKeys.bluetooth.moduleOn != 0 &&
           state.boundFunctions.bluetooth.WT32i_send_data_RAW != nullptr;
}

template <std::size_t N>
void sendRaw(const std::array<uint8_t, N>& report) {
    static_cast<void>(shellState().boundFunctions.bluetooth.WT32i_send_data_RAW(
        report.data(), static_cast<int>(report.size())));
}

// How long the host sees the key pressed: the key's own press time when key hold is on and the
// key was held over a second, else the short tap.
uint32_t holdMs() {
    ShellState& state = shellState();
    const auto pressTime = state.boundFunctions.keyboard.getc_klaw_press_time;
    const int held = pressTime != nullptr ? pressTime() : 0;
    if (held > kHidLongHoldMs && state.neighbours.flags.hidKeyHold.load() != 0)
        return static_cast<uint32_t>(held);
    return kHidReportWaitMs;
}

void pressConsumer(uint8_t button) {
    if (!hidPathOpen())
        return;
    sendRaw(consumerReport(button));
    platform::sleep(kHidReportWaitMs);
    sendRaw(consumerReport(0));
    platform::sleep(kHidReportWaitMs);
}

}  // namespace

std::array<uint8_t, kHidKeyReportBytes> hidKeyReport(uint8_t modifiers, uint8_t key1,
                                                     uint8_t key2) {
    return {0x9F, 0x0A, 0xA1, 0x01, modifiers, 0x00, key1, key2, 0x00, 0x00, 0x00, 0x00};
}

std::array<uint8_t, kConsumerReportBytes> consumerReport(uint8_t button) {
    return {0x9F, 0x03, 0xA1, 0x02, button};
}

void sendHidKeyReport(uint8_t key1, uint8_t key2, uint8_t modifiers) {
    if (!hidPathOpen())
        return;
    sendRaw(hidKeyReport(modifiers, key1, key2));
    platform::sleep(holdMs());
    sendRaw(hidKeyReport(modifiers, 0, 0));
    platform::sleep(kHidReportWaitMs);
    sendRaw(hidKeyReport(0, 0, 0));
}

void sendConsumerPress1() {
    pressConsumer(0x01);
}

void sendConsumerPress2() {
    pressConsumer(0x02);
}

}  // namespace shell
