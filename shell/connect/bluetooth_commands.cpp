// The module's command dialogue over the bound radio-link library.

#include "shell/connect/bluetooth_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/core/app_keys.h"
#include "shell/core/audio_codec.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// Five tries with two waits of 100 ms each: a silent module costs at least a second before
// enterCommandMode gives up.
constexpr int kProbeTries = 5;
constexpr uint32_t kProbeWaitMs = 100;
constexpr int kReplyPolls = 10;
constexpr uint32_t kReplyPollMs = 500;
constexpr uint32_t kFlushWaitMs = 10;
constexpr uint32_t kKillWaitMs = 200;
constexpr uint32_t kSelectWaitMs = 100;
constexpr int kVolumeTop = 15;
constexpr char16_t kTickSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\bookmark.wav";

int16_t caughtKey() {
    return shellState().backgroundThreads.keyPollSlot.load();
}

}  // namespace

void tickReply() {
    writeCodecVolume(shellState().parameters.masterVolume);
    static_cast<void>(
        platform::playSound(kTickSound, platform::kSoundFileName | platform::kSoundAsync));
}

// Tells what the shell has recorded, without a word to the module; sendBluetoothVolume therefore
// still enters command mode after it.
bool moduleReachable() {
    const ShellState& state = shellState();
    return state.parameters.bluetoothUnavailable == 0 && state.globalKeys.bluetooth.moduleOn != 0 &&
           state.boundFunctions.bluetooth.WT32i_send_data != nullptr &&
           state.boundFunctions.bluetooth.WT32i_receive_data != nullptr;
}

void sendModuleCommand(const std::string& text) {
    const auto send = shellState().boundFunctions.bluetooth.WT32i_send_data;
    auto& command = bluetoothState().command;
    // One byte is held back and the whole buffer zeroed first, so the text, handed over by pointer
    // alone, ends in a zero even when cut.
    const std::size_t length = std::min(text.size(), command.size() - 1);
    std::fill(command.begin(), command.end(), '\0');
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), command.begin());
    if (send != nullptr)
        send(command.data());
}

void sendLinkCommand(const char* pattern, int idAt, char id) {
    // The template is a shared constant, so a copy is changed; idAt must lie inside it. Position 6
    // of the close template with id '3' gives CLOSE 3.
    std::string text(pattern);
    text[static_cast<std::size_t>(idAt)] = id;
    sendModuleCommand(text);
}

int receiveModuleBytes(char* buffer, int size) {
    const auto receive = shellState().boundFunctions.bluetooth.WT32i_receive_data;
    if (buffer == nullptr || size <= 0)
        return 0;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    if (receive == nullptr || size < 2)
        return 0;
    const int got = receive(buffer, size);
    return std::clamp(got, 0, size - 1);  // never trusted past what the buffer holds
}

int enterCommandMode() {
    ShellState& state = shellState();
    if (state.parameters.bluetoothUnavailable)
        return 0;
    const auto commandBack = state.boundFunctions.keyboard.BLUETOOTH_COMMAND_BACK;
    auto& reply = bluetoothState().reply;
    for (int attempt = 0; attempt < kProbeTries; ++attempt) {
        if (commandBack != nullptr)
            commandBack();
        platform::sleep(kProbeWaitMs);
        sendModuleCommand(kProbeCommand);
        platform::sleep(kProbeWaitMs);
        // This overwrites the shared reply buffer, so whatever is still needed from it must be
        // copied before command mode is entered.
        const int got = receiveModuleBytes(reply.data(), kBluetoothBufferBytes);
        if (std::string_view(reply.data(), static_cast<std::size_t>(got)).find("OK") !=
            std::string_view::npos)
            return 1;
    }
    return 0;
}

int readModuleReply(char* buffer, int size, int tick) {
    if (buffer == nullptr || size <= 0)
        return 0;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    BackgroundThreads& threads = shellState().backgroundThreads;
    // Both loops below stop while the slot holds a key, so one left from before, such as the 1
    // connectBluetoothProfile puts there, would end the wait before the first read.
    threads.takeKeyPollKey();
    if (shellState().parameters.bluetoothUnavailable)
        return 0;
    // The first bytes go straight into the caller's buffer, at most what it holds.
    const int firstLimit = std::min(size, kBluetoothBufferBytes);
    int got = 0;
    int polls = 0;
    // The wait follows each poll, the successful one too, which gives the rest of the reply half a
    // second to arrive. Ten empty polls take at least five seconds.
    while (got == 0 && polls < kReplyPolls && caughtKey() == 0) {
        got = receiveModuleBytes(buffer, firstLimit);
        ++polls;
        if (tick)
            tickReply();
        platform::sleep(kReplyPollMs);
    }
    // Another key that stops the wait before any byte came passes this check, but held is then 0
    // and the second loop does not run, so the result is still 0.
    if (polls == kReplyPolls || isEntryKey(caughtKey(), KeySlot::kmBack)) {
        std::memset(buffer, 0, static_cast<std::size_t>(size));
        return 0;
    }
    int held = got;
    auto& reply = bluetoothState().reply;
    int last = got;
    // Reading goes on until a read brings nothing, even when the buffer is full; the surplus is
    // dropped. With size 100 and 60 bytes held, room is 39: a read of 50 keeps 39, held becomes 99
    // and the zero at index 99 remains.
    while (last > 0 && caughtKey() == 0) {
        last = receiveModuleBytes(reply.data(), kBluetoothBufferBytes);
        const int room = size - 1 - held;  // the terminator keeps its byte
        const int kept = std::min(last, std::max(room, 0));
        std::memcpy(buffer + held, reply.data(), static_cast<std::size_t>(kept));
        held += kept;
        if (tick)
            tickReply();
    }
    return isEntryKey(caughtKey(), KeySlot::kmBack) ? -1 : held;
}

void flushBluetoothInput() {
    auto& reply = bluetoothState().reply;
    if (shellState().parameters.bluetoothUnavailable)
        return;
    while (receiveModuleBytes(reply.data(), kBluetoothBufferBytes) > 0)
        platform::sleep(kFlushWaitMs);
    std::fill(reply.begin(), reply.end(), '\0');
}

void killDevice(int slot) {
    const std::string address = slotAddress(slot);
    if (address.empty() || shellState().parameters.bluetoothUnavailable)
        return;
    // No reply is read and the slot's link ids stay as they are in the table.
    sendModuleCommand("KILL " + address + "\n");
    platform::sleep(kKillWaitMs);
}

void sendBluetoothVolume() {
    ShellState& state = shellState();
    if (!moduleReachable() || !enterCommandMode())
        return;
    // A stored 20 is sent as 15 and a negative value as 0.
    const int volume =
        std::clamp(static_cast<int>(state.parameters.bluetoothVolume), 0, kVolumeTop);
    sendModuleCommand("VOLUME " + std::to_string(volume) + "\n");
    // Link ids are characters and a zero byte means no link, so the digit '0' is a real id and
    // passes the test.
    const char hid = static_cast<char>(state.globalKeys.bluetooth.hidLink);
    if (hid != 0) {
        sendLinkCommand(kSelectCommand, kSelectIdAt, hid);
        platform::sleep(kSelectWaitMs);
    }
}

}  // namespace shell
