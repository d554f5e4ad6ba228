// The fake radio link and the clock driver.

#include "tests/shell/connect/bluetooth_fakes.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/base/clock.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/core/parameter_files.h"
#include "shell/core/shell_state.h"

namespace test {

namespace {

// Puts an in-memory radio behind the shell's bound functions. Those are plain function pointers
// and carry no object, so they reach the current FakeRadio through this pointer, which its
// constructor sets and its destructor clears; one radio can therefore exist at a time. A send is
// recorded and may queue a reply, which later reads take in order. ClockDriver is independent of
// the radio and advances the manual clock from its own thread.
FakeRadio* g_radio = nullptr;

int fakeSend(const char* text) {
    const std::string sent(text);
    g_radio->sent.push_back(sent);
    if (g_radio->answer) {
        const std::string reply = g_radio->answer(sent);
        if (!reply.empty())
            g_radio->chunks.push_back(reply);
    }
    return 1;
}

int fakeSendRaw(const void* bytes, int length) {
    g_radio->raw.emplace_back(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
    g_radio->rawTicks.push_back(platform::tickCount());
    return 1;
}

int fakeReceive(void* buffer, int size) {
    ++g_radio->reads;
    if (g_radio->onRead)
        g_radio->onRead(g_radio->reads);
    // An empty queue and a queued "" both read as 0, but the "" is used up, so it stands for
    // exactly one poll that finds nothing.
    if (g_radio->chunks.empty() || size <= 1)
        return 0;
    std::string chunk = g_radio->chunks.front();
    g_radio->chunks.pop_front();
    // No terminator is written; the byte held back leaves the caller room for one. With size 100,
    // a chunk of 3999 gives 99 bytes and the other 3900 return to the front, ahead of later
    // chunks.
    const std::size_t taken = std::min(chunk.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, chunk.data(), taken);
    if (taken < chunk.size())
        g_radio->chunks.push_front(chunk.substr(taken));
    return static_cast<int>(taken);
}

void fakeCommandBack() {
    ++g_radio->commandBacks;
}

void fakeAudioPowerOn() {
    ++g_radio->audioPowerOns;
}

}  // namespace

FakeRadio::FakeRadio() {
    g_radio = this;
    shell::ShellState& state = shell::shellState();
    state.boundFunctions.bluetooth.WT32i_send_data = fakeSend;
    state.boundFunctions.bluetooth.WT32i_receive_data = fakeReceive;
    state.boundFunctions.bluetooth.WT32i_send_data_RAW = fakeSendRaw;
    state.boundFunctions.keyboard.BLUETOOTH_COMMAND_BACK = fakeCommandBack;
    state.boundFunctions.keyboard.audio_power_on = fakeAudioPowerOn;
    shell::setDefaultParameters(state.parameters);
    state.globalKeys.bluetooth = shell::BluetoothSession{};
    state.globalKeys.bluetooth.moduleOn = 1;
    state.backgroundThreads.takeKeyPollKey();
    shell::bluetoothState() = shell::BluetoothConnectState{};
}

FakeRadio::~FakeRadio() {
    shell::ShellState& state = shell::shellState();
    state.boundFunctions.bluetooth = shell::BluetoothTable{};
    state.boundFunctions.keyboard.BLUETOOTH_COMMAND_BACK = nullptr;
    state.boundFunctions.keyboard.audio_power_on = nullptr;
    state.globalKeys.bluetooth = shell::BluetoothSession{};
    state.backgroundThreads.takeKeyPollKey();
    g_radio = nullptr;
}

std::vector<std::string> FakeRadio::sentStarting(const std::vector<std::string>& words) const {
    std::vector<std::string> out;
    for (const std::string& text : sent) {
        for (const std::string& word : words) {
            // Searching back from position 0 can only match at the start, which makes this a
            // prefix test. The break lists a text once even if several words fit.
            if (text.rfind(word, 0) == 0) {
                out.push_back(text);
                break;
            }
        }
    }
    return out;
}

std::function<std::string(const std::string&)> moduleAnswering(const std::string& list) {
    return [list](const std::string& text) -> std::string {
        if (text == "AT\n")
            return "OK\r\n";
        if (text == "LIST\n")
            return list;
        return {};
    };
}

ClockDriver::ClockDriver() {
    platform::sim::setManualClock(true);
    // Moves the clock on in steps longer than any of the layer's waits: every sleep ends at the
    // next step, whatever the host's speed.
    m_thread = std::thread([this] {
        while (!m_stop) {
            platform::sim::advanceClock(1000);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
}

ClockDriver::~ClockDriver() {
    // The thread must be joined before the manual clock is switched off, or it could still advance
    // it afterwards.
    m_stop = true;
    m_thread.join();
    platform::sim::setManualClock(false);
}

}  // namespace test
